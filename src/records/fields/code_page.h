// SPDX-License-Identifier: MIT
// The code page of text fields: a 256-entry table from host bytes to UTF-8,
// built once per codec from iconv, and the way back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zuldt {
namespace records {

struct Utf8Character {
    char bytes[4] = {};
    std::uint8_t size = 0;  // 0: the byte has no character in the page
};

struct CodePage {
    std::string name;        // as the user gave it
    bool ascii = false;      // the PC form: ASCII text, PC zoned numbers
    bool seven_bit = false;  // "ascii" itself: text is 0x20-0x7E only
    unsigned char blank = 0x40;
    unsigned char plus = 0x4E;
    unsigned char minus = 0x60;
    Utf8Character to_utf8[256];
    // The byte's character where it is a single ASCII byte, else 0: most
    // text maps byte for byte, which one table lookup a byte does.
    char to_ascii[256] = {};
    // Code point to byte: direct below 256 (-1: none), sorted pairs above.
    std::int16_t from_low[256] = {};
    std::vector<std::pair<char32_t, unsigned char>> from_high;
};

// "cp037", "IBM-1047", "ascii", ...: the name as given, upper-cased, or
// "IBM" + the number of "cpNNN". A page whose X'30'-X'39' are the digits
// (latin1, cp1252) is a PC page, as "ascii" is; any other is a host page.
// Throws CodecError for a page iconv does not know, one that is not
// single-byte, or a host page whose blank is not X'40'.
CodePage load_code_page(std::string_view name);

// The byte for `code_point`, or -1. Bytes that text decoding would refuse
// (below X'40', or outside 0x20-0x7E for ASCII) are never given.
int byte_for(const CodePage& page, char32_t code_point);

}  // namespace records
}  // namespace zuldt
