// SPDX-License-Identifier: MIT
#include "copybook/copybook_entries.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "copybook/copybook_words.h"

namespace zuldt::copybook {

namespace {

constexpr std::uint32_t kMostOccurrences = 1000000;
constexpr std::size_t kLongestName = 63;

constexpr const char* kSupportedUsages =
    "only COMP, COMP-0, COMP-1, COMP-2, COMP-3, COMP-4, COMP-5, BINARY, PACKED-DECIMAL, DISPLAY "
    "and NATIONAL are supported";

struct UsageWord {
    std::string_view word;
    Usage usage;
};

constexpr UsageWord kUsages[] = {
    {"DISPLAY", Usage::Display},
    {"COMP", Usage::Binary},
    {"COMPUTATIONAL", Usage::Binary},
    {"COMP-4", Usage::Binary},
    // COMP-0 is binary to several compilers and tools.
    {"COMP-0", Usage::Binary},
    {"COMPUTATIONAL-0", Usage::Binary},
    {"COMPUTATIONAL-4", Usage::Binary},
    {"BINARY", Usage::Binary},
    {"COMP-5", Usage::NativeBinary},
    {"COMPUTATIONAL-5", Usage::NativeBinary},
    {"COMP-1", Usage::ShortFloat},
    {"COMPUTATIONAL-1", Usage::ShortFloat},
    {"COMP-2", Usage::LongFloat},
    {"COMPUTATIONAL-2", Usage::LongFloat},
    {"COMP-3", Usage::Packed},
    {"COMPUTATIONAL-3", Usage::Packed},
    {"PACKED-DECIMAL", Usage::Packed},
    {"NATIONAL", Usage::National},
};

struct RefusedUsage {
    std::string_view word;
    std::string_view why;
};

constexpr std::string_view kFloating =
    "is a floating-point form not read here (COMP-1 and COMP-2 are)";
constexpr std::string_view kNoData = "holds an address or handle, not data";

constexpr RefusedUsage kRefusedUsages[] = {
    {"FLOAT-SHORT", kFloating},
    {"FLOAT-LONG", kFloating},
    {"FLOAT-EXTENDED", kFloating},
    {"FLOAT-DECIMAL-16", kFloating},
    {"FLOAT-DECIMAL-34", kFloating},
    {"COMP-6", "is unsigned packed decimal without a sign nibble, which is not supported"},
    {"COMPUTATIONAL-6", "is unsigned packed decimal without a sign nibble, which is not supported"},
    {"POINTER", kNoData},
    {"FUNCTION-POINTER", kNoData},
    {"PROCEDURE-POINTER", kNoData},
    {"PROGRAM-POINTER", kNoData},
    {"OBJECT", kNoData},
    {"INDEX", "is an index, whose size and format the compiler chooses"},
    {"DISPLAY-1", "is DBCS text, which is not supported"},
    {"COMP-X", "is not supported"},
    {"COMP-N", "is not supported"},
    {"COMPUTATIONAL-X", "is not supported"},
    {"COMPUTATIONAL-N", "is not supported"},
    {"BINARY-CHAR", "is not supported"},
    {"BINARY-SHORT", "is not supported"},
    {"BINARY-LONG", "is not supported"},
    {"BINARY-DOUBLE", "is not supported"},
    {"BINARY-C-LONG", "is not supported"},
    {"BIT", "is not supported"},
    {"UTF-8", "is not supported"},
};

// Words that begin or belong to a clause, so that they cannot be a data
// name: "05 PIC X." is an unnamed item.
constexpr std::string_view kClauseWords[] = {
    "PIC",       "PICTURE",    "USAGE",     "REDEFINES", "OCCURS",  "VALUE",        "VALUES",
    "SIGN",      "LEADING",    "TRAILING",  "SEPARATE",  "SYNC",    "SYNCHRONIZED", "JUSTIFIED",
    "JUST",      "BLANK",      "EXTERNAL",  "GLOBAL",    "RENAMES", "IS",           "INDEXED",
    "ASCENDING", "DESCENDING", "DEPENDING", "TIMES",     "TO",      "KEY",          "THRU",
    "THROUGH",   "TYPEDEF",    "BASED",     "ANY",       "DYNAMIC",
};

constexpr std::string_view kFigurativeConstants[] = {
    "ZERO",      "ZEROS",      "ZEROES", "SPACE",  "SPACES", "HIGH-VALUE", "HIGH-VALUES",
    "LOW-VALUE", "LOW-VALUES", "QUOTE",  "QUOTES", "NULL",   "NULLS",
};

template <typename List>
bool listed(const List& list, std::string_view word) {
    for (const auto& entry : list) {
        if (std::string_view(entry) == word) {
            return true;
        }
    }
    return false;
}

const UsageWord* usage_named(std::string_view word) {
    for (const UsageWord& usage : kUsages) {
        if (usage.word == word) {
            return &usage;
        }
    }
    return nullptr;
}

const RefusedUsage* refused_usage_named(std::string_view word) {
    for (const RefusedUsage& usage : kRefusedUsages) {
        if (usage.word == word) {
            return &usage;
        }
    }
    return nullptr;
}

bool is_clause_word(std::string_view word) {
    return listed(kClauseWords, word) || usage_named(word) != nullptr ||
           refused_usage_named(word) != nullptr;
}

bool is_valid_name(std::string_view word) {
    if (word.empty() || word.size() > kLongestName || word.front() == '-' || word.back() == '-') {
        return false;
    }
    bool letter = false;
    for (const char c : word) {
        if (is_letter(c)) {
            letter = true;
        } else if (!is_digit(c) && c != '-' && c != '_') {
            return false;
        }
    }
    return letter;
}

// "12", "-3.5", "+.5", "1,5", "1.5E+3": a numeric literal of a VALUE.
bool is_number(std::string_view word) {
    bool digit = false;
    for (const char c : word) {
        if (is_digit(c)) {
            digit = true;
        } else if (c != '+' && c != '-' && c != '.' && c != ',' && c != 'E') {
            return false;
        }
    }
    return digit;
}

class EntryParser {
public:
    EntryParser(const std::vector<Token>& tokens, const std::string& file)
        : tokens_(tokens), file_(file) {}

