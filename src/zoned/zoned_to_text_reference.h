// SPDX-License-Identifier: MIT
// The plain path of zoned to text, which the fast one must match in status
// and in every byte written. Only the tests and fuzzers link it.
#pragma once

#include <cstdint>

#include <zuldt.h>

namespace zuldt {

// WriteZonedText as a byte-by-byte check and copy followed by a
// byte-by-byte write.
DataTransformStatus WriteZonedTextReference(char* target, const unsigned char* source,
                                            std::uint32_t length, std::int32_t decimalPosition,
                                            char separator) noexcept;

}  // namespace zuldt
