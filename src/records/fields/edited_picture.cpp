// SPDX-License-Identifier: MIT
#include "fields/edited_picture.h"

#include <cstddef>

namespace zuldt {
namespace records {
namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One symbol of the string with its repeat count; CR and DB are 'C' and 'D'.
struct Token {
    char symbol = 0;
    std::uint32_t count = 1;
    std::size_t index = 0;
};

class EditedParser {
public:
    EditedParser(std::string_view picture, DecimalPoint point, PictureFault& fault)
        : picture_(picture), fault_(fault), point_(point == DecimalPoint::Comma ? ',' : '.') {}

    bool run(EditedPicture& result) {
        if (!tokenize()) {
            return false;
        }
        result = EditedPicture{};
        result.written = std::string(picture_);
        result.point = point_;
        bool text = false;
        bool numeric_only = false;
        for (const Token& t : tokens_) {
            text = text || t.symbol == 'X' || t.symbol == 'A';
            numeric_only =
                numeric_only || !(t.symbol == 'X' || t.symbol == 'A' || t.symbol == '9' ||
                                  t.symbol == 'B' || t.symbol == '0' || t.symbol == '/');
        }
        if (text) {
            for (const Token& t : tokens_) {
                if (numeric_only && t.symbol != 'X' && t.symbol != 'A' && t.symbol != '9' &&
                    t.symbol != 'B' && t.symbol != '0' && t.symbol != '/') {
                    return fail(t.index, std::string("'") + picture_[t.index] +
                                             "' is a numeric editing symbol, and X or A makes "
                                             "this picture alphanumeric edited (X A 9 B 0 /)");
                }
            }
            return text_picture(result);
        }
        return numeric_picture(result);
    }

private:
    bool fail(std::size_t index, std::string reason) {
        fault_.index = index;
        fault_.reason = std::move(reason);
        return false;
    }

    bool tokenize() {
        std::uint64_t length = 0;
        for (std::size_t i = 0; i < picture_.size();) {
            Token t;
            t.index = i;
            t.symbol = upper(picture_[i++]);
            if (t.symbol == 'C' || t.symbol == 'D') {
                const char second = t.symbol == 'C' ? 'R' : 'B';
                if (i >= picture_.size() || upper(picture_[i]) != second) {
                    return fail(t.index, t.symbol == 'C' ? "C is a picture symbol only in CR"
                                                         : "D is a picture symbol only in DB");
                }
                ++i;
            }
            if (i < picture_.size() && picture_[i] == '(') {
                const std::size_t open = i++;
                std::uint64_t count = 0;
                while (i < picture_.size() && is_digit(picture_[i])) {
                    count = count * 10 + static_cast<std::uint64_t>(picture_[i] - '0');
                    if (count > kMaxEditedLength) {
                        return fail(open, "an edited picture is at most " +
                                              std::to_string(kMaxEditedLength) + " bytes");
                    }
                    ++i;
                }
                if (i >= picture_.size() || picture_[i] != ')' || i == open + 1 || count == 0) {
                    return fail(open, "a repeat count is a number from 1 in parentheses");
                }
                ++i;
                if (t.symbol == 'C' || t.symbol == 'D' || t.symbol == 'V' || t.symbol == '.' ||
                    t.symbol == ',') {
                    // A repeated comma is several grouping marks: only the
                    // decimal point itself may not repeat, checked below.
                    if (t.symbol != (point_ == '.' ? ',' : '.')) {
                        return fail(
                            open, std::string("'") + picture_[t.index] + "' takes no repeat count");
                    }
                }
                t.count = static_cast<std::uint32_t>(count);
            }
            length += t.symbol == 'C' || t.symbol == 'D' ? 2U * t.count : t.count;
            if (t.symbol == 'V') {
                length -= t.count;
            }
            if (length > kMaxEditedLength) {
                return fail(t.index, "an edited picture is at most " +
                                         std::to_string(kMaxEditedLength) + " bytes");
            }
            switch (t.symbol) {
                case 'P':
                    return fail(t.index, "P (decimal scaling) is not read in an edited picture");
                case 'S':
                    return fail(t.index,
                                "S has no place in an edited picture: its sign is shown by + - "
                                "CR or DB");
                case 'E':
                    return fail(t.index,
                                "E makes an external floating-point picture, which "
                                "is not supported");
                case 'N':
                case 'G':
                case 'U':
                    return fail(t.index, std::string("'") + picture_[t.index] +
                                             "' is national or DBCS text, not an edited symbol");
                case 'X':
                case 'A':
                case '9':
                case 'Z':
                case '*':
                case '+':
                case '-':
                case 'C':
                case 'D':
                case '$':
                case '.':
                case ',':
                case 'B':
                case '0':
                case '/':
                case 'V':
                    break;
                default:
                    return fail(t.index,
                                std::string("'") + picture_[t.index] + "' is not a picture symbol");
            }
            if (!tokens_.empty() && tokens_.back().symbol == t.symbol && t.symbol != 'C' &&
                t.symbol != 'D') {
                tokens_.back().count += t.count;
            } else {
                tokens_.push_back(t);
            }
        }
        return true;
    }

