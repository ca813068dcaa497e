// SPDX-License-Identifier: MIT
#include "fields/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "zuldt_records.hpp"

namespace zuldt {
namespace records {
namespace {

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return result;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && upper(a) == upper(b);
}

// Names to try with iconv, in order.
std::vector<std::string> candidate_names(std::string_view name) {
    std::vector<std::string> names{std::string(name), upper(name)};
    const std::string up = upper(name);
    if (up.size() > 2 && up.compare(0, 2, "CP") == 0 &&
        std::all_of(up.begin() + 2, up.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        names.push_back("IBM" + up.substr(2));
    }
    return names;
}

class Converter {
public:
    explicit Converter(iconv_t handle) : handle_(handle) {}
    ~Converter() { iconv_close(handle_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    enum class Outcome : std::uint8_t { One, Unmappable, NotSingleByte };

    // Converts one byte to UTF-32BE, from the initial shift state.
    Outcome convert(unsigned char byte, char32_t& code_point) {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        char in[1] = {static_cast<char>(byte)};
        unsigned char out[16] = {};
        char* in_ptr = in;
        std::size_t in_left = 1;
        char* out_ptr = reinterpret_cast<char*>(out);
        std::size_t out_left = sizeof out;
        const std::size_t done = iconv(handle_, &in_ptr, &in_left, &out_ptr, &out_left);
        if (done == static_cast<std::size_t>(-1)) {
            // EINVAL: the byte starts a longer sequence.
            return errno == EILSEQ ? Outcome::Unmappable : Outcome::NotSingleByte;
        }
        // A shift byte writes nothing; a byte of two characters is no
        // single-byte page either.
        if (sizeof out - out_left != 4) {
            return Outcome::NotSingleByte;
        }
        code_point = static_cast<char32_t>(out[0]) << 24U | static_cast<char32_t>(out[1]) << 16U |
                     static_cast<char32_t>(out[2]) << 8U | static_cast<char32_t>(out[3]);
        return Outcome::One;
    }

private:
    iconv_t handle_;
};

Utf8Character utf8_of(char32_t c) {
    Utf8Character u;
    if (c < 0x80) {
        u.bytes[0] = static_cast<char>(c);
        u.size = 1;
    } else if (c < 0x800) {
        u.bytes[0] = static_cast<char>(0xC0U | (c >> 6U));
        u.bytes[1] = static_cast<char>(0x80U | (c & 0x3FU));
        u.size = 2;
    } else if (c < 0x10000) {
        u.bytes[0] = static_cast<char>(0xE0U | (c >> 12U));
        u.bytes[1] = static_cast<char>(0x80U | ((c >> 6U) & 0x3FU));
        u.bytes[2] = static_cast<char>(0x80U | (c & 0x3FU));
        u.size = 3;
    } else if (c < 0x110000) {
        u.bytes[0] = static_cast<char>(0xF0U | (c >> 18U));
        u.bytes[1] = static_cast<char>(0x80U | ((c >> 12U) & 0x3FU));
        u.bytes[2] = static_cast<char>(0x80U | ((c >> 6U) & 0x3FU));
        u.bytes[3] = static_cast<char>(0x80U | (c & 0x3FU));
        u.size = 4;
    }
    return u;
}

void add_reverse(CodePage& page, char32_t c, unsigned char byte) {
    if (c < 256) {
        // The first byte of a character wins, as iconv's own way back does.
        if (page.from_low[c] < 0) {
            page.from_low[c] = static_cast<std::int16_t>(byte);
        }
        return;
    }
    page.from_high.emplace_back(c, byte);
}

void fill_ascii_table(CodePage& page) {
    for (std::size_t b = 0; b < 256; ++b) {
        const Utf8Character& c = page.to_utf8[b];
        // A NUL character stays 0 here and takes the general way.
        page.to_ascii[b] = c.size == 1 ? c.bytes[0] : '\0';
    }
}

CodePage ascii_page(std::string_view name) {
    CodePage page;
    page.name = std::string(name);
    page.ascii = true;
    page.seven_bit = true;
    page.blank = 0x20;
    page.plus = '+';
    page.minus = '-';
    std::fill(std::begin(page.from_low), std::end(page.from_low), std::int16_t{-1});
    for (unsigned b = 0x20; b <= 0x7E; ++b) {
        page.to_utf8[b] = utf8_of(b);
        page.from_low[b] = static_cast<std::int16_t>(b);
    }
    fill_ascii_table(page);
    return page;
}

// "a single-byte page iconv knows (cp037, cp273, ...) or ascii", from the
// one list of common pages.
std::string pages_to_try() {
    std::string pages;
    std::string ascii;
    for (const OptionWord& page : code_page_words()) {
        if (equals_ignoring_case(page.word, "ascii")) {
            ascii = page.word;
        } else {
            pages += std::string(pages.empty() ? "" : ", ") + page.word;
        }
    }
    return "a single-byte page iconv knows (" + pages + ", ...) or " + ascii;
}

}  // namespace

CodePage load_code_page(std::string_view name) {
    if (equals_ignoring_case(name, "ascii")) {
        return ascii_page(name);
    }
    // iconv_open's failure is the handle -1.
    iconv_t failed = reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
    iconv_t handle = failed;
    // iconv takes "" for the locale's page, which no data file names.
    for (const std::string& candidate : candidate_names(name)) {
        handle = name.empty() ? failed : iconv_open("UTF-32BE", candidate.c_str());
        if (handle != failed) {
            break;
        }
    }
    const std::string quoted = "code page \"" + std::string(name) + "\"";
    if (handle == failed) {
        throw CodecError(quoted + " is unknown: give " + pages_to_try());
    }
    Converter converter(handle);
    // Every byte's character first: the page's digits tell its family.
    char32_t characters[256] = {};
    bool mapped[256] = {};
    for (unsigned b = 0; b < 256; ++b) {
        switch (converter.convert(static_cast<unsigned char>(b), characters[b])) {
            case Converter::Outcome::NotSingleByte:
                throw CodecError(quoted + " is not a single-byte page: give " + pages_to_try());
            case Converter::Outcome::Unmappable:
                break;
            case Converter::Outcome::One:
                mapped[b] = true;
                break;
        }
    }
    const auto holds = [&](unsigned b, char32_t c) { return mapped[b] && characters[b] == c; };
    bool pc_digits = holds(0x20, U' ');
    for (unsigned d = 0; d < 10; ++d) {
        pc_digits = pc_digits && holds(0x30 + d, U'0' + d);
    }
    CodePage page;
    page.name = std::string(name);
    std::fill(std::begin(page.from_low), std::end(page.from_low), std::int16_t{-1});
    // A page with ASCII digits is a PC page: its zoned numbers, signs and
    // blanks are those of the ASCII form, and only its control characters
    // (C0, DEL, C1) are refused as text. A host page's are the bytes below
    // X'40'.
    page.ascii = pc_digits;
    for (unsigned b = 0; b < 256; ++b) {
        if (!mapped[b]) {
            continue;
        }
        const char32_t c = characters[b];
        const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
        if (page.ascii && control) {
            continue;
        }
        page.to_utf8[b] = utf8_of(c);
        // Decoding refuses control bytes, so encoding never writes one.
        if (page.ascii || b >= 0x40) {
            add_reverse(page, c, static_cast<unsigned char>(b));
        }
    }
    std::stable_sort(page.from_high.begin(), page.from_high.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (page.ascii) {
        page.blank = 0x20;
        page.plus = '+';
        page.minus = '-';
        if (!holds('+', U'+') || !holds('-', U'-')) {
            throw CodecError(quoted + " has no + or - sign");
        }
        fill_ascii_table(page);
        return page;
    }
    // Blanks, signs and the zoned form are those of a host page.
    if (page.to_utf8[0x40].size != 1 || page.to_utf8[0x40].bytes[0] != ' ') {
        throw CodecError(quoted +
                         " is neither a host (EBCDIC) page, its X'40' not a blank, nor a PC page, "
                         "its X'30'-X'39' not the digits; give " +
                         pages_to_try());
    }
    const int plus = byte_for(page, U'+');
    const int minus = byte_for(page, U'-');
    if (plus < 0 || minus < 0) {
        throw CodecError(quoted + " has no + or - sign");
    }
    page.plus = static_cast<unsigned char>(plus);
    page.minus = static_cast<unsigned char>(minus);
    fill_ascii_table(page);
    return page;
}

int byte_for(const CodePage& page, char32_t code_point) {
    if (code_point < 256) {
        return page.from_low[code_point];
    }
    const auto found = std::lower_bound(page.from_high.begin(), page.from_high.end(), code_point,
                                        [](const std::pair<char32_t, unsigned char>& entry,
                                           char32_t c) { return entry.first < c; });
    if (found == page.from_high.end() || found->first != code_point) {
        return -1;
    }
    return found->second;
}

}  // namespace records
}  // namespace zuldt
