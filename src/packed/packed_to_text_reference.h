// SPDX-License-Identifier: MIT
// The plain path of packed to text, which the fast one must match in status
// and in every byte written. Only the tests and fuzzers link it.
#pragma once

#include <cstdint>

#include <zuldt.h>

namespace zuldt {

// WritePackedText as a byte-by-byte check and copy followed by a
// nibble-by-nibble write.
DataTransformStatus WritePackedTextReference(char* target, const unsigned char* source,
                                             std::uint32_t length, std::int32_t decimalPosition,
                                             char separator) noexcept;

}  // namespace zuldt