    bool text_picture(EditedPicture& result) {
        result.text = true;
        for (const Token& t : tokens_) {
            EditRun run;
            run.count = t.count;
            if (t.symbol == 'X' || t.symbol == 'A' || t.symbol == '9') {
                run.symbol = EditSymbol::Character;
            } else {
                run.symbol = EditSymbol::Insert;
                run.ch = t.symbol == 'B' ? ' ' : t.symbol;
            }
            add(result, run);
        }
        return true;
    }

    static void add(EditedPicture& result, const EditRun& run) {
        result.length += run.symbol == EditSymbol::Credit ? 2U * run.count : run.count;
        if (!result.runs.empty() && result.runs.back().symbol == run.symbol &&
            result.runs.back().ch == run.ch && run.symbol != EditSymbol::Credit) {
            result.runs.back().count += run.count;
        } else {
            result.runs.push_back(run);
        }
    }

    bool is_insertion(char symbol) const {
        return symbol == 'B' || symbol == '0' || symbol == '/' || symbol == grouping();
    }
    char grouping() const { return point_ == '.' ? ',' : '.'; }

    bool numeric_picture(EditedPicture& result) {
        const std::size_t n = tokens_.size();
        // The floating character: a symbol of $ + - written at least twice.
        std::uint32_t dollars = 0;
        std::uint32_t pluses = 0;
        std::uint32_t minuses = 0;
        for (const Token& t : tokens_) {
            dollars += t.symbol == '$' ? t.count : 0;
            pluses += t.symbol == '+' ? t.count : 0;
            minuses += t.symbol == '-' ? t.count : 0;
        }
        char floating = 0;
        for (const auto& [symbol, count] :
             {std::pair<char, std::uint32_t>{'$', dollars}, {'+', pluses}, {'-', minuses}}) {
            if (count >= 2) {
                if (floating != 0) {
                    return fail(0, "a picture has at most one floating string ($, + or -)");
                }
                floating = symbol;
            }
        }
        std::size_t float_begin = n;
        std::size_t float_end = n;  // one past its last symbol
        if (floating != 0) {
            for (std::size_t k = 0; k < n; ++k) {
                if (tokens_[k].symbol == floating) {
                    float_begin = float_begin == n ? k : float_begin;
                    float_end = k + 1;
                }
            }
            for (std::size_t k = float_begin; k < float_end; ++k) {
                const char s = tokens_[k].symbol;
                if (s != floating && !is_insertion(s) && s != point_ && s != 'V') {
                    return fail(tokens_[k].index, std::string("'") + picture_[tokens_[k].index] +
                                                      "' breaks the floating string of '" +
                                                      floating + "'");
                }
            }
        }
        if (pluses != 0 && minuses != 0) {
            return fail(0, "a picture shows its sign once: + or -, not both");
        }
        std::size_t points = 0;
        std::size_t signs = 0;
        bool seen_nine = false;
        bool seen_point = false;
        bool suppress_after_point = false;
        char suppress = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const Token& t = tokens_[k];
            const std::string shown(1, picture_[t.index]);
            const bool first = k == 0;
            const bool last = k + 1 == n;
            const bool in_float = k >= float_begin && k < float_end;
            if (t.symbol == point_ || t.symbol == 'V') {
                if (++points > 1 || t.count > 1) {
                    return fail(t.index, "a picture has one decimal point: '" +
                                             std::string(1, point_) + "' or V, once");
                }
                seen_point = true;
                continue;
            }
            if (t.symbol == 'Z' || t.symbol == '*') {
                if (suppress != 0 && suppress != t.symbol) {
                    return fail(t.index, "Z and * do not go together in one picture");
                }
                if (floating != 0) {
                    return fail(t.index, shown + " does not go with a floating string");
                }
                if (seen_nine) {
                    return fail(t.index, shown + " replaces leading zeros only: no 9 before it");
                }
                suppress = t.symbol;
                suppress_after_point = suppress_after_point || seen_point;
                continue;
            }
            if (t.symbol == '9') {
                seen_nine = true;
                if (floating != 0 && float_begin > k) {
                    return fail(t.index, "a floating string comes before every 9");
                }
                continue;
            }
            if (in_float || is_insertion(t.symbol)) {
                continue;
            }
            // Fixed insertion: currency and sign symbols at either end.
            if (t.symbol == '+' || t.symbol == '-') {
                if (!first && !last) {
                    return fail(t.index, "a fixed " + shown + " is the first or last symbol");
                }
                if (floating == '+' || floating == '-') {
                    return fail(t.index, "a floating string already shows the sign");
                }
                ++signs;
                continue;
            }
            if (t.symbol == 'C' || t.symbol == 'D') {
                if (!last) {
                    return fail(t.index, std::string(t.symbol == 'C' ? "CR" : "DB") +
                                             " is the last symbol of a picture");
                }
                if (floating == '+' || floating == '-') {
                    return fail(t.index, "a floating string already shows the sign");
                }
                ++signs;
                continue;
            }
            if (t.symbol == '$') {
                // After a fixed sign only: a floating string of signs ends
                // in digit positions, which no currency sign may follow.
                const bool after_sign = k == 1 && tokens_[0].count == 1 &&
                                        tokens_[0].symbol != floating &&
                                        (tokens_[0].symbol == '+' || tokens_[0].symbol == '-');
                const bool before_sign =
                    k + 2 == n && (tokens_[n - 1].symbol == '+' || tokens_[n - 1].symbol == '-' ||
                                   tokens_[n - 1].symbol == 'C' || tokens_[n - 1].symbol == 'D');
                if (!first && !last && !after_sign && !before_sign) {
                    return fail(t.index, "a fixed currency sign is at either end of a picture");
                }
                continue;
            }
            return fail(t.index, "'" + shown + "' does not belong in a numeric edited picture");
        }
        if (signs > 1) {
            return fail(0, "a picture shows its sign once");
        }
        if (suppress_after_point && seen_nine) {
            return fail(0, std::string("after the point, ") + suppress +
                               " is allowed only when every digit position is " + suppress);
        }
        if (floating != 0) {
            // The first symbol of a floating string is the currency or the
            // sign, which has no place in the fraction.
            for (std::size_t k = 0; k < float_begin; ++k) {
                if (tokens_[k].symbol == point_ || tokens_[k].symbol == 'V') {
                    return fail(tokens_[float_begin].index,
                                "a floating string begins before the point");
                }
            }
        }
        if (floating != 0 && seen_nine) {
            for (std::size_t k = float_begin; k < float_end; ++k) {
                if (tokens_[k].symbol == point_ || tokens_[k].symbol == 'V') {
                    return fail(tokens_[k].index,
                                "a floating string passes the point only when every digit "
                                "position is in it");
                }
            }
        }
        return build(result, floating, float_begin, suppress, signs != 0);
    }