    std::vector<Entry> run() {
        std::vector<Entry> entries;
        while (i_ < tokens_.size()) {
            const Token& token = tokens_[i_];
            if (token.kind == TokenKind::Period) {
                ++i_;  // a stray full stop describes nothing
                continue;
            }
            if (token.kind == TokenKind::Word) {
                if (token.text == "COPY" || token.text == "REPLACE") {
                    refuse(file_, token.where,
                           token.text +
                               " statements are not expanded here; expand COPY statements first "
                               "and give the expanded copybook");
                }
                if (token.text == "EJECT" || token.text == "SKIP1" || token.text == "SKIP2" ||
                    token.text == "SKIP3") {
                    ++i_;  // listing controls
                    continue;
                }
                if (all_digits(token.text)) {
                    Entry entry;
                    if (parse_entry(entry)) {
                        entries.push_back(std::move(entry));
                    }
                    continue;
                }
            }
            refuse(
                file_, token.where,
                "expected a level number to begin a data description entry, found " + shown(token));
        }
        return entries;
    }

private:
    static std::string shown(const Token& token) {
        switch (token.kind) {
            case TokenKind::Word:
                return "'" + token.text + "'";
            case TokenKind::Literal:
                return "a literal";
            case TokenKind::Period:
                break;
        }
        return "a full stop";
    }

    bool at_end() const { return i_ >= tokens_.size(); }

    bool next_is(std::string_view word) const {
        return !at_end() && tokens_[i_].kind == TokenKind::Word && tokens_[i_].text == word;
    }

    bool take(std::string_view word) {
        if (next_is(word)) {
            ++i_;
            return true;
        }
        return false;
    }

    const Token& next(const Entry& entry) {
        if (at_end()) {
            refuse(file_, entry.where,
                   "the entry for " + entry.name + " is not ended by a full stop");
        }
        return tokens_[i_++];
    }

    const Token& next_word(const Entry& entry, const Place& clause, const std::string& needs) {
        if (at_end() || tokens_[i_].kind != TokenKind::Word) {
            refuse(file_, at_end() ? clause : tokens_[i_].where, needs);
        }
        return next(entry);
    }

    std::string next_name(const Entry& entry, const Place& clause, const std::string& needs) {
        const Token& token = next_word(entry, clause, needs);
        if (!is_valid_name(token.text) || is_clause_word(token.text)) {
            refuse(file_, token.where, "'" + token.text + "' is not a valid data name");
        }
        return token.text;
    }

    std::uint32_t next_count(const Entry& entry, const Place& clause) {
        const Token& token = next_word(entry, clause, "OCCURS needs a number of occurrences");
        if (!all_digits(token.text)) {
            refuse(file_, token.where,
                   "OCCURS needs a number of occurrences, found '" + token.text + "'");
        }
        std::uint64_t count = 0;
        for (const char c : token.text) {
            count = count * 10 + static_cast<std::uint64_t>(c - '0');
            if (count > kMostOccurrences) {
                refuse(file_, token.where,
                       "OCCURS " + token.text + " is more than " +
                           std::to_string(kMostOccurrences) + " occurrences");
            }
        }
        return static_cast<std::uint32_t>(count);
    }

