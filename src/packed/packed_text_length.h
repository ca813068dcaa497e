// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace zuldt {

// Whether packed text places the separator: only when `decimalPosition`
// lies from 1 to the field's digit count, 2 x `length` - 1.
constexpr bool PackedTextHasSeparator(std::uint32_t length, std::int32_t decimalPosition) noexcept {
    const std::uint64_t digits = 2 * std::uint64_t{length} - 1;
    return length != 0 && decimalPosition >= 1 &&
           static_cast<std::uint64_t>(decimalPosition) <= digits;
}

// The characters that packed text of a `length`-byte field takes: the sign,
// every digit, and the separator where it is placed. 64-bit, so no `length`
// makes it wrap.
constexpr std::uint64_t PackedTextLength(std::uint32_t length,
                                         std::int32_t decimalPosition) noexcept {
    return 2 * std::uint64_t{length} + (PackedTextHasSeparator(length, decimalPosition) ? 1 : 0);
}

}  // namespace zuldt
