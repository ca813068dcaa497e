// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace zuldt {

// Whether zoned text places the separator: only when `decimalPosition` lies
// from 1 to the field's digit count, `length`.
constexpr bool ZonedTextHasSeparator(std::uint32_t length, std::int32_t decimalPosition) noexcept {
    return decimalPosition >= 1 && static_cast<std::uint32_t>(decimalPosition) <= length;
}

// The characters that zoned text of a `length`-byte field takes: the sign,
// every digit, and the separator where it is placed; none for an empty
// field, of which no text is written. 64-bit, so no `length` makes it wrap.
constexpr std::uint64_t ZonedTextLength(std::uint32_t length,
                                        std::int32_t decimalPosition) noexcept {
    if (length == 0) {
        return 0;
    }
    return std::uint64_t{length} + 1 + (ZonedTextHasSeparator(length, decimalPosition) ? 1 : 0);
}

}  // namespace zuldt