    void once(bool given, const Token& clause) const {
        if (given) {
            refuse(file_, clause.where, clause.text + " is given twice in this entry");
        }
    }

    // Returns false for an entry that describes no bytes (66, 88).
    bool parse_entry(Entry& entry) {
        const Token& level = tokens_[i_++];
        entry.where = level.where;
        const std::string& digits = level.text;
        const int number = digits.size() <= 2 ? std::stoi(digits) : 0;
        if (number == 66 || number == 88) {
            skip_to_period(level);
            return false;
        }
        if (number < 1 || (number > 49 && number != 77)) {
            refuse(file_, level.where,
                   "'" + digits + "' is not a level number; use 01-49, 66, 77 or 88");
        }
        entry.level = static_cast<std::uint8_t>(number == 77 ? 1 : number);

        entry.name = "FILLER";
        entry.filler = true;
        if (!at_end() && tokens_[i_].kind == TokenKind::Word && !is_clause_word(tokens_[i_].text)) {
            const Token& name = tokens_[i_++];
            if (name.text != "FILLER") {
                if (!is_valid_name(name.text)) {
                    refuse(file_, name.where, "'" + name.text + "' is not a valid data name");
                }
                entry.name = name.text;
                entry.filler = false;
            }
        }

        for (;;) {
            const Token& token = next(entry);
            if (token.kind == TokenKind::Period) {
                return true;
            }
            if (token.kind == TokenKind::Literal) {
                refuse(file_, token.where, "a literal is out of place here; only VALUE takes one");
            }
            parse_clause(entry, token);
        }
    }

    void skip_to_period(const Token& level) {
        while (!at_end() && tokens_[i_].kind != TokenKind::Period) {
            ++i_;
        }
        if (at_end()) {
            refuse(file_, level.where,
                   "this level-" + level.text + " entry is not ended by a full stop");
        }
        ++i_;
    }

    void parse_clause(Entry& entry, const Token& token) {
        const std::string& word = token.text;
        if (word == "PIC" || word == "PICTURE") {
            once(entry.has_picture, token);
            take("IS");
            const Token& picture = next_word(entry, token.where, word + " needs a picture string");
            entry.has_picture = true;
            entry.picture = picture.text;
            entry.picture_at = picture.where;
        } else if (word == "USAGE") {
            take("IS");
            const Token& usage = next_word(entry, token.where, "USAGE needs a usage");
            set_usage(entry, usage);
        } else if (usage_named(word) != nullptr || refused_usage_named(word) != nullptr) {
            set_usage(entry, token);
        } else if (word == "SIGN") {
            take("IS");
            if (!next_is("LEADING") && !next_is("TRAILING")) {
                refuse(file_, token.where, "SIGN needs LEADING or TRAILING");
            }
            parse_sign(entry, next(entry));
        } else if (word == "LEADING" || word == "TRAILING") {
            parse_sign(entry, token);
        } else if (word == "OCCURS") {
            once(entry.has_occurs, token);
            parse_occurs(entry, token);
        } else if (word == "REDEFINES") {
            once(entry.has_redefines, token);
            entry.has_redefines = true;
            entry.redefines_at = token.where;
            entry.redefines =
                next_name(entry, token.where, "REDEFINES needs the name it redefines");
        } else if (word == "VALUE" || word == "VALUES") {
            skip_value(token);
        } else if (word == "JUSTIFIED" || word == "JUST") {
            take("RIGHT");
            entry.justified = true;
            entry.justified_at = token.where;
        } else if (word == "EXTERNAL" || word == "GLOBAL") {
            // how a program shares the record; no byte changes
        } else if (word == "IS" && (next_is("EXTERNAL") || next_is("GLOBAL"))) {
            ++i_;
        } else if (word == "SYNC" || word == "SYNCHRONIZED") {
            refuse(file_, token.where,
                   word +
                       " is not supported: it aligns binary items with slack bytes that this "
                       "reader does not lay out; remove it if the data has none");
        } else if (word == "BLANK") {
            take("WHEN");
            if (!take("ZERO") && !take("ZEROS") && !take("ZEROES")) {
                refuse(file_, token.where, "BLANK needs WHEN ZERO");
            }
            once(entry.blank_when_zero, token);
            entry.blank_when_zero = true;
            entry.blank_at = token.where;
        } else if (word == "RENAMES") {
            refuse(file_, token.where, "RENAMES belongs in a level-66 entry");
        } else if (all_digits(word)) {
            refuse(file_, token.where,
                   "the entry for " + entry.name + " is not ended by a full stop before level " +
                       word);
        } else {
            refuse(file_, token.where,
                   "'" + word +
                       "' is not a clause this reader knows; expected PIC, USAGE, OCCURS, "
                       "REDEFINES, SIGN, VALUE or a full stop");
        }
    }

