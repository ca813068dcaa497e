// SPDX-License-Identifier: MIT
#include "text/decimal_text_scanner_reference.h"

#include <cstdint>

namespace zuldt {

namespace {

// Zero is left out because its class depends on where it stands: the scans test for a leading zero
// first, and take any other zero together with these digits.
constexpr bool IsSignificantDigit(unsigned char character) noexcept {
    return character >= '1' && character <= '9';
}

constexpr bool IsSign(unsigned char character) noexcept {
    return character == '+' || character == '-';
}

}  // namespace

// Positions are counted in 32 bits like the status that carries them; the
// limits are compared in 64 bits, so that `digitLimit` + 1 cannot wrap.
DataTransformStatus ScanIntegerTextReference(char* out, const char* text, std::int32_t width,
                                             bool countEveryPosition) noexcept {
    const auto* character = reinterpret_cast<const unsigned char*>(text);
    std::int64_t countedPositions = 0;
    std::int64_t digitCount = 0;
    // Since positions start at 1, 0 is free to mean that no blank has followed a digit yet.
    std::uint32_t firstTrailingBlank = 0;  // 0: none recorded
    bool digitSeen = false;
    bool signClosed = false;
    bool leading = true;
    // With 1, blanks, leading zeros and signs use up `width` too, so the loop bound becomes a
    // bound on characters read. With 0 they are free, and "  007" counts one position.
    const std::int64_t otherPositionCost = countEveryPosition ? 1 : 0;

    // The bound is tested before the next character is read. At `width` 2 the text "12" ends the
    // loop after the 2, and its NUL is never touched.
    for (std::uint32_t position = 1; countedPositions < width; ++position, ++character) {
        const unsigned char c = *character;
        if (c == '\0') {
            // A text that ends before any digit is at fault at its NUL: "" gives 1 and "-" gives
            // 2.
            if (!digitSeen) {
                return position;
            }
            break;
        }
        if (c == ' ') {
            // Only the first blank after a digit is kept, so "1  2" reports 2. A blank between
            // sign and number is not recorded, and "- 5" gives "-5".
            if (digitSeen && firstTrailingBlank == 0) {
                firstTrailingBlank = position;
            }
            countedPositions += otherPositionCost;
        } else if (c == '0' && leading) {
            // The zero is not written, yet it counts as a digit seen, so "000" is accepted as the
            // empty text. It also closes the sign: "0-5" fails at 2.
            digitSeen = true;
            signClosed = true;
            countedPositions += otherPositionCost;
        } else if (c == '0' || IsSignificantDigit(c)) {
            // A digit after the blank that ended the number: the blank is at fault.
            if (firstTrailingBlank != 0) {
                return firstTrailingBlank;
            }
            *out++ = static_cast<char>(c);
            digitSeen = true;
            signClosed = true;
            leading = false;
            ++digitCount;
            ++countedPositions;
        } else if (IsSign(c)) {
            // One sign at most, and only ahead of the digits: "+-5" and "5-" both fail at 2.
            if (signClosed) {
                return position;
            }
            if (c == '-') {
                *out++ = '-';
            }
            signClosed = true;
            countedPositions += otherPositionCost;
        } else {
            return position;
        }
    }
    // When every position counts, this takes a field made up of significant digits alone: at
    // `width` 6, "123456" overflows while "-12345" passes.
    if (digitCount >= width) {
        return DT_ERR_OVERFLOW;
    }
    *out = '\0';
    return DT_OK;
}

// The separator is tested after the blank and the digits and before the
// sign, so a separator byte that is also one of those keeps their class.
DataTransformStatus ScanDecimalTextReference(char* out, const char* text, std::int32_t digitLimit,
                                             std::int32_t decimalPosition,
                                             char separator) noexcept {
    const auto* character = reinterpret_cast<const unsigned char*>(text);
    const auto separatorByte = static_cast<unsigned char>(separator);
    const std::int64_t positionLimit = std::int64_t{digitLimit} + 1;
    std::int64_t countedPositions = 0;
    std::int64_t digitCount = 0;
    std::int32_t fractionDigitsLeft = decimalPosition;
    bool digitSeen = false;
    bool signClosed = false;
    bool leading = true;
    bool separatorSeen = false;

    for (std::uint32_t position = 1; countedPositions < positionLimit; ++position, ++character) {
        const unsigned char c = *character;
        // Taken before the current character is handled. A negative `decimalPosition` makes the
        // fraction complete as soon as the separator is seen, so "5," passes and "5,0" fails at 3.
        const bool fractionComplete = separatorSeen && fractionDigitsLeft <= 0;
        if (c == '\0') {
            // Too short a fraction is reported at the NUL: with two decimals, "1,5" gives 4, and
            // "12" without a separator gives 3.
            if (!digitSeen || !fractionComplete) {
                return position;
            }
            break;
        }
        if (c == ' ') {
            // Blanks may stand before the number or after its complete fraction, not inside it: "1
            // ,5" fails at 2.
            if (digitSeen && !fractionComplete) {
                return position;
            }
        } else if (c == '0' && leading) {
            digitSeen = true;
            signClosed = true;
        } else if (c == '0' || IsSignificantDigit(c)) {
            if (separatorSeen) {
                // A digit too many is itself at fault, even after a blank: with two decimals,
                // "1,50 7" gives 6, where the integer form would name the blank.
                if (fractionDigitsLeft <= 0) {
                    return position;
                }
                --fractionDigitsLeft;
            }
            *out++ = static_cast<char>(c);
            digitSeen = true;
            signClosed = true;
            leading = false;
            ++digitCount;
            ++countedPositions;
        } else if (c == separatorByte) {
            if (separatorSeen) {
                return position;
            }
            *out++ = separator;
            // The separator stands in for a digit, so ",50" is accepted, and it makes later zeros
            // significant: "0,05" is written as ",05" with two digits counted. It uses up no
            // position itself.
            separatorSeen = true;
            digitSeen = true;
            signClosed = true;
            leading = false;
        } else if (IsSign(c)) {
            if (signClosed) {
                return position;
            }
            if (c == '-') {
                *out++ = '-';
            }
            signClosed = true;
            ++countedPositions;
        } else {
            return position;
        }
    }
    // A sign takes at most one position, so a loop that ran to its limit has read at least
    // `digitLimit` digits and fails here. DT_OK is therefore reached only through the NUL.
    if (digitCount >= digitLimit) {
        return DT_ERR_OVERFLOW;
    }
    *out = '\0';
    return DT_OK;
}

}  // namespace zuldt
