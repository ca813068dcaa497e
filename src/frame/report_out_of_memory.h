// SPDX-License-Identifier: MIT
#pragma once

#include <zuldt.h>

namespace zuldt {

// The library's one message report, made by the wide functions when a scratch
// allocation fails. Reports from several threads reach the core one at a
// time. Returns DT_ERR_NO_MEMORY.
DataTransformStatus ReportOutOfMemory() noexcept;

}  // namespace zuldt
