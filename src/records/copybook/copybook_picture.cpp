// SPDX-License-Identifier: MIT
#include "copybook/copybook_picture.h"

#include <zuldt_records.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "copybook/copybook_words.h"

namespace zuldt::copybook {

namespace {

constexpr std::uint64_t kLargestText = max_record_length;  // the record's own limit
constexpr std::uint64_t kMostDigits = 38;

class PictureParser {
public:
    PictureParser(const std::string& picture, Place at, const std::string& file)
        : picture_(picture), at_(at), file_(file) {}

    Picture run() {
        while (i_ < picture_.size()) {
            const std::size_t symbol_at = i_;
            const char symbol = ascii_upper(picture_[i_++]);
            switch (symbol) {
                case 'S':
                    if (symbol_at != 0) {
                        fail(symbol_at, "S must be the first symbol of a picture");
                    }
                    signed_ = true;
                    break;
                case 'V':
                    if (decimal_point_) {
                        fail(symbol_at, "V may appear only once in a picture");
                    }
                    decimal_point_ = true;
                    runs_.push_back({'V', 0, symbol_at});
                    break;
                case 'P': {
                    const std::uint64_t count = repeat();
                    scaling_ += count;
                    runs_.push_back({'P', count, symbol_at});
                    break;
                }
                case 'X':
                case 'A':
                    text_ += repeat();
                    break;
                case 'N':
                    national_ += repeat();
                    break;
                case '9': {
                    const std::uint64_t count = repeat();
                    digits_ += count;
                    if (decimal_point_) {
                        scale_ += count;
                    }
                    runs_.push_back({'9', count, symbol_at});
                    break;
                }
                default:
                    refuse_symbol(symbol_at, symbol);
            }
            if (text_ + digits_ + scaling_ + 2 * national_ > kLargestText) {
                fail(symbol_at, "the picture describes more than 1 GiB");
            }
        }
        return finish();
    }

private:
    [[noreturn]] void fail(std::size_t index, const std::string& reason) const {
        refuse(file_, Place{at_.line, at_.column + static_cast<std::uint32_t>(index)},
               "PIC " + picture_ + ": " + reason);
    }

    [[noreturn]] void refuse_symbol(std::size_t index, char symbol) const {
        const std::string shown(1, symbol);
        switch (symbol) {
            case 'G':
                fail(index, "G is DBCS text (USAGE DISPLAY-1), which is not supported");
            case 'U':
                fail(index, "U is UTF-8 text, which is not supported");
            case '1':
                fail(index, "1 is a boolean picture, which is not supported");
            case '(':
                fail(index, "a repeat count must follow X, A, N, 9 or P");
            case 'Z':
            case '*':
            case '+':
            case '-':
            case '.':
            case ',':
            case 'B':
            case '0':
            case '/':
            case '$':
            case 'C':
            case 'D':
            case 'E':
                fail(index, "'" + shown +
                                "' makes an edited picture, which is not supported; edited "
                                "fields hold printable text, so describe them as PIC X");
            default:
                break;
        }
        fail(index, "'" + shown + "' is not a picture symbol");
    }

    // "(n)" after a symbol, or 1.
    std::uint64_t repeat() {
        if (i_ >= picture_.size() || picture_[i_] != '(') {
            return 1;
        }
        const std::size_t open = i_++;
        std::uint64_t count = 0;
        while (i_ < picture_.size() && is_digit(picture_[i_])) {
            count = count * 10 + static_cast<std::uint64_t>(picture_[i_] - '0');
            if (count > kLargestText) {
                fail(open, "the repeat count is too large");
            }
            ++i_;
        }
        if (i_ >= picture_.size() || picture_[i_] != ')' || i_ == open + 1) {
            fail(open, "a repeat count is a number in parentheses, such as X(10)");
        }
        ++i_;
        if (count == 0) {
            fail(open, "a repeat count must be at least 1");
        }
        return count;
    }

    // P scaling: the Ps stand together at the left or the right of the 9s,
    // and V, which they make redundant, only on their far side. Returns the
    // scale.
    std::int64_t scaling_scale() const {
        const std::size_t first_p = first_of('P');
        const std::size_t first_nine = first_of('9');
        const bool leading = first_p < first_nine;
        for (std::size_t k = 0; k < runs_.size(); ++k) {
            const bool misplaced = leading ? runs_[k].symbol == 'P' && k > first_nine
                                           : runs_[k].symbol == '9' && k > first_p;
            if (misplaced) {
                fail(runs_[k].at,
                     "the Ps of a picture stand together at the left or the right of its 9s");
            }
        }
        if (decimal_point_) {
            const std::size_t v = first_of('V');
            const bool placed = leading ? v < first_p : v + 1 == runs_.size();
            if (!placed) {
                fail(runs_[v].at, leading ? "with leading Ps, V may stand only before them"
                                          : "with trailing Ps, V may stand only after them");
            }
        }
        return leading ? static_cast<std::int64_t>(scaling_ + digits_)
                       : -static_cast<std::int64_t>(scaling_);
    }

    std::size_t first_of(char symbol) const {
        for (std::size_t k = 0; k < runs_.size(); ++k) {
            if (runs_[k].symbol == symbol) {
                return k;
            }
        }
        return runs_.size();
    }

    Picture finish() const {
        Picture result;
        if (national_ > 0) {
            if (text_ > 0 || digits_ > 0 || signed_ || decimal_point_ || scaling_ != 0) {
                fail(0, "N (national text) does not mix with X, A, 9, S or V");
            }
            result.national = true;
            result.length = static_cast<std::uint32_t>(2 * national_);
            return result;
        }
        if (text_ > 0) {
            if (signed_ || decimal_point_ || scaling_ != 0) {
                fail(0, "S, V and P belong to numeric pictures, not to X or A");
            }
            // A mix of X or A and 9 is alphanumeric: its 9s are characters.
            result.length = static_cast<std::uint32_t>(text_ + digits_);
            return result;
        }
        if (digits_ == 0) {
            fail(0, "a picture needs at least one X, A or 9");
        }
        if (digits_ + scaling_ > kMostDigits) {
            fail(0, std::to_string(digits_ + scaling_) + " digit" +
                        (scaling_ != 0 ? " positions (9 and P)" : "s") +
                        " are more than the 38 a number may have");
        }
        result.numeric = true;
        result.is_signed = signed_;
        result.digits = static_cast<std::uint16_t>(digits_);
        result.scale = static_cast<std::int16_t>(scaling_ != 0 ? scaling_scale()
                                                               : static_cast<std::int64_t>(scale_));
        return result;
    }

    const std::string& picture_;
    Place at_;
    const std::string& file_;
    std::size_t i_ = 0;
    bool signed_ = false;
    bool decimal_point_ = false;
    std::uint64_t text_ = 0;
    std::uint64_t national_ = 0;  // characters of two bytes
    std::uint64_t digits_ = 0;
    std::uint64_t scale_ = 0;
    std::uint64_t scaling_ = 0;  // Ps
    // The 9s, Ps and V in picture order, for the rules of P.
    struct Run {
        char symbol;
        std::uint64_t count;
        std::size_t at;
    };
    std::vector<Run> runs_;
};

}  // namespace

Picture parse_picture(const std::string& picture, Place at, const std::string& file) {
    return PictureParser(picture, at, file).run();
}

}  // namespace zuldt::copybook
