// SPDX-License-Identifier: MIT
// Host bytes shown as hex text and read back, by the library's own
// conversions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zuldt::cli {

// Two upper-case hex characters a byte (zulDT_HexToASCII).
std::string hex_of(const unsigned char* bytes, std::size_t length);

// The bytes that `hex` spells (zulDT_ASCIIToHex). Returns 0, or the
// position from 1 of the first character that is no hex digit (one past
// the end when the text has an odd length).
std::uint32_t bytes_of(std::string_view hex, std::vector<unsigned char>& bytes);

}  // namespace zuldt::cli
