// SPDX-License-Identifier: MIT
// An independent decimal runtime as the oracle of the numeric conversions:
// GnuCOBOL's libcob, reached through its C interface only. Each helper moves
// one field into another of libcob's own kinds, with cob_move.
//
// Where libcob and this library mean the same thing:
//   - packed: digit nibbles, and sign nibbles C, D, F, A and E (D negative,
//     the others not). B is negative here but not in libcob, so fields with
//     the sign nibble B, or a digit nibble as sign, are left out;
//   - zoned: libcob's zoned field is ASCII digits with an overpunched last
//     byte, not the host's zones, so only the digits are compared, through
//     our ASCII zoned form of a field (30 to 39), which is libcob's unsigned
//     display field;
//   - binary: big-endian two's complement with libcob's byte-swap flag;
//   - text: libcob reads no separators or blanks, so a text is given to it as
//     a sign and its digits, with the scale saying where the fraction starts.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include <libcob.h>

namespace zuldt_fuzz {

// libcob holds at most 38 digits; these checks stay below that.
constexpr std::size_t kCobMaxDigits = 36;

inline void CobInit() { cob_init(0, nullptr); }

inline cob_field_attr CobAttr(unsigned short type, std::size_t digits, int scale,
                              unsigned short flags) {
    return cob_field_attr{type, static_cast<unsigned short>(digits), static_cast<short>(scale),
                          flags, nullptr};
}

constexpr unsigned short kSignLeadingSeparate =
    COB_FLAG_HAVE_SIGN | COB_FLAG_SIGN_SEPARATE | COB_FLAG_SIGN_LEADING;

// A sign character ("+" or "-") and `digits` digits.
inline std::string CobMoveToSignedText(cob_field& source, std::size_t digits, int scale) {
    std::string text(digits + 1, '?');
    const cob_field_attr attr =
        CobAttr(COB_TYPE_NUMERIC_DISPLAY, digits, scale, kSignLeadingSeparate);
    cob_field target{text.size(), reinterpret_cast<unsigned char*>(&text[0]), &attr};
    cob_move(&source, &target);
    return text;
}

// A signed display field for a sign and its digits; at least one digit.
struct CobSignedText {
    CobSignedText(bool negative, const std::string& digits, int scale)
        : text((negative ? "-" : "+") + (digits.empty() ? std::string("0") : digits)),
          attr(CobAttr(COB_TYPE_NUMERIC_DISPLAY, text.size() - 1, scale, kSignLeadingSeparate)),
          field{text.size(), reinterpret_cast<unsigned char*>(&text[0]), &attr} {}
    CobSignedText(const CobSignedText&) = delete;
    CobSignedText& operator=(const CobSignedText&) = delete;

    std::string text;
    cob_field_attr attr;
    cob_field field;
};

// The value of a signed packed field of `length` bytes as sign and digits.
inline std::string CobPackedToText(const unsigned char* packed, std::size_t length, int scale) {
    std::vector<unsigned char> copy(packed, packed + length);
    const std::size_t digits = 2 * length - 1;
    const cob_field_attr attr = CobAttr(COB_TYPE_NUMERIC_PACKED, digits, scale, COB_FLAG_HAVE_SIGN);
    cob_field field{length, copy.data(), &attr};
    return CobMoveToSignedText(field, digits, scale);
}

// The signed packed field of `length` bytes that libcob makes of a number.
inline std::vector<unsigned char> CobTextToPacked(bool negative, const std::string& digits,
                                                  int fractionDigits, std::size_t length) {
    CobSignedText source(negative, digits, fractionDigits);
    std::vector<unsigned char> packed(length, 0xEE);
    const cob_field_attr attr =
        CobAttr(COB_TYPE_NUMERIC_PACKED, 2 * length - 1, fractionDigits, COB_FLAG_HAVE_SIGN);
    cob_field field{length, packed.data(), &attr};
    cob_move(&source.field, &field);
    return packed;
}

// The value of an unsigned display field (ASCII digits) as sign and digits.
inline std::string CobDigitsToText(const std::vector<unsigned char>& ascii, int scale) {
    std::vector<unsigned char> copy(ascii);
    const cob_field_attr attr = CobAttr(COB_TYPE_NUMERIC_DISPLAY, copy.size(), scale, 0);
    cob_field field{copy.size(), copy.data(), &attr};
    return CobMoveToSignedText(field, copy.size(), scale);
}

// The unsigned display field of `length` digits that libcob makes of a
// number: its magnitude, as ASCII digits.
inline std::vector<unsigned char> CobTextToDigits(bool negative, const std::string& digits,
                                                  int fractionDigits, std::size_t length) {
    CobSignedText source(negative, digits, fractionDigits);
    std::vector<unsigned char> ascii(length, 0xEE);
    const cob_field_attr attr = CobAttr(COB_TYPE_NUMERIC_DISPLAY, length, fractionDigits, 0);
    cob_field field{length, ascii.data(), &attr};
    cob_move(&source.field, &field);
    return ascii;
}

// A big-endian signed binary field of 2 or 4 bytes and its text.
inline std::string CobBinaryToText(const unsigned char* binary, std::size_t size) {
    std::vector<unsigned char> copy(binary, binary + size);
    const std::size_t digits = size == 2 ? 5 : 10;
    const cob_field_attr attr =
        CobAttr(COB_TYPE_NUMERIC_BINARY, digits, 0, COB_FLAG_HAVE_SIGN | COB_FLAG_BINARY_SWAP);
    cob_field field{size, copy.data(), &attr};
    return CobMoveToSignedText(field, digits, 0);
}

inline std::vector<unsigned char> CobTextToBinary(bool negative, const std::string& digits,
                                                  std::size_t size) {
    CobSignedText source(negative, digits, 0);
    std::vector<unsigned char> binary(size, 0xEE);
    const cob_field_attr attr = CobAttr(COB_TYPE_NUMERIC_BINARY, size == 2 ? 5 : 10, 0,
                                        COB_FLAG_HAVE_SIGN | COB_FLAG_BINARY_SWAP);
    cob_field field{size, binary.data(), &attr};
    cob_move(&source.field, &field);
    return binary;
}

}  // namespace zuldt_fuzz
