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

bool is_indicator(const std::string& line) {
    if (line.size() <= kIndicator) {
        return true;
    }
    const char c = line[kIndicator];
    const bool debugging =
        (c == 'D' || c == 'd') && (line.size() == kIndicator + 1 || line[kIndicator + 1] == ' ');
    return c == ' ' || c == '*' || c == '/' || c == '-' || debugging;
}

// What one line says of the format, first line first.
struct LineVerdict {
    enum Kind : std::uint8_t {
        Either,       // blank, or as good in either format
        FixedMark,    // a sequence number, or an indicator other than blank
        CodeAtSeven,  // fixed only if code may begin in column 7
        NotFixed,     // columns 1-6 hold code
    } kind = Either;
    std::string why;  // what the line shows, as a message quotes it
};

// Columns 1-6 must be blank or one sequence number from column 1: a
// free-format line such as "  05 A PIC X." has column 7 blank too, but two
// words in columns 1-6.
LineVerdict judge_line(const std::string& line) {
    if (is_blank(line)) {
        return {};
    }
    const std::string sequence = line.substr(0, kSequenceArea);
    if (!is_blank(sequence)) {
        const std::size_t from = first_non_blank(sequence);
        const std::string shown = sequence.substr(from, sequence.find_last_not_of(' ') + 1 - from);
        if (sequence.compare(0, 2, "*>") == 0) {
            return {LineVerdict::NotFixed, "'*>' in column 1"};
        }
        const std::size_t gap = sequence.find(' ');
        if (sequence[0] == ' ' || (gap != std::string::npos && !is_blank(sequence.substr(gap)))) {
            return {LineVerdict::NotFixed, "'" + shown + "' in columns 1-6, no sequence number"};
        }
    }
    if (!is_indicator(line)) {
        return {LineVerdict::CodeAtSeven, "code from column 7"};
    }
    if (!is_blank(sequence)) {
        return {LineVerdict::FixedMark, "a sequence number in columns 1-6"};
    }
    if (line.size() > kIndicator && line[kIndicator] != ' ') {
        return {LineVerdict::FixedMark, "'" + std::string(1, line[kIndicator]) + "' in column 7"};
    }
    return {};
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

namespace {

struct FormatChoice {
    bool fixed = true;
    std::string why;  // "as line 3 told: '*' in column 7"
    std::uint32_t until = 0;
};

// The text decides the format up to the first directive: fixed when no
// line holds code in columns 1-6. Code from column 7, as copybooks whose
// indicator column holds code where it holds no comment mark are written,
// is fixed only where a comment mark or a sequence number says so: a free
// copybook indented six blanks would otherwise lose what it has past
// column 72.
FormatChoice choose_format(const std::vector<std::string>& lines) {
    FormatChoice choice;
    choice.until = static_cast<std::uint32_t>(lines.size() + 1);
    std::uint32_t mark = 0;
    std::uint32_t seven = 0;
    std::uint32_t first = 0;
    std::string mark_why;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const auto number = static_cast<std::uint32_t>(n + 1);
        if (directive_at(lines[n], true) != std::string::npos) {
            choice.until = number;
            break;
        }
        const LineVerdict verdict = judge_line(lines[n]);
        if (verdict.kind == LineVerdict::NotFixed) {
            choice.fixed = false;
            choice.why = "as line " + std::to_string(number) + " told: " + verdict.why;
            return choice;
        }
        if (first == 0 && !is_blank(lines[n])) {
            first = number;
        }
        if (verdict.kind == LineVerdict::FixedMark && mark == 0) {
            mark = number;
            mark_why = verdict.why;
        }
        if (verdict.kind == LineVerdict::CodeAtSeven && seven == 0) {
            seven = number;
        }
    }
    if (mark != 0) {
        choice.why = "as line " + std::to_string(mark) + " told: " + mark_why;
    } else if (seven != 0) {
        choice.fixed = false;
        choice.why = "as line " + std::to_string(seven) +
                     " told: code from column 7, and no comment mark in column 7 or sequence "
                     "number says fixed";
    } else if (first != 0) {
        choice.why = "as line " + std::to_string(first) + " told: columns 1-7 blank";
    } else {
        choice.why = "as the text holds no code";
    }
    return choice;
}

}  // namespace

SourceLines code_lines(std::string_view text, const std::string& file, CopybookFormat format) {
    const std::vector<std::string> lines = split_lines(text);
    if (lines.size() >= std::numeric_limits<std::uint32_t>::max()) {
        refuse(file, Place{1, 1}, "the copybook has too many lines");
    }

    SourceLines source;
    bool fixed = format != CopybookFormat::Free;
    if (format == CopybookFormat::Auto) {
        const FormatChoice choice = choose_format(lines);
        fixed = choice.fixed;
        source.choice = std::string("read as ") + (fixed ? "fixed" : "free") + " format, " +
                        choice.why + "; --copybook-format chooses";
        source.chosen_until = choice.until;
    }

    std::vector<CodeLine>& code = source.code;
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
            if (line.size() <= kIndicator) {
                continue;
            }
            const char indicator = line[kIndicator];
            const bool indicated = is_indicator(line);
            if (indicator == '*' || indicator == '/' ||
                (indicated && (indicator == 'D' || indicator == 'd'))) {
                continue;  // debugging lines are comments to us: they describe no data
            }
            // Where column 7 holds no indicator the code begins there.
            const std::size_t begin = indicated ? kIndicator + 1 : kIndicator;
            out.continuation = indicator == '-';
            out.column = column_number(begin);
            out.text = begin < line.size() ? line.substr(begin, kFixedEnd - begin) : std::string();
        } else {
            // A '*' or '/' in column 1 marks a comment line of a copybook
            // cut of its sequence area; no code begins with either.
            if (!line.empty() && (line[0] == '*' || line[0] == '/')) {
                continue;
            }
            out.column = 1;
            out.text = line;
        }
        if (!out.continuation && is_blank(out.text)) {
            continue;
        }
        code.push_back(std::move(out));
    }
    return source;
}

}  // namespace zuldt::copybook
