// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include <zuldt.h>

namespace zuldt {

// Writes the 2 x `length` hex characters of the `length` bytes at `source`.
// The work of zulDT_HexToASCII without its frame, for the UTF-16 form that
// runs the frame itself.
DataTransformStatus WriteHexText(char* target, const unsigned char* source,
                                 std::uint32_t length) noexcept;

// The same one pair of characters at a time: the plain path, which the
// vector blocks must match, and which takes the bytes after the last block.
void WriteHexPairs(char* target, const unsigned char* source, std::size_t count) noexcept;

}  // namespace zuldt
