// SPDX-License-Identifier: MIT
// The plain single-byte conversions, one byte or unit at a time through the
// tables, that the fast ones must match in status and output: the tests and
// fuzzers compare them. Not part of the shipped library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "single_byte_page.h"

namespace zulcore {

std::uint32_t SingleByteToUtf16Reference(const SingleBytePage& page, const unsigned char* source,
                                         std::size_t sourceBytes, char16_t* target,
                                         std::size_t targetUnits, std::size_t* written) noexcept;
std::uint32_t SingleByteFromUtf16Reference(const SingleBytePage& page, const char16_t* source,
                                           std::size_t sourceUnits, unsigned char* target,
                                           std::size_t targetBytes, std::size_t* written) noexcept;

}  // namespace zulcore
