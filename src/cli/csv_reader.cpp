// SPDX-License-Identifier: MIT
#include "csv_reader.h"

#include <cstdint>
#include <cstring>

#include "command_error.h"

namespace zuldt::cli {
namespace {

// Where the first of `a`, `b` or `c` lies in `text`, or its size. Eight
// bytes a test where the machine lets us: a word's lowest flagged byte is
// exact, whatever the borrow flags above it.
std::size_t find_any(std::string_view text, char a, char b, char c) {
    std::size_t k = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    const auto zero_bytes = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    const std::uint64_t wa = kOnes * static_cast<unsigned char>(a);
    const std::uint64_t wb = kOnes * static_cast<unsigned char>(b);
    const std::uint64_t wc = kOnes * static_cast<unsigned char>(c);
    for (; text.size() - k >= 8; k += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + k, sizeof word);
        const std::uint64_t found =
            zero_bytes(word ^ wa) | zero_bytes(word ^ wb) | zero_bytes(word ^ wc);
        if (found != 0) {
            return k + static_cast<std::size_t>(__builtin_ctzll(found) >> 3U);
        }
    }
#endif
    while (k < text.size() && text[k] != a && text[k] != b && text[k] != c) {
        ++k;
    }
    return k;
}

// Appends the bytes ahead up to the first of `a`, `b` or `c` and takes
// them; returns that byte, taken too, or -1 at the end. Cells are read a
// run at a time: a byte at a time through get() cost more than encoding.
int take_run(ByteSource& source, std::string& text, char a, char b, char c) {
    for (;;) {
        const std::string_view ahead = source.ahead();
        if (ahead.empty()) {
            return -1;
        }
        const std::size_t k = find_any(ahead, a, b, c);
        text.append(ahead.data(), k);
        if (k < ahead.size()) {
            source.take(k + 1);
            return static_cast<unsigned char>(ahead[k]);
        }
        source.take(k);
    }
}

}  // namespace

void CsvReader::fail(std::uint64_t line, const std::string& what) const {
    throw CommandError(exit_refused, source_.name() + ":" + std::to_string(line) + ": " + what);
}

void CsvReader::check_row_size(const CsvRow& row, std::uint64_t row_start) const {
    if (source_.offset() - row_start > longest_row_) {
        fail(row.line, "the row is longer than " + std::to_string(longest_row_) +
                           " bytes, more than any record of the layout needs; reading stopped "
                           "there");
    }
}

bool CsvReader::next_row(CsvRow& row) {
    row.text.clear();
    row.cells.clear();
    row.line = line_;
    const std::uint64_t row_start = source_.offset();
    // One byte past the bound, so that a row of exactly the bound passes.
    source_.fence_at(longest_row_ < UINT64_MAX - row_start ? row_start + longest_row_ + 1
                                                           : UINT64_MAX);
    int c = source_.get();
    if (c < 0) {
        return false;
    }
    for (;;) {
        CsvCell cell;
        cell.begin = row.text.size();
        const std::size_t cell_number = row.cells.size() + 1;
        if (c == '"') {
            cell.quoted = true;
            const std::uint64_t opened = line_;
            for (;;) {
                c = take_run(source_, row.text, '"', '\n', '"');
                if (c < 0) {
                    check_row_size(row, row_start);
                    fail(opened, "cell " + std::to_string(cell_number) +
                                     " opens a quote that never closes; close it, or double a "
                                     "quote meant as text");
                }
                if (c == '"') {
                    c = source_.get();
                    if (c != '"') {
                        break;
                    }
                } else {
                    ++line_;
                }
                row.text.push_back(static_cast<char>(c));
            }
            if (c == '\r') {
                c = source_.get();
                if (c != '\n' && c >= 0) {
                    fail(line_,
                         "a CR not followed by LF after cell " + std::to_string(cell_number));
                }
            }
            if (c != ',' && c != '\n' && c >= 0) {
                fail(line_, "text after the closing quote of cell " + std::to_string(cell_number) +
                                "; quote the whole cell and double the quotes inside it");
            }
        } else {
            if (c >= 0 && c != ',' && c != '\n' && c != '"') {
                row.text.push_back(static_cast<char>(c));
                c = take_run(source_, row.text, ',', '\n', '"');
            }
            if (c == '"') {
                // A JSON object read as CSV fails here first: '{"KEY":...'.
                const bool json_like = row.text.size() > cell.begin && row.text[cell.begin] == '{';
                fail(line_, "a quote inside unquoted cell " + std::to_string(cell_number) +
                                (json_like ? "; for JSON lines give --format jsonl"
                                           : "; quote the whole cell and double the quotes "
                                             "inside it"));
            }
            if (c != ',' && row.text.size() > cell.begin && row.text.back() == '\r') {
                row.text.pop_back();
            }
        }
        cell.size = row.text.size() - cell.begin;
        row.cells.push_back(cell);
        if (c == ',') {
            c = source_.get();
            continue;
        }
        check_row_size(row, row_start);
        if (c == '\n') {
            ++line_;
        }
        return true;
    }
}

}  // namespace zuldt::cli