    void set_usage(Entry& entry, const Token& token) {
        if (const RefusedUsage* refused = refused_usage_named(token.text)) {
            refuse(file_, token.where,
                   token.text + " " + std::string(refused->why) + "; " + kSupportedUsages);
        }
        const UsageWord* usage = usage_named(token.text);
        if (usage == nullptr) {
            refuse(file_, token.where, "'" + token.text + "' is not a usage; " + kSupportedUsages);
        }
        if (entry.usage != Usage::NotGiven) {
            refuse(file_, token.where, "USAGE is given twice in this entry");
        }
        entry.usage = usage->usage;
        entry.usage_word = token.text;
        entry.usage_at = token.where;
    }

    void parse_sign(Entry& entry, const Token& position) {
        if (entry.has_sign) {
            refuse(file_, position.where, "SIGN is given twice in this entry");
        }
        entry.has_sign = true;
        entry.sign_leading = position.text == "LEADING";
        entry.sign_at = position.where;
        if (take("SEPARATE")) {
            entry.sign_separate = true;
            take("CHARACTER");
        }
    }

    void parse_occurs(Entry& entry, const Token& token) {
        entry.has_occurs = true;
        entry.occurs_at = token.where;
        const std::uint32_t first = next_count(entry, token.where);
        bool range = false;
        std::uint32_t last = first;
        if (take("TO")) {
            range = true;
            last = next_count(entry, token.where);
        }
        take("TIMES");
        for (;;) {
            if (next_is("DEPENDING")) {
                const Token& depending = next(entry);
                if (!entry.depending_on.empty()) {
                    refuse(file_, depending.where, "DEPENDING ON is given twice");
                }
                take("ON");
                entry.depending_at = depending.where;
                entry.depending_on.push_back(
                    next_name(entry, depending.where, "DEPENDING ON needs the counter's name"));
                while (take("OF") || take("IN")) {
                    entry.depending_on.push_back(
                        next_name(entry, depending.where, "OF needs a group's name"));
                }
            } else if (take("ASCENDING") || take("DESCENDING")) {
                take("KEY");
                take("IS");
                skip_names();
            } else if (take("INDEXED")) {
                take("BY");
                skip_names();
            } else {
                break;
            }
        }
        const bool depending = !entry.depending_on.empty();
        if (range && !depending) {
            refuse(file_, token.where,
                   "OCCURS m TO n needs DEPENDING ON the item that counts the occurrences");
        }
        if (last == 0) {
            refuse(file_, token.where, "a table needs at least one occurrence");
        }
        // OCCURS n DEPENDING ON: host compilers take 1 as the smallest count.
        const std::uint32_t smallest = depending && !range ? 1 : first;
        if (smallest > last) {
            refuse(file_, token.where,
                   "OCCURS " + std::to_string(first) + " TO " + std::to_string(last) +
                       ": the smallest count exceeds the largest");
        }
        entry.occurs_min = smallest;
        entry.occurs_max = last;
    }

    // Key and index names (possibly qualified), which lay out nothing.
    void skip_names() {
        while (!at_end() && tokens_[i_].kind == TokenKind::Word &&
               !is_clause_word(tokens_[i_].text)) {
            ++i_;
        }
    }

    // VALUE is read past, strictly: a misspelt clause after it must be
    // refused, not swallowed as a value. A data item has one value (lists
    // belong to the level-88 entries, which are skipped whole); literals
    // may be joined with &.
    void skip_value(const Token& clause) {
        take("IS");
        take("ARE");
        take("ALL");
        bool literal = false;
        if (!at_end() && tokens_[i_].kind == TokenKind::Literal) {
            literal = true;
        } else if (at_end() || tokens_[i_].kind != TokenKind::Word ||
                   (!is_number(tokens_[i_].text) &&
                    !listed(kFigurativeConstants, tokens_[i_].text))) {
            refuse(file_, at_end() ? clause.where : tokens_[i_].where,
                   clause.text + " needs a literal or a figurative constant");
        }
        ++i_;
        while (literal && take("&")) {
            if (at_end() || tokens_[i_].kind != TokenKind::Literal) {
                refuse(file_, tokens_[i_ - 1].where, "& needs a literal after it");
            }
            ++i_;
        }
    }

    const std::vector<Token>& tokens_;
    const std::string& file_;
    std::size_t i_ = 0;
};

}  // namespace

std::vector<Entry> parse_entries(const std::vector<Token>& tokens, const std::string& file) {
    return EntryParser(tokens, file).run();
}

}  // namespace zuldt::copybook
