// SPDX-License-Identifier: MIT
// The words, literals and full stops of a copybook's code lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "copybook/copybook_place.h"
#include "copybook/copybook_source.h"

namespace zuldt::copybook {

enum class TokenKind : std::uint8_t {
    Word,     // anything between separators; upper-cased
    Literal,  // "..." or '...', with any prefix such as X; its text is not kept
    Period,   // the full stop that ends an entry
};

struct Token {
    TokenKind kind = TokenKind::Word;
    std::string text;
    Place where;
};

// Throws LayoutError for a literal that is not closed or a continuation
// line that continues none.
std::vector<Token> tokenize(const std::vector<CodeLine>& lines, const std::string& file);

}  // namespace zuldt::copybook
