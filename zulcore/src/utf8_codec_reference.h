// SPDX-License-Identifier: MIT
// The plain UTF-8 codec that the fast one must match on every input, status
// and output alike, written independently of it: the tests and fuzzers
// compare the two. Not part of the shipped library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zulcore {
namespace utf8 {

// The contracts of ToUtf16 and FromUtf16 (utf8_codec.h).
std::uint32_t ToUtf16Reference(const unsigned char* source, std::size_t sourceBytes,
                               char16_t* target, std::size_t targetUnits,
                               std::size_t* written) noexcept;
std::uint32_t FromUtf16Reference(const char16_t* source, std::size_t sourceUnits,
                                 unsigned char* target, std::size_t targetBytes,
                                 std::size_t* written) noexcept;

}  // namespace utf8
}  // namespace zulcore
