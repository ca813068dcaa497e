// SPDX-License-Identifier: MIT
// Reads UTF-8 one code point at a time, refusing what is not UTF-8:
// overlong forms, surrogates, code points past U+10FFFF, cut sequences.
#pragma once

#include <cstddef>
#include <string_view>

namespace zuldt {
namespace records {

class Utf8Reader {
public:
    explicit Utf8Reader(std::string_view text) : text_(text) {}

    bool done() const { return next_ >= text_.size(); }
    // The byte offset of the next character.
    std::size_t offset() const { return next_; }

    // Steps over a byte that next() refused.
    void skip_byte() { ++next_; }

    // False on a byte that begins no valid character (nothing is consumed).
    bool next(char32_t& code_point) {
        const auto byte = [this](std::size_t i) { return static_cast<unsigned char>(text_[i]); };
        const unsigned char lead = byte(next_);
        if (lead < 0x80) {
            code_point = lead;
            ++next_;
            return true;
        }
        std::size_t size = 0;
        char32_t value = 0;
        char32_t least = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            size = 2;
            value = lead & 0x1FU;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            size = 3;
            value = lead & 0x0FU;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            size = 4;
            value = lead & 0x07U;
            least = 0x10000;
        } else {
            return false;
        }
        if (text_.size() - next_ < size) {
            return false;
        }
        for (std::size_t k = 1; k < size; ++k) {
            const unsigned char follow = byte(next_ + k);
            if ((follow & 0xC0U) != 0x80U) {
                return false;
            }
            value = value << 6U | (follow & 0x3FU);
        }
        if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return false;
        }
        code_point = value;
        next_ += size;
        return true;
    }

private:
    std::string_view text_;
    std::size_t next_ = 0;
};

}  // namespace records
}  // namespace zuldt
