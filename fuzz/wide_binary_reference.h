// SPDX-License-Identifier: MIT
// Binary fields of any length as the plain arithmetic of school, digit by
// digit on the bytes themselves: long division by 10 to read one, and
// multiplication by 10 to write one. What the fuzzers hold the record
// layer's 128-bit binaries against; the shipped library does not link it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zuldt_fuzz {

// Two's complement of a big-endian number, in place.
inline void Negate(std::vector<unsigned char>& bytes) {
    unsigned carry = 1;
    for (std::size_t k = bytes.size(); k-- > 0;) {
        const unsigned sum = static_cast<unsigned char>(~bytes[k]) + carry;
        bytes[k] = static_cast<unsigned char>(sum & 0xFFU);
        carry = sum >> 8U;
    }
}

inline bool IsZero(const std::vector<unsigned char>& bytes) {
    for (const unsigned char byte : bytes) {
        if (byte != 0) {
            return false;
        }
    }
    return true;
}

// The decimal digits of a big-endian unsigned number, most significant
// first ("0" for zero).
inline std::string DecimalDigits(std::vector<unsigned char> bytes) {
    std::string digits;
    do {
        unsigned remainder = 0;
        for (unsigned char& byte : bytes) {
            const unsigned part = remainder * 256 + byte;
            byte = static_cast<unsigned char>(part / 10);
            remainder = part % 10;
        }
        digits.insert(digits.begin(), static_cast<char>('0' + remainder));
    } while (!IsZero(bytes));
    return digits;
}

// The plain text of a binary field: "-" for a negative value, the digits
// with the point before the last `scale` of them and one digit before it.
inline std::string BinaryText(std::vector<unsigned char> bytes, bool is_signed, std::size_t scale) {
    const bool negative = is_signed && !bytes.empty() && (bytes[0] & 0x80U) != 0;
    if (negative) {
        Negate(bytes);
    }
    std::string digits = DecimalDigits(bytes);
    if (scale != 0) {
        if (digits.size() <= scale) {
            digits.insert(0, scale + 1 - digits.size(), '0');
        }
        digits.insert(digits.size() - scale, ".");
    }
    return (negative ? "-" : "") + digits;
}

// The bytes of `digits` (an unsigned decimal integer) in a field of
// `length` bytes; false when they do not fit its unsigned range.
inline bool BinaryOfDigits(const std::string& digits, std::size_t length,
                           std::vector<unsigned char>& bytes) {
    bytes.assign(length, 0);
    for (const char c : digits) {
        unsigned carry = static_cast<unsigned>(c - '0');
        for (std::size_t k = length; k-- > 0;) {
            const unsigned part = bytes[k] * 10U + carry;
            bytes[k] = static_cast<unsigned char>(part & 0xFFU);
            carry = part >> 8U;
        }
        if (carry != 0) {
            return false;
        }
    }
    return true;
}

// Whether the decimal integer `digits` (leading zeros allowed) is at most
// `limit`, another one without leading zeros.
inline bool AtMost(const std::string& digits, const std::string& limit) {
    const std::size_t first = digits.find_first_not_of('0');
    const std::string kept = first == std::string::npos ? "0" : digits.substr(first);
    return kept.size() != limit.size() ? kept.size() < limit.size() : kept <= limit;
}

}  // namespace zuldt_fuzz
