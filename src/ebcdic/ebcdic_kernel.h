// SPDX-License-Identifier: MIT
// The EBCDIC kernel: the check of text bytes and their copy on caller-owned
// buffers, with no frame, no trace and no allocation. The exported function
// runs it inside its frame; the record layer may call it directly.
#pragma once

#include "ebcdic/ebcdic_check.h"
