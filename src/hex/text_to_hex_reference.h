// SPDX-License-Identifier: MIT
// The plain path of hex text to bytes, which the fast one must match in
// status and in every byte written. Only the tests and fuzzers link it.
#pragma once

#include <cstdint>

#include <zuldt.h>

namespace zuldt {

// ReadHexText one character at a time.
DataTransformStatus ReadHexTextReference(unsigned char* target, const char* source,
                                         std::uint32_t length) noexcept;

}  // namespace zuldt
