// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include <zuldt.h>

#include "kernel/scratch_buffer.h"

namespace zuldt {

// Both routines make the narrow copy of a UTF-16 source in a scratch that
// they take into the caller's empty `scratch`, two bytes for each unit. They
// return DT_OK, DT_ERR_NO_MEMORY after the out-of-memory report (the
// converter is then not called), or the converter's own status.
//
// Sizes are 64-bit: a scratch that the converter's 32-bit capacity cannot
// describe is refused like one that cannot be had, never truncated.

// `units` units, no terminator in the copy.
DataTransformStatus WideToNarrowScratchCounted(const DataTransformWideChar* source,
                                               std::uint64_t units,
                                               ScratchBuffer& scratch) noexcept;

// The units before the first NUL unit, and the NUL.
DataTransformStatus WideToNarrowScratch(const DataTransformWideChar* source,
                                        ScratchBuffer& scratch) noexcept;

}  // namespace zuldt
