// SPDX-License-Identifier: MIT
#include "csv_jsonl_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zuldt::cli {
namespace {

// Values are short and of every length, which a call to memcpy per value
// pays dearly for: two overlapping loads and stores cover 4 to 16 bytes,
// and nothing outside the value is read or written.
inline char* copy_value(char* out, const char* value, std::size_t size) {
    if (size > 16) {
        std::memcpy(out, value, size);
    } else if (size >= 8) {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        std::memcpy(&head, value, 8);
        std::memcpy(&tail, value + size - 8, 8);
        std::memcpy(out, &head, 8);
        std::memcpy(out + size - 8, &tail, 8);
    } else if (size >= 4) {
        std::uint32_t head = 0;
        std::uint32_t tail = 0;
        std::memcpy(&head, value, 4);
        std::memcpy(&tail, value + size - 4, 4);
        std::memcpy(out, &head, 4);
        std::memcpy(out + size - 4, &tail, 4);
    } else if (size != 0) {
        out[0] = value[0];
        out[size / 2] = value[size / 2];
        out[size - 1] = value[size - 1];
    }
    return out + size;
}

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// Whether any byte of `word` is `byte`: exact, not a guess.
inline bool has_byte(std::uint64_t word, unsigned char byte) {
    const std::uint64_t x = word ^ (kOnes * byte);
    return ((x - kOnes) & ~x & kHighs) != 0;
}

// Whether a cell needs quotes (a comma, a quote, CR or LF), eight bytes at a time.
inline bool needs_quotes(const char* cell, std::size_t size) {
    std::size_t i = 0;
    for (; size - i >= 8; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, cell + i, 8);
        if (has_byte(word, ',') || has_byte(word, '"') || has_byte(word, '\r') ||
            has_byte(word, '\n')) {
            return true;
        }
    }
    for (; i < size; ++i) {
        const char c = cell[i];
        if (c == ',' || c == '"' || c == '\r' || c == '\n') {
            return true;
        }
    }
    return false;
}

[[gnu::noinline]] char* write_quoted(char* out, const char* cell, std::size_t size) {
    *out++ = '"';
    for (std::size_t i = 0; i < size; ++i) {
        if (cell[i] == '"') {
            *out++ = '"';
        }
        *out++ = cell[i];
    }
    *out++ = '"';
    return out;
}

void write_csv_row(const RecordTextFormat& format, const DecodedRecord& record, TextBuffer& out) {
    const std::size_t count = record.values.size();
    // Quoted, a cell takes twice its text and two quotes; a comma or the LF
    // follows each.
    char* write = out.room(2 * record.text.size() + 3 * count + 1);
    const char* const text = record.text.data();
    for (std::size_t i = 0; i < count; ++i) {
        const DecodedValue& v = record.values[i];
        if (v.state == ValueState::Present) {
            const char* value = text + v.begin;
            // A plain decimal never needs quotes.
            if (format.numeric[i] == 0 && needs_quotes(value, v.size)) {
                write = write_quoted(write, value, v.size);
            } else {
                write = copy_value(write, value, v.size);
            }
        }
        *write++ = ',';
    }
    if (count != 0) {
        --write;
    }
    *write++ = '\n';
    out.keep(write);
}

}  // namespace

bool is_numeric(FieldKind kind) {
    return kind == FieldKind::Zoned || kind == FieldKind::Packed || kind == FieldKind::Binary;
}

RecordTextFormat make_record_text_format(const Layout& layout, TextFormat format,
                                         bool numbers_as_strings) {
    RecordTextFormat result;
    result.format = format;
    result.numbers_as_strings = numbers_as_strings;
    result.json_keys.reserve(layout.columns.size());
    result.numeric.reserve(layout.columns.size());
    for (const Column& column : layout.columns) {
        std::string key = result.json_keys.empty() ? "" : ",";
        append_json_string(key, column.name);
        key.push_back(':');
        result.json_keys.push_back(std::move(key));
        result.numeric.push_back(is_numeric(layout.items[column.item].kind) ? 1 : 0);
    }
    return result;
}

void append_header(const Layout& layout, const RecordTextFormat& format, std::string& out) {
    if (format.format != TextFormat::Csv) {
        return;
    }
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
        if (i != 0) {
            out.push_back(',');
        }
        append_csv_cell(out, layout.columns[i].name);
    }
    out.push_back('\n');
}

void append_record_text(const RecordTextFormat& format, const DecodedRecord& record,
                        std::string& out) {
    const std::size_t count = record.values.size();
    if (format.format == TextFormat::Csv) {
        for (std::size_t i = 0; i < count; ++i) {
            if (i != 0) {
                out.push_back(',');
            }
            if (record.values[i].state != ValueState::Present) {
                continue;
            }
            // A plain decimal never needs quotes.
            if (format.numeric[i] != 0) {
                out.append(record.value(i));
            } else {
                append_csv_cell(out, record.value(i));
            }
        }
        out.push_back('\n');
        return;
    }
    out.push_back('{');
    bool first = true;
    for (std::size_t i = 0; i < count; ++i) {
        if (record.values[i].state == ValueState::OtherSegment) {
            // Another segment's field: the record has no such key.
            continue;
        }
        // Every key but the first is written after its comma.
        out.append(first && i != 0 ? std::string_view(format.json_keys[i]).substr(1)
                                   : std::string_view(format.json_keys[i]));
        first = false;
        if (record.values[i].state != ValueState::Present) {
            out.append("null");
        } else if (format.numeric[i] != 0 && !format.numbers_as_strings) {
            // The codec writes plain decimals ("-12.50", "0.5"), which are JSON numbers.
            out.append(record.value(i));
        } else {
            append_json_string(out, record.value(i));
        }
    }
    out.append("}\n");
}

void write_record_text(const RecordTextFormat& format, const DecodedRecord& record,
                       std::string& scratch, TextBuffer& out) {
    if (format.format == TextFormat::Csv) {
        write_csv_row(format, record, out);
        return;
    }
    scratch.clear();
    append_record_text(format, record, scratch);
    out.keep(std::copy(scratch.begin(), scratch.end(), out.room(scratch.size())));
}

}  // namespace zuldt::cli
