#include "csv_reader.h"

#include "command_error.h"

namespace zuldt::cli {
namespace {

// Appends the bytes ahead up to the first of `a`, `b` or `c` and takes
// them; returns that byte, taken too, or -1 at the end. Cells are read a
// run at a time: a byte at a time through get() cost more than encoding.
int take_run(ByteSource& source, std::string& text, char a, char b, char c) {
    for (;;) {
        const std::string_view ahead = source.ahead();
        if (ahead.empty()) {
            return -1;
        }
        std::size_t k = 0;
        while (k < ahead.size() && ahead[k] != a && ahead[k] != b && ahead[k] != c) {
            ++k;
        }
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

bool CsvReader::next_row(CsvRow& row) {
    row.text.clear();
    row.cells.clear();
    row.line = line_;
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
                fail(line_, "a quote inside unquoted cell " + std::to_string(cell_number) +
                                "; quote the whole cell and double the quotes inside it");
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
        if (c == '\n') {
            ++line_;
        }
        return true;
    }
}

}  // namespace zuldt::cli
