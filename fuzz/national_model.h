// SPDX-License-Identifier: MIT
// A plain model of national fields, written from the rules and not from
// the codec: UTF-16 big-endian text, a character at a time, and national
// decimals read digit by digit into the plain decimal form. Only the fuzz
// target links it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace national_model {

enum class Verdict : std::uint8_t { Value, LoneSurrogate, Control, NotDigit, NotSign };

struct Decoded {
    Verdict verdict = Verdict::Value;
    std::uint32_t position = 0;  // byte of the field, from 1, where the fault begins
    std::string value;
};

inline bool control(std::uint32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

inline void append_utf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
        return;
    }
    // The number of continuation bytes, and the lead byte's marker.
    const int follow = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    const unsigned lead[] = {0, 0xC0, 0xE0, 0xF0};
    out += static_cast<char>(lead[follow] | (c >> (6 * follow)));
    for (int k = follow - 1; k >= 0; --k) {
        out += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
    }
}

inline std::uint32_t unit(const std::vector<unsigned char>& bytes, std::size_t i) {
    return static_cast<std::uint32_t>(bytes[2 * i]) * 256 + bytes[2 * i + 1];
}

// Text: every unit read first, trailing blanks dropped when asked, then
// judged from the front.
inline Decoded decode_text(const std::vector<unsigned char>& bytes, bool trim) {
    std::vector<std::uint32_t> units;
    for (std::size_t i = 0; i < bytes.size() / 2; ++i) {
        units.push_back(unit(bytes, i));
    }
    while (trim && !units.empty() && units.back() == 0x20) {
        units.pop_back();
    }
    Decoded d;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto position = static_cast<std::uint32_t>(2 * i + 1);
        std::uint32_t c = units[i];
        if (c >= 0xDC00 && c <= 0xDFFF) {
            return {Verdict::LoneSurrogate, position, {}};
        }
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 == units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) {
                return {Verdict::LoneSurrogate, position, {}};
            }
            c = 0x10000 + (c - 0xD800) * 0x400 + (units[i + 1] - 0xDC00);
            ++i;
        }
        if (control(c)) {
            return {Verdict::Control, position, {}};
        }
        append_utf8(d.value, c);
    }
    return d;
}

// The code points of well-formed UTF-8, or false.
inline bool code_points(const std::string& text, std::vector<std::uint32_t>& out) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        int follow = 0;
        std::uint32_t c = 0;
        std::uint32_t least = 0;
        if (b < 0x80) {
            c = b;
        } else if (b >= 0xC2 && b <= 0xDF) {
            follow = 1, c = b & 0x1FU, least = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            follow = 2, c = b & 0x0FU, least = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            follow = 3, c = b & 0x07U, least = 0x10000;
        } else {
            return false;
        }
        if (text.size() - i <= static_cast<std::size_t>(follow)) {
            return false;  // cut short
        }
        for (int k = 1; k <= follow; ++k) {
            const auto f = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((f & 0xC0U) != 0x80U) {
                return false;
            }
            c = c * 64 + (f & 0x3FU);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return false;
        }
        out.push_back(c);
        i += 1 + static_cast<std::size_t>(follow);
    }
    return true;
}

// Text to a field of `length` bytes, or nothing when the model refuses it
// (not UTF-8, a control character, too long).
inline bool encode_text(const std::string& text, std::size_t length, bool justified,
                        std::vector<unsigned char>& bytes) {
    std::vector<std::uint32_t> points;
    if (!code_points(text, points)) {
        return false;
    }
    std::vector<std::uint32_t> units;
    for (const std::uint32_t c : points) {
        if (control(c)) {
            return false;
        }
        if (c >= 0x10000) {
            units.push_back(0xD800 + ((c - 0x10000) >> 10));
            units.push_back(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            units.push_back(c);
        }
    }
    if (units.size() > length / 2) {
        return false;
    }
    const std::vector<std::uint32_t> blanks(length / 2 - units.size(), 0x20);
    units.insert(justified ? units.begin() : units.end(), blanks.begin(), blanks.end());
    bytes.clear();
    for (const std::uint32_t u : units) {
        bytes.push_back(static_cast<unsigned char>(u >> 8));
        bytes.push_back(static_cast<unsigned char>(u & 0xFF));
    }
    return true;
}

enum class Sign : std::uint8_t { None, Leading, Trailing };

// A national decimal of `digits` digits, `scale` of them after the point:
// digits judged before the sign; "-0.50", "12", "0.05" as the plain form.
inline Decoded decode_decimal(const std::vector<unsigned char>& bytes, Sign sign,
                              std::size_t scale) {
    const std::size_t count = bytes.size() / 2;
    const std::size_t first = sign == Sign::Leading ? 1 : 0;
    const std::size_t digits = count - (sign == Sign::None ? 0 : 1);
    std::string all;
    for (std::size_t i = first; i < first + digits; ++i) {
        const std::uint32_t u = unit(bytes, i);
        if (u < '0' || u > '9') {
            return {Verdict::NotDigit, static_cast<std::uint32_t>(2 * i + 1), {}};
        }
        all += static_cast<char>(u);
    }
    bool negative = false;
    if (sign != Sign::None) {
        const std::size_t at = sign == Sign::Leading ? 0 : count - 1;
        const std::uint32_t u = unit(bytes, at);
        if (u != '+' && u != '-') {
            return {Verdict::NotSign, static_cast<std::uint32_t>(2 * at + 1), {}};
        }
        negative = u == '-';
    }
    std::string whole = all.substr(0, digits - scale);
    const std::string fraction = all.substr(digits - scale);
    whole.erase(0, whole.find_first_not_of('0') == std::string::npos
                       ? whole.size()
                       : whole.find_first_not_of('0'));
    Decoded d;
    d.value = (negative ? "-" : "") + (whole.empty() ? std::string("0") : whole) +
              (scale != 0 ? "." + fraction : std::string());
    return d;
}

}  // namespace national_model
