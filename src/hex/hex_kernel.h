// SPDX-License-Identifier: MIT
// The hex kernels: bytes to hex characters and back on caller-owned buffers,
// with no frame, no trace and no allocation. The exported functions run
// them inside their frame; the record layer may call them directly.
#pragma once

#include "hex/hex_to_text.h"
#include "hex/text_to_hex.h"
