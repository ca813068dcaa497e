// SPDX-License-Identifier: MIT
// The fuzz targets' own view of decimal text, written apart from the
// library's scanner: the value of a text that was accepted, and texts built
// to be well formed, whose fate follows from their digit count alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"

namespace zuldt_fuzz {

inline std::string WithoutLeadingZeros(const std::string& digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string() : digits.substr(first);
}

// A number as sign and digits. `digits` keeps the text's digits in order,
// fraction included, leading zeros too.
struct Number {
    bool negative = false;
    std::string digits;
    std::string Magnitude() const { return WithoutLeadingZeros(digits); }
};

// The number of a text the library accepted. Accepted text holds nothing but
// blanks, at most one sign, digits and, in the separator form, one
// separator; anything else breaks the property.
inline Number ValueOfAcceptedText(const std::string& text, char separator, bool separatorForm,
                                  const char* function) {
    Number number;
    int signs = 0;
    int separators = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            number.digits += c;
        } else if (c == '-' || c == '+') {
            number.negative = c == '-';
            ++signs;
        } else if (separatorForm && c == separator) {
            ++separators;
        } else {
            Require(c == ' ', "accepted text holds only blanks, a sign, digits and a separator",
                    std::string(function) + ": " + Hex(text));
        }
    }
    Require(signs <= 1 && separators <= 1, "accepted text has at most one sign and separator",
            std::string(function) + ": " + Hex(text));
    Require(!separatorForm || separators == 1, "accepted text in the separator form has one",
            std::string(function) + ": " + Hex(text));
    return number;
}

// How many characters of `text` a scan that refused it at `position` may have
// read. Mostly the refused character is the last, but a digit after the
// blanks that follow a number is refused at the first of those blanks: the
// scan has read on, over blanks and zeros, to the digit.
inline std::size_t CharactersReadBeforeRefusal(const std::string& text, std::size_t position) {
    std::size_t read = position;
    if (text[position - 1] == ' ') {
        while (read < text.size() && (text[read] == ' ' || text[read] == '0')) {
            ++read;
        }
        read = read < text.size() ? read + 1 : text.size();
    }
    return read;
}

// A well-formed text: blanks, an optional sign, blanks, the integer digits,
// the separator and exactly `decimalPosition` fraction digits (none, but the
// separator all the same, when it is negative; neither when it is 0), then
// blanks. It is accepted exactly when its significant digits fit the field.
struct WellFormedText {
    std::string text;
    Number number;
    std::size_t significantDigits = 0;  // what the scanner counts
};

inline WellFormedText MakeWellFormedText(Input& input, std::int32_t decimalPosition,
                                         std::size_t maxIntegerDigits, char separator) {
    const std::uint8_t shape = input.Byte();
    std::size_t integerDigits = input.Byte() % (maxIntegerDigits + 1);
    if (decimalPosition == 0 && integerDigits == 0) {
        integerDigits = 1;
    }
    const std::size_t fractionDigits =
        decimalPosition > 0 ? static_cast<std::size_t>(decimalPosition) : 0;

    WellFormedText made;
    std::string integer;
    std::string fraction;
    for (std::size_t i = 0; i < integerDigits; ++i) {
        integer += static_cast<char>('0' + input.Byte() % 10U);
    }
    for (std::size_t i = 0; i < fractionDigits; ++i) {
        fraction += static_cast<char>('0' + input.Byte() % 10U);
    }
    const unsigned sign = (shape >> 2U) % 3U;
    made.text.append(shape & 3U, ' ');
    if (sign == 1) {
        made.text += '+';
    } else if (sign == 2) {
        made.text += '-';
    }
    made.text.append((shape >> 4U) & 3U, ' ');
    made.text += integer;
    if (decimalPosition != 0) {
        made.text += separator;
        made.text += fraction;
    }
    made.text.append(shape >> 6U, ' ');

    made.number.negative = sign == 2;
    made.number.digits = integer + fraction;
    // Leading zeros count for nothing, but the separator ends them: every
    // fraction digit is significant.
    made.significantDigits = WithoutLeadingZeros(integer).size() + fraction.size();
    return made;
}

}  // namespace zuldt_fuzz
