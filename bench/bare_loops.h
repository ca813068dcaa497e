// SPDX-License-Identifier: MIT
// The limit for the field conversions: the same work as a table-driven loop
// inlined into the benchmark loop, with no call, no frame, no trace and no
// position of a bad byte, only whether the field passed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Converts packed, zoned and big-endian binary fields to signed text and back through tables built
// at compile time. Each text starts with '-' or '0' and its digits follow. The packed and zoned
// readers OR a bad flag over the whole field and return false before they write; BareTextToPacked
// and BareTextToZoned write while they check, so their output counts only when they return true.
// Lengths and pointers are taken as given: a packed or zoned field needs at least one byte, and
// the target must have room for the whole result.
#define ZULDT_BARE inline __attribute__((always_inline))

namespace zuldt_bench {

struct BareTables {
    char pair[256][2];              // the two digit characters of a packed byte
    unsigned char badPacked[256];   // a digit nibble above 9
    unsigned char badHigh[256];     // the high nibble above 9
    unsigned char badZoned[256];    // not F0 to F9
    unsigned char badDigit[256];    // a low nibble above 9
    unsigned char negative[16];     // D or B
    char hundred[100][2];           // 00 to 99
    unsigned char digitValue[256];  // 0 to 9, else 0xFF
};

constexpr BareTables MakeBareTables() {
    BareTables t{};
    for (unsigned b = 0; b < 256; ++b) {
        // A nibble above 9 gives a character past '9', such as ':' for 0xA, so readers consult the
        // bad tables before they copy from here.
        t.pair[b][0] = static_cast<char>('0' + (b >> 4U));
        t.pair[b][1] = static_cast<char>('0' + (b & 0x0FU));
        t.badHigh[b] = (b >> 4U) > 9U ? 1 : 0;
        t.badDigit[b] = (b & 0x0FU) > 9U ? 1 : 0;
        t.badPacked[b] = static_cast<unsigned char>(t.badHigh[b] | t.badDigit[b]);
        t.badZoned[b] = (b >= 0xF0U && b <= 0xF9U) ? 0 : 1;
        // 0xFF has a high nibble and 0 to 9 have none, so shifting a value right by four is a test
        // for a bad character without a branch.
        t.digitValue[b] = (b >= '0' && b <= '9') ? static_cast<unsigned char>(b - '0') : 0xFF;
    }
    // Every other sign nibble, 0xC and 0xF included, reads as positive.
    t.negative[0x0D] = 1;
    t.negative[0x0B] = 1;
    for (unsigned v = 0; v < 100; ++v) {
        t.hundred[v][0] = static_cast<char>('0' + v / 10U);
        t.hundred[v][1] = static_cast<char>('0' + v % 10U);
    }
    return t;
}

inline constexpr BareTables kBare = MakeBareTables();

// Opens a gap for the separator before the last `fraction` of `count` digits.
ZULDT_BARE void BarePlaceSeparator(char* digits, std::size_t count, std::size_t fraction,
                                   char separator) {
    // The two ranges overlap, hence memmove. With count 5 and fraction 2, 12345 becomes 123.45;
    // fraction 0 moves nothing and puts the separator after the last digit.
    std::memmove(digits + count - fraction + 1, digits + count - fraction, fraction);
    digits[count - fraction] = separator;
}

ZULDT_BARE bool BarePackedToText(char* out, const unsigned char* source, std::size_t bytes,
                                 std::size_t fraction, char separator) {
    const std::size_t last = bytes - 1;
    // The last byte holds a digit and the sign, so only its high nibble must be a digit.
    unsigned bad = kBare.badHigh[source[last]];
    for (std::size_t k = 0; k < last; ++k) {
        bad |= kBare.badPacked[source[k]];
    }
    if (bad != 0) {
        return false;
    }
    out[0] = kBare.negative[source[last] & 0x0FU] != 0 ? '-' : '0';
    char* digits = out + 1;
    for (std::size_t k = 0; k < last; ++k) {
        std::memcpy(digits + 2 * k, kBare.pair[source[k]], 2);
    }
    // The lone digit beside the sign completes 2 * bytes - 1 digits: 12 34 5D with fraction 2
    // gives -123.45.
    digits[2 * last] = kBare.pair[source[last]][0];
    BarePlaceSeparator(digits, 2 * bytes - 1, fraction, separator);
    return true;
}

ZULDT_BARE bool BareZonedToText(char* out, const unsigned char* source, std::size_t bytes,
                                std::size_t fraction, char separator) {
    const std::size_t last = bytes - 1;
    // The sign sits in the high nibble of the last byte, which therefore cannot be held to F0 to
    // F9.
    unsigned bad = kBare.badDigit[source[last]];
    for (std::size_t k = 0; k < last; ++k) {
        bad |= kBare.badZoned[source[k]];
    }
    if (bad != 0) {
        return false;
    }
    out[0] = kBare.negative[source[last] >> 4U] != 0 ? '-' : '0';
    char* digits = out + 1;
    for (std::size_t k = 0; k < bytes; ++k) {
        digits[k] = kBare.pair[source[k] & 0x0FU][1];
    }
    BarePlaceSeparator(digits, bytes, fraction, separator);
    return true;
}

// `digits` is 5 or 10; the magnitude fits them.
ZULDT_BARE void BareSignedDigits(char* out, std::int64_t value, int digits) {
    out[0] = value < 0 ? '-' : '0';
    // Widened to 64 bits by the callers, even the lowest 32-bit value can be negated without
    // overflow.
    auto magnitude = static_cast<std::uint64_t>(value < 0 ? -value : value);
    char* end = out + digits + 1;
    // An odd count gives up its last digit first, leaving whole pairs. For -1234 in 5 digits the
    // steps write 4, 23 and 01, giving -01234.
    if ((digits & 1) != 0) {
        *--end = kBare.hundred[magnitude % 10U][1];
        magnitude /= 10U;
    }
    while (end > out + 1) {
        end -= 2;
        std::memcpy(end, kBare.hundred[magnitude % 100U], 2);
        magnitude /= 100U;
    }
}

ZULDT_BARE void BareBin2ToText(char* out, const unsigned char* source) {
    const auto value = static_cast<std::int16_t>(source[0] << 8U | source[1]);
    BareSignedDigits(out, value, 5);
}

ZULDT_BARE void BareBin4ToText(char* out, const unsigned char* source) {
    std::uint32_t bits;
    std::memcpy(&bits, source, 4);
    BareSignedDigits(out, static_cast<std::int32_t>(__builtin_bswap32(bits)), 10);
}

// Text as our readers write it (sign character, digits, the separator among
// them), walked from its end.
ZULDT_BARE bool BareTextToPacked(unsigned char* out, const char* text, std::size_t characters,
                                 std::size_t bytes, char separator) {
    const bool negative = text[0] == '-';
    std::size_t nibble = 1;  // from the right; nibble 0 is the sign
    std::memset(out, 0, bytes);
    unsigned bad = 0;
    for (std::size_t k = characters; k-- > 1;) {
        if (text[k] == separator) {
            continue;
        }
        const unsigned value = kBare.digitValue[static_cast<unsigned char>(text[k])];
        bad |= value >> 4U;
        // Nibble 1 is the high half of the last byte, nibble 2 the low half of the byte before it.
        // More than 2 * bytes - 1 digits would run past the front of the target.
        unsigned char& byte = out[bytes - 1 - nibble / 2];
        byte = static_cast<unsigned char>(byte | ((nibble & 1U) != 0 ? value << 4U : value));
        ++nibble;
    }
    out[bytes - 1] = static_cast<unsigned char>(out[bytes - 1] | (negative ? 0x0DU : 0x0FU));
    return bad == 0;
}

ZULDT_BARE bool BareTextToZoned(unsigned char* out, const char* text, std::size_t characters,
                                std::size_t bytes, char separator) {
    const bool negative = text[0] == '-';
    std::size_t place = bytes;
    unsigned bad = 0;
    for (std::size_t k = characters; k-- > 1;) {
        if (text[k] == separator) {
            continue;
        }
        const unsigned value = kBare.digitValue[static_cast<unsigned char>(text[k])];
        bad |= value >> 4U;
        // Filled from the right, so the text must supply exactly `bytes` digits to set every byte.
        out[--place] = static_cast<unsigned char>(0xF0U | value);
    }
    if (negative) {
        out[bytes - 1] = static_cast<unsigned char>(0xD0U | (out[bytes - 1] & 0x0FU));
    }
    return bad == 0;
}

// `digits` characters after the sign character.
ZULDT_BARE bool BareTextToInteger(const char* text, int digits, std::int64_t& value) {
    unsigned bad = 0;
    std::int64_t magnitude = 0;
    for (int k = 1; k <= digits; ++k) {
        const unsigned digit = kBare.digitValue[static_cast<unsigned char>(text[k])];
        bad |= digit >> 4U;
        // A bad character adds 255 here, which is harmless because the caller is told through
        // `bad`.
        magnitude = magnitude * 10 + digit;
    }
    value = text[0] == '-' ? -magnitude : magnitude;
    return bad == 0;
}

ZULDT_BARE bool BareTextToBin2(unsigned char* out, const char* text) {
    std::int64_t value;
    // Five digits reach 99999, so the range is tested before narrowing; on failure the target
    // stays untouched.
    if (!BareTextToInteger(text, 5, value) || value < INT16_MIN || value > INT16_MAX) {
        return false;
    }
    const auto bits = static_cast<std::uint16_t>(value);
    out[0] = static_cast<unsigned char>(bits >> 8U);
    out[1] = static_cast<unsigned char>(bits);
    return true;
}

ZULDT_BARE bool BareTextToBin4(unsigned char* out, const char* text) {
    std::int64_t value;
    if (!BareTextToInteger(text, 10, value) || value < INT32_MIN || value > INT32_MAX) {
        return false;
    }
    // The swap gives big-endian bytes on a little-endian host: -2 is stored as FF FF FF FE.
    const std::uint32_t bits = __builtin_bswap32(static_cast<std::uint32_t>(value));
    std::memcpy(out, &bits, 4);
    return true;
}

}  // namespace zuldt_bench
