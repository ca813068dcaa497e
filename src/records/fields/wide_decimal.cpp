// SPDX-License-Identifier: MIT
#include "fields/wide_decimal.h"

#include <zuldt.h>

#include <cstring>

namespace zuldt {
namespace records {
namespace {

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_sign(unsigned char c) { return c == '+' || c == '-'; }

// The significant digits of an accepted text, most significant first; the
// last `scale` of them are the fraction.
struct ScannedDigits {
    bool negative = false;
    std::uint32_t count = 0;
    char digits[2 * kMostDecimalDigits + 4] = {};
};

// The integer form of the library's text grammar (see zuldt.h): only
// significant digits count toward `limit`.
std::uint32_t scan_integer(const char* text, std::uint32_t limit, ScannedDigits& out) {
    const auto* character = reinterpret_cast<const unsigned char*>(text);
    std::uint32_t first_trailing_blank = 0;
    bool digit_seen = false;
    bool sign_closed = false;
    bool leading = true;
    for (std::uint32_t position = 1; out.count < limit; ++position, ++character) {
        const unsigned char c = *character;
        if (c == '\0') {
            if (!digit_seen) {
                return position;
            }
            return DT_OK;
        }
        if (c == ' ') {
            if (digit_seen && first_trailing_blank == 0) {
                first_trailing_blank = position;
            }
        } else if (c == '0' && leading) {
            digit_seen = true;
            sign_closed = true;
        } else if (is_digit(c)) {
            // A digit after the blank that ended the number: the blank is at fault.
            if (first_trailing_blank != 0) {
                return first_trailing_blank;
            }
            out.digits[out.count++] = static_cast<char>(c);
            digit_seen = true;
            sign_closed = true;
            leading = false;
        } else if (is_sign(c)) {
            if (sign_closed) {
                return position;
            }
            out.negative = c == '-';
            sign_closed = true;
        } else {
            return position;
        }
    }
    return DT_ERR_OVERFLOW;
}

// The separator form: exactly `scale` fraction digits after the separator;
// significant digits and a sign count toward `limit` + 1 positions.
std::uint32_t scan_decimal(const char* text, std::uint32_t limit, std::int32_t scale,
                           char separator, ScannedDigits& out) {
    const auto* character = reinterpret_cast<const unsigned char*>(text);
    const auto separator_byte = static_cast<unsigned char>(separator);
    std::uint32_t counted = 0;
    std::int32_t fraction_left = scale;
    bool digit_seen = false;
    bool sign_closed = false;
    bool leading = true;
    bool separator_seen = false;
    for (std::uint32_t position = 1; counted < limit + 1; ++position, ++character) {
        const unsigned char c = *character;
        const bool fraction_complete = separator_seen && fraction_left <= 0;
        if (c == '\0') {
            if (!digit_seen || !fraction_complete) {
                return position;
            }
            break;
        }
        if (c == ' ') {
            if (digit_seen && !fraction_complete) {
                return position;
            }
        } else if (c == '0' && leading) {
            digit_seen = true;
            sign_closed = true;
        } else if (is_digit(c)) {
            if (separator_seen) {
                if (fraction_left <= 0) {
                    return position;
                }
                --fraction_left;
            }
            if (out.count < sizeof out.digits) {
                out.digits[out.count] = static_cast<char>(c);
            }
            ++out.count;
            digit_seen = true;
            sign_closed = true;
            leading = false;
            ++counted;
        } else if (c == separator_byte) {
            if (separator_seen) {
                return position;
            }
            separator_seen = true;
            digit_seen = true;
            sign_closed = true;
            leading = false;
        } else if (is_sign(c)) {
            if (sign_closed) {
                return position;
            }
            out.negative = c == '-';
            sign_closed = true;
            ++counted;
        } else {
            return position;
        }
    }
    return out.count >= limit ? DT_ERR_OVERFLOW : DT_OK;
}

std::uint32_t scan(const char* text, std::uint32_t limit, std::int32_t scale, char separator,
                   ScannedDigits& out) {
    return scale == 0 ? scan_integer(text, limit, out)
                      : scan_decimal(text, limit, scale, separator, out);
}

// "-" or "0", then `count` digits from `digit(k)`, the separator before the
// last `scale` of them when it lies from 1 to `count`.
template <typename Digit>
void write_text(char* target, bool negative, std::uint32_t count, std::int32_t scale,
                char separator, Digit digit) {
    const bool has_separator = scale >= 1 && static_cast<std::uint32_t>(scale) <= count;
    const std::uint32_t separator_before =
        has_separator ? count - static_cast<std::uint32_t>(scale) : count;
    char* out = target;
    *out++ = negative ? '-' : '0';
    for (std::uint32_t k = 0; k < count; ++k) {
        if (k == separator_before) {
            *out++ = separator;
        }
        *out++ = static_cast<char>('0' + digit(k));
    }
}

bool negative_zone(unsigned z) { return z == 0xD || z == 0xB; }

// A host zoned field: F0-F9 but the last byte, whose low nibble is a digit.
std::uint32_t check_host_zoned(const unsigned char* source, std::uint32_t length) {
    for (std::uint32_t k = 0; k + 1 < length; ++k) {
        if (source[k] < 0xF0 || source[k] > 0xF9) {
            return k + 1;
        }
    }
    return length != 0 && (source[length - 1] & 0x0FU) > 9 ? length : DT_OK;
}

}  // namespace

std::uint32_t wide_packed_to_text(char* target, const unsigned char* source, std::uint32_t length,
                                  std::int32_t scale, char separator) noexcept {
    if (length == 0) {
        return DT_OK;
    }
    for (std::uint32_t k = 0; k + 1 < length; ++k) {
        if ((source[k] >> 4U) > 9 || (source[k] & 0x0FU) > 9) {
            return k + 1;
        }
    }
    if ((source[length - 1] >> 4U) > 9) {
        return length;
    }
    const unsigned sign = source[length - 1] & 0x0FU;
    write_text(target, negative_zone(sign), 2 * length - 1, scale, separator, [&](std::uint32_t k) {
        const unsigned char byte = source[k / 2];
        return k % 2 == 0 ? byte >> 4U : byte & 0x0FU;
    });
    return DT_OK;
}

std::uint32_t wide_zoned_to_text(char* target, const unsigned char* source, std::uint32_t length,
                                 std::int32_t scale, char separator) noexcept {
    if (const std::uint32_t status = check_host_zoned(source, length); status != DT_OK) {
        return status;
    }
    if (length == 0) {
        return DT_OK;
    }
    write_text(target, negative_zone(source[length - 1] >> 4U), length, scale, separator,
               [&](std::uint32_t k) { return source[k] & 0x0FU; });
    return DT_OK;
}

std::uint32_t wide_text_to_packed(unsigned char* target, const char* source, std::uint32_t length,
                                  std::int32_t scale, char separator) noexcept {
    std::memset(target, 0x00, length);
    ScannedDigits scanned;
    if (const std::uint32_t status = scan(source, 2 * length, scale, separator, scanned);
        status != DT_OK) {
        return status;
    }
    // Nibble 2 x length - 1 is the sign; digit k from the right sits one before it.
    target[length - 1] = scanned.negative ? 0x0D : 0x0F;
    for (std::uint32_t k = 0; k < scanned.count; ++k) {
        const auto digit = static_cast<unsigned>(scanned.digits[scanned.count - 1 - k] - '0');
        const std::uint32_t nibble = 2 * length - 2 - k;
        unsigned char& byte = target[nibble / 2];
        byte = static_cast<unsigned char>(nibble % 2 == 0 ? (byte & 0x0FU) | digit << 4U
                                                          : (byte & 0xF0U) | digit);
    }
    return DT_OK;
}

std::uint32_t wide_text_to_zoned(unsigned char* target, const char* source, std::uint32_t length,
                                 std::int32_t scale, char separator) noexcept {
    std::memset(target, 0xF0, length);
    ScannedDigits scanned;
    if (const std::uint32_t status = scan(source, length + 1, scale, separator, scanned);
        status != DT_OK) {
        return status;
    }
    for (std::uint32_t k = 0; k < scanned.count; ++k) {
        target[length - 1 - k] = static_cast<unsigned char>(
            0xF0U | static_cast<unsigned>(scanned.digits[scanned.count - 1 - k] - '0'));
    }
    if (scanned.negative && length != 0) {
        target[length - 1] = static_cast<unsigned char>(0xD0U | (target[length - 1] & 0x0FU));
    }
    return DT_OK;
}

std::uint32_t wide_pc_zoned_to_host(unsigned char* target, const unsigned char* source,
                                    std::uint32_t length) noexcept {
    for (std::uint32_t k = 0; k < length; ++k) {
        const unsigned char byte = source[k];
        const bool last = k + 1 == length;
        if ((byte & 0x0FU) > 9 || ((byte >> 4U) != 0x3 && !(last && (byte >> 4U) == 0xB))) {
            return k + 1;
        }
        target[k] = (byte >> 4U) == 0x3 ? static_cast<unsigned char>(byte | 0xF0U) : byte;
    }
    return DT_OK;
}

std::uint32_t wide_host_zoned_to_pc(unsigned char* target, const unsigned char* source,
                                    std::uint32_t length) noexcept {
    if (const std::uint32_t status = check_host_zoned(source, length); status != DT_OK) {
        return status;
    }
    for (std::uint32_t k = 0; k < length; ++k) {
        const unsigned digit = source[k] & 0x0FU;
        const bool negative = k + 1 == length && negative_zone(source[k] >> 4U);
        target[k] = static_cast<unsigned char>((negative ? 0xB0U : 0x30U) | digit);
    }
    return DT_OK;
}

}  // namespace records
}  // namespace zuldt
