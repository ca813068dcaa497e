// SPDX-License-Identifier: MIT
#include "copybook/copybook_source.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "copybook/copybook_place.h"
#include "copybook/copybook_words.h"

namespace zuldt::copybook {

namespace {

constexpr std::size_t kTabStop = 8;
constexpr std::size_t kSequenceArea = 6;  // columns 1-6
constexpr std::size_t kIndicator = 6;     // column 7, from 0
constexpr std::size_t kFixedEnd = 72;     // columns 73 on are identification

// A fuzzer's single line of a million tabs must not become eight million
// columns numbered past uint32: lines are cut there, far past any real one.
constexpr std::size_t kLongestLine = std::size_t{1} << 24;

std::string expand_tabs(std::string_view raw) {
    std::string line;
    line.reserve(raw.size());
    for (const char c : raw) {
        if (line.size() >= kLongestLine) {
            break;
        }
        if (c == '\t') {
            line.append(kTabStop - line.size() % kTabStop, ' ');
        } else {
            line += c;
        }
    }
    return line;
}

std::size_t first_non_blank(const std::string& line) {
    const std::size_t at = line.find_first_not_of(' ');
    return at == std::string::npos ? line.size() : at;
}

bool is_blank(const std::string& line) { return first_non_blank(line) == line.size(); }

// Where a ">>" directive begins: first on its line or, in fixed format,
// first in the code area after a sequence number. npos for none.
std::size_t directive_at(const std::string& line, bool fixed) {
    std::size_t at = first_non_blank(line);
    if (line.compare(at, 2, ">>") == 0) {
        return at;
    }
    if (fixed && line.size() > kIndicator + 1) {
        at = line.find_first_not_of(' ', kIndicator + 1);
        if (at != std::string::npos && line.compare(at, 2, ">>") == 0) {
            return at;
        }
    }
    return std::string::npos;
}

// Column 7 must be an indicator and columns 1-6 blank or one sequence
// number from column 1: a free-format line such as "  05 A PIC X." has
// column 7 blank too, but two words in columns 1-6.
bool could_be_fixed(const std::string& line) {
    if (is_blank(line)) {
        return true;
    }
    if (line.size() > kIndicator) {
        const char indicator = line[kIndicator];
        if (indicator != ' ' && indicator != '*' && indicator != '-' && indicator != '/' &&
            indicator != 'D' && indicator != 'd') {
            return false;
        }
    }
    const std::string sequence = line.substr(0, kSequenceArea);
    if (is_blank(sequence)) {
        return true;
    }
    if (sequence[0] == ' ' || sequence.compare(0, 2, "*>") == 0) {
        return false;
    }
    const std::size_t gap = sequence.find(' ');
    return gap == std::string::npos || is_blank(sequence.substr(gap));
}

// ">>SOURCE [FORMAT] [IS] FREE|FIXED": whether the lines after it are free.
bool free_after_directive(const std::string& line, std::size_t begin, Place at,
                          const std::string& file) {
    std::vector<std::string> words;
    std::size_t i = begin + 2;
    while (i < line.size()) {
        i = line.find_first_not_of(' ', i);
        if (i == std::string::npos) {
            break;
        }
        const std::size_t end = std::min(line.find(' ', i), line.size());
        words.push_back(ascii_upper(line.substr(i, end - i)));
        i = end;
    }
    std::size_t w = 0;
    if (w < words.size() && words[w] == "SOURCE") {
        ++w;
        if (w < words.size() && words[w] == "FORMAT") {
            ++w;
        }
        if (w < words.size() && words[w] == "IS") {
            ++w;
        }
        if (w + 1 == words.size() && (words[w] == "FREE" || words[w] == "FIXED")) {
            return words[w] == "FREE";
        }
    }
    refuse(file, at,
           "the directive '" + line.substr(begin) +
               "' is not supported; only >>SOURCE FORMAT FREE and >>SOURCE FORMAT FIXED are");
}

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view raw = text.substr(begin, end - begin);
        if (!raw.empty() && raw.back() == '\r') {
            raw.remove_suffix(1);
        }
        lines.push_back(expand_tabs(raw));
        begin = end + 1;
    }
    return lines;
}

std::uint32_t column_number(std::size_t index) { return static_cast<std::uint32_t>(index + 1); }

}  // namespace

std::uint32_t line_count(std::string_view text) {
    const auto breaks = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    const std::size_t lines = breaks + (text.empty() || text.back() == '\n' ? 0 : 1);
    return static_cast<std::uint32_t>(
        std::min<std::size_t>(lines, std::numeric_limits<std::uint32_t>::max()));
}

std::vector<CodeLine> code_lines(std::string_view text, const std::string& file) {
    const std::vector<std::string> lines = split_lines(text);
    if (lines.size() >= std::numeric_limits<std::uint32_t>::max()) {
        refuse(file, Place{1, 1}, "the copybook has too many lines");
    }

    // The text decides the format up to the first directive; each
    // directive decides it for the lines after it.
    bool fixed = true;
    for (const std::string& line : lines) {
        if (directive_at(line, true) != std::string::npos) {
            break;
        }
        if (!could_be_fixed(line)) {
            fixed = false;
            break;
        }
    }

    std::vector<CodeLine> code;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        const auto number = static_cast<std::uint32_t>(n + 1);
        const std::size_t directive = directive_at(line, fixed);
        if (directive != std::string::npos) {
            fixed = !free_after_directive(line, directive, Place{number, column_number(directive)},
                                          file);
            continue;
        }
        CodeLine out;
        out.line = number;
        out.fixed_form = fixed;
        if (fixed) {
            if (line.size() <= kIndicator + 1) {
                continue;
            }
            const char indicator = line[kIndicator];
            if (indicator == '*' || indicator == '/' || indicator == 'D' || indicator == 'd') {
                continue;  // debugging lines are comments to us: they describe no data
            }
            out.continuation = indicator == '-';
            out.column = column_number(kIndicator + 1);
            out.text = line.substr(kIndicator + 1, kFixedEnd - (kIndicator + 1));
        } else {
            out.column = 1;
            out.text = line;
        }
        if (!out.continuation && is_blank(out.text)) {
            continue;
        }
        code.push_back(std::move(out));
    }
    return code;
}

}  // namespace zuldt::copybook
