// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include <zuldt.h>

namespace zuldt {

// Replaces the `count` narrow characters at the start of `target` with their
// UTF-16 form, 2 x `count` bytes, through the core converter. Returns DT_OK,
// DT_ERR_NO_MEMORY after the out-of-memory report, or the converter's own
// status. `count` is 64-bit so that no caller has to narrow it first: a count
// the converter's 32-bit lengths cannot carry is refused like a scratch that
// cannot be had.
DataTransformStatus NarrowToWideInPlace(DataTransformWideChar* target,
                                        std::uint64_t count) noexcept;

}  // namespace zuldt
