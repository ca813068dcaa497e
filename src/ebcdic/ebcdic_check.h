// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include <zuldt.h>

namespace zuldt {

// The work of zulDT_EBCDICToEBCDIC: copies the `length` bytes of `source` to
// `target` up to the first byte below 40, whose 1-based position it returns
// (that byte and all after it are not written), else DT_OK.
DataTransformStatus CheckAndCopyEbcdic(unsigned char* target, const unsigned char* source,
                                       std::uint32_t length) noexcept;

}  // namespace zuldt
