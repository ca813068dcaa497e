// SPDX-License-Identifier: MIT
#include "copybook/copybook_tokens.h"

#include <cstddef>

#include "copybook/copybook_words.h"

namespace zuldt::copybook {

namespace {

bool is_quote(char c) { return c == '"' || c == '\''; }

bool ends_here(const std::string& text, std::size_t i) {
    return i >= text.size() || text[i] == ' ';
}

// A comma, semicolon or full stop followed by a blank separates; inside a
// word ("9.99", "1,5") it does not.
bool is_separator_at(const std::string& text, std::size_t i) {
    const char c = text[i];
    return c == ' ' || ((c == ',' || c == ';') && ends_here(text, i + 1));
}

bool is_period_at(const std::string& text, std::size_t i) {
    return text[i] == '.' && ends_here(text, i + 1);
}

bool is_comment_at(const std::string& text, std::size_t i) { return text.compare(i, 2, "*>") == 0; }

// X"C1", N'..', Z"...": a short prefix glued to a literal belongs to it.
bool is_literal_prefix(const std::string& word) {
    if (word.empty() || word.size() > 2) {
        return false;
    }
    for (const char c : word) {
        if (!is_letter(c)) {
            return false;
        }
    }
    return true;
}

class Tokenizer {
public:
    explicit Tokenizer(const std::string& file) : file_(file) {}

    std::vector<Token> run(const std::vector<CodeLine>& lines) {
        for (const CodeLine& line : lines) {
            take_line(line);
        }
        if (open_) {
            refuse(file_, literal_.where, "this literal is not closed");
        }
        return std::move(tokens_);
    }

private:
    Place at(const CodeLine& line, std::size_t i) const {
        return Place{line.line, line.column + static_cast<std::uint32_t>(i)};
    }

    void take_line(const CodeLine& line) {
        const std::string& text = line.text;
        std::size_t i = 0;
        if (line.continuation) {
            const Place indicator{line.line, line.column - 1};
            if (!open_) {
                refuse(file_, indicator,
                       "a continuation line ('-' in column 7) must continue a literal; join the "
                       "continued word into one line");
            }
            i = text.find_first_not_of(' ');
            if (i == std::string::npos || text[i] != quote_) {
                refuse(file_, indicator,
                       "the continuation of a literal must begin with a quotation mark");
            }
            i = scan_literal(line, i + 1);
        } else if (open_) {
            refuse(file_, literal_.where, "this literal is not closed");
        }
        while (i < text.size()) {
            if (is_separator_at(text, i)) {
                ++i;
            } else if (is_comment_at(text, i)) {
                break;
            } else if (is_period_at(text, i)) {
                tokens_.push_back(Token{TokenKind::Period, ".", at(line, i)});
                ++i;
            } else if (is_quote(text[i])) {
                i = start_literal(line, i, i);
            } else {
                i = take_word(line, i);
            }
        }
    }

    std::size_t take_word(const CodeLine& line, std::size_t begin) {
        const std::string& text = line.text;
        std::size_t i = begin;
        while (i < text.size() && !is_separator_at(text, i) && !is_period_at(text, i) &&
               !is_quote(text[i])) {
            ++i;
        }
        std::string word = ascii_upper(std::string_view(text).substr(begin, i - begin));
        if (i < text.size() && is_quote(text[i]) && is_literal_prefix(word)) {
            return start_literal(line, begin, i);
        }
        tokens_.push_back(Token{TokenKind::Word, std::move(word), at(line, begin)});
        return i;
    }

    std::size_t start_literal(const CodeLine& line, std::size_t begin, std::size_t quote) {
        open_ = true;
        quote_ = line.text[quote];
        literal_ = Token{TokenKind::Literal, std::string(), at(line, begin)};
        return scan_literal(line, quote + 1);
    }

    // A doubled quotation mark stands for one. A fixed-format literal may
    // run to column 72 and go on in a continuation line.
    std::size_t scan_literal(const CodeLine& line, std::size_t i) {
        const std::string& text = line.text;
        while (i < text.size()) {
            if (text[i] == quote_) {
                if (i + 1 < text.size() && text[i + 1] == quote_) {
                    i += 2;
                    continue;
                }
                open_ = false;
                tokens_.push_back(std::move(literal_));
                return i + 1;
            }
            ++i;
        }
        if (!line.fixed_form) {
            refuse(file_, literal_.where, "this literal is not closed on its line");
        }
        return i;
    }

    const std::string& file_;
    std::vector<Token> tokens_;
    bool open_ = false;
    char quote_ = '"';
    Token literal_;
};

}  // namespace

std::vector<Token> tokenize(const std::vector<CodeLine>& lines, const std::string& file) {
    return Tokenizer(file).run(lines);
}

}  // namespace zuldt::copybook
