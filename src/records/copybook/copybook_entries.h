// SPDX-License-Identifier: MIT
// The data description entries of a copybook, clause by clause, before
// they are put into a hierarchy. Level-66 and level-88 entries are left
// out: they describe no bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "copybook/copybook_place.h"
#include "copybook/copybook_tokens.h"

namespace zuldt::copybook {

enum class Usage : std::uint8_t {
    NotGiven,
    Display,
    Packed,
    Binary,
    NativeBinary,  // COMP-5
    National,      // UTF-16 text (PIC N) or national decimal (PIC 9)
    ShortFloat,    // COMP-1
    LongFloat,     // COMP-2
};

// Each clause's place is kept for the refusal that may name it later.
struct Entry {
    std::string name;        // upper-cased; "FILLER" when none is given
    std::string picture;     // as written
    std::string usage_word;  // as written, for messages
    std::string redefines;
    std::vector<std::string> depending_on;  // a name and its qualifiers, innermost first

    Place where;
    Place picture_at;
    Place usage_at;
    Place sign_at;
    Place occurs_at;
    Place depending_at;
    Place redefines_at;
    Place justified_at;
    Place blank_at;

    std::uint32_t occurs_min = 1;
    std::uint32_t occurs_max = 1;

    std::uint8_t level = 0;  // 77 is read as 1
    Usage usage = Usage::NotGiven;
    bool filler = false;
    bool has_picture = false;
    bool has_sign = false;
    bool sign_leading = false;
    bool sign_separate = false;
    bool has_occurs = false;
    bool has_redefines = false;
    bool justified = false;
    bool blank_when_zero = false;
};

// Throws LayoutError for anything outside the subset this reader lays out.
std::vector<Entry> parse_entries(const std::vector<Token>& tokens, const std::string& file);

}  // namespace zuldt::copybook