    bool build(EditedPicture& result, char floating, std::size_t float_begin, char suppress,
               bool fixed_sign) {
        bool past_point = false;
        std::uint64_t digits = 0;
        std::uint64_t scale = 0;
        bool float_lead_done = false;
        for (std::size_t k = 0; k < tokens_.size(); ++k) {
            const Token& t = tokens_[k];
            EditRun run;
            run.count = t.count;
            std::uint32_t digit_positions = 0;
            if (t.symbol == 'V') {
                past_point = true;
                continue;
            }
            if (t.symbol == point_) {
                past_point = true;
                run.symbol = EditSymbol::Point;
                run.ch = point_;
            } else if (t.symbol == floating && k >= float_begin) {
                if (!float_lead_done) {
                    float_lead_done = true;
                    EditRun lead;
                    lead.symbol = EditSymbol::FloatFirst;
                    lead.ch = floating;
                    add(result, lead);
                    run.count = t.count - 1;
                }
                run.symbol = EditSymbol::Float;
                run.ch = floating;
                digit_positions = run.count;
            } else if (t.symbol == '9' || t.symbol == 'Z' || t.symbol == '*') {
                run.symbol = t.symbol == '9'   ? EditSymbol::Digit
                             : t.symbol == 'Z' ? EditSymbol::Suppress
                                               : EditSymbol::Protect;
                digit_positions = run.count;
            } else if (is_insertion(t.symbol)) {
                run.symbol = EditSymbol::Insert;
                run.ch = t.symbol == 'B' ? ' ' : t.symbol;
            } else if (t.symbol == '+' || t.symbol == '-') {
                run.symbol = EditSymbol::Sign;
                run.ch = t.symbol;
            } else if (t.symbol == 'C' || t.symbol == 'D') {
                run.symbol = EditSymbol::Credit;
                run.ch = t.symbol;
            } else {
                run.symbol = EditSymbol::Currency;
                run.ch = '$';
            }
            digits += digit_positions;
            scale += past_point ? digit_positions : 0;
            if (run.count != 0) {
                add(result, run);
            }
        }
        if (result.length > kMaxEditedNumberLength) {
            return fail(0, "a numeric edited picture is at most " +
                               std::to_string(kMaxEditedNumberLength) + " bytes");
        }
        if (digits == 0) {
            return fail(0,
                        "an edited picture needs a digit position (9, Z, * or a floating "
                        "symbol after the first)");
        }
        if (digits > kMaxEditedDigits) {
            return fail(0, std::to_string(digits) + " digit positions are more than the " +
                               std::to_string(kMaxEditedDigits) + " a number may have");
        }
        result.digits = static_cast<std::uint16_t>(digits);
        result.scale = static_cast<std::uint16_t>(scale);
        result.float_char = floating;
        result.protect = suppress == '*';
        result.shows_sign = fixed_sign || floating == '+' || floating == '-';
        result.all_suppressed = true;
        for (const EditRun& run : result.runs) {
            if (run.symbol == EditSymbol::Digit || run.symbol == EditSymbol::Protect) {
                result.all_suppressed = false;
            }
        }
        return true;
    }

    std::string_view picture_;
    PictureFault& fault_;
    char point_;
    std::vector<Token> tokens_;
};

}  // namespace

bool is_edited_picture(std::string_view picture) {
    for (std::size_t i = 0; i < picture.size(); ++i) {
        const char c = upper(picture[i]);
        if (c == '(') {
            while (i < picture.size() && picture[i] != ')') {
                ++i;
            }
            continue;
        }
        switch (c) {
            case 'Z':
            case '*':
            case '+':
            case '-':
            case '$':
            case '.':
            case ',':
            case 'B':
            case '0':
            case '/':
                return true;
            case 'C':
            case 'D':
                if (i + 1 < picture.size() && upper(picture[i + 1]) == (c == 'C' ? 'R' : 'B')) {
                    return true;
                }
                break;
            default:
                break;
        }
    }
    return false;
}

bool parse_edited_picture(std::string_view picture, DecimalPoint point, EditedPicture& result,
                          PictureFault& fault) {
    return EditedParser(picture, point, fault).run(result);
}

}  // namespace records
}  // namespace zuldt
