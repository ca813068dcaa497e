// SPDX-License-Identifier: MIT
#include <zuldt_records.hpp>

#include "fields/utf8_reader.h"

namespace zuldt {
namespace {

void append_hex(std::string& out, unsigned char byte) {
    static const char kDigits[] = "0123456789ABCDEF";
    out += "X'";
    out += kDigits[byte >> 4U];
    out += kDigits[byte & 0x0FU];
    out += '\'';
}

}  // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    records::Utf8Reader reader(text);
    char32_t c = 0;
    while (!reader.done()) {
        const std::size_t begin = reader.offset();
        if (!reader.next(c)) {
            append_hex(out, static_cast<unsigned char>(text[begin]));
            reader.skip_byte();
            continue;
        }
        // C1 controls too: some terminals take U+009B as the start of an
        // escape sequence.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            for (std::size_t i = begin; i < reader.offset(); ++i) {
                append_hex(out, static_cast<unsigned char>(text[i]));
            }
        } else {
            out.append(text, begin, reader.offset() - begin);
        }
    }
    return out;
}

}  // namespace zuldt
