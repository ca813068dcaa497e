// SPDX-License-Identifier: MIT
// The plain path of bytes to hex text, which the fast one must match. Only
// the tests and fuzzers link it.
#pragma once

#include <cstdint>

#include <zuldt.h>

namespace zuldt {

// WriteHexText one byte at a time.
DataTransformStatus WriteHexTextReference(char* target, const unsigned char* source,
                                          std::uint32_t length) noexcept;

}  // namespace zuldt
