// SPDX-License-Identifier: MIT
#include "csv_jsonl_writer.h"

#include <algorithm>
#include <charconv>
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

// Inlined into each of its two callers: the plain row is the hot path.
[[gnu::always_inline]] inline void write_csv_row(const RecordTextFormat& format,
                                                 const DecodedRecord& record, TextBuffer& out) {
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

// One value in JSON: null when it is absent or refused.
void append_json_value(const RecordTextFormat& format, const DecodedRecord& record,
                       std::size_t column, std::string& out) {
    if (record.values[column].state != ValueState::Present) {
        out.append("null");
    } else if (format.numeric[column] != 0 && !format.numbers_as_strings) {
        out.append(record.value(column));
    } else {
        append_json_string(out, record.value(column));
    }
}

// A field's bytes in JSON: null where the record holds none of them.
void append_json_hex(const DecodedRecord& record, std::size_t column, std::string& out) {
    if (record.values[column].length == 0) {
        out.append("null");
        return;
    }
    out.push_back('"');
    append_value_hex(out, record, column);
    out.push_back('"');
}

void append_number(std::uint64_t number, std::string& out) {
    char digits[20];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, end.ptr);
}

void append_generated(const RecordTextFormat& format, GeneratedColumn column,
                      const RecordSpan& span, const DecodedRecord& record, std::string& out) {
    switch (column) {
        case GeneratedColumn::Record:
            append_number(span.number, out);
            return;
        case GeneratedColumn::Offset:
            append_number(span.offset, out);
            return;
        case GeneratedColumn::Length:
            append_number(span.length, out);
            return;
        case GeneratedColumn::File:
            out.append(format.format == TextFormat::Csv ? format.file_cell : format.file_json);
            return;
        case GeneratedColumn::Segment:
            if (format.format == TextFormat::Csv) {
                append_csv_cell(out, record.segment);
            } else {
                append_json_string(out, record.segment);
            }
            return;
    }
}

void append_planned_csv(const RecordTextFormat& format, const RecordSpan& span,
                        const DecodedRecord& record, std::string& out) {
    bool first = true;
    for (const OutputColumn& column : format.plan.columns) {
        if (!first) {
            out.push_back(',');
        }
        first = false;
        append_planned_cell(format, column, span, record, out);
    }
    out.push_back('\n');
}

void append_planned_json(const RecordTextFormat& format, const RecordSpan& span,
                         const DecodedRecord& record, std::string& out) {
    out.push_back('{');
    // The keys carry their commas: the first one written goes without.
    bool first = true;
    for (std::size_t i = 0; i < format.plan.columns.size(); ++i) {
        const OutputColumn& column = format.plan.columns[i];
        // Another segment alternative's fields are no keys of this record.
        if (column.kind != OutputKind::Generated &&
            record.values[column.column].state == ValueState::OtherSegment) {
            continue;
        }
        std::string_view key = format.plan_keys[i];
        if (first && !key.empty() && key[0] == ',') {
            key.remove_prefix(1);
        }
        out.append(key);
        first = false;
        switch (column.kind) {
            case OutputKind::Generated:
                append_generated(format, column.generated, span, record, out);
                break;
            case OutputKind::Hex:
                append_json_hex(record, column.column, out);
                break;
            case OutputKind::Value:
                append_json_value(format, record, column.column, out);
                break;
        }
    }
    out.append("}\n");
}

// A node the record does not hold: an element of an OCCURS DEPENDING ON
// table beyond its counter (every column it holds absent), or a part of a
// segment alternative other than the record's own.
bool absent(const JsonNode& node, const DecodedRecord& record) {
    if (node.may_be_absent && node.counter_column >= 0) {
        // The count read, where the record holds it; a sign (of -0) is no digit.
        const auto counter = static_cast<std::size_t>(node.counter_column);
        if (record.values[counter].state == ValueState::Present) {
            std::uint64_t count = 0;
            for (const char c : record.value(counter)) {
                if (c >= '0' && c <= '9') {
                    count = std::min<std::uint64_t>(count * 10 + static_cast<unsigned>(c - '0'),
                                                    std::uint64_t{1} << 40U);
                }
            }
            return count < node.occurrence;
        }
    }
    bool other_segment = false;
    for (std::uint32_t c = node.first_column; c < node.end_column; ++c) {
        const ValueState state = record.values[c].state;
        if (state == ValueState::OtherSegment) {
            other_segment = true;
        } else if (state != ValueState::Absent || !node.may_be_absent) {
            return false;
        }
    }
    return node.may_be_absent || other_segment;
}

// The nodes [begin, end) as the members of an object or the elements of an
// array, a comma between them.
void append_nodes(const RecordTextFormat& format, const DecodedRecord& record, std::uint32_t begin,
                  std::uint32_t end, bool first, std::string& out, std::size_t* children_at) {
    const std::vector<JsonNode>& nodes = format.plan.nested;
    for (std::uint32_t n = begin; n < end; n = nodes[n].end) {
        const JsonNode& node = nodes[n];
        if (absent(node, record)) {
            continue;
        }
        if (!first) {
            out.push_back(',');
        }
        first = false;
        out.append(format.node_keys[n]);
        switch (node.kind) {
            case JsonNode::Kind::Value:
                append_json_value(format, record, node.column, out);
                if (format.plan.hex_columns && !node.name.empty()) {
                    out.push_back(',');
                    out.append(format.hex_keys[n]);
                    append_json_hex(record, node.column, out);
                }
                break;
            case JsonNode::Kind::Object:
                out.push_back('{');
                append_nodes(format, record, n + 1, node.end, true, out, children_at);
                // The record's alternative holds its child segments' arrays.
                if (children_at != nullptr && node.item == record.alternative) {
                    *children_at = out.size();
                }
                out.push_back('}');
                break;
            case JsonNode::Kind::Array:
                out.push_back('[');
                append_nodes(format, record, n + 1, node.end, true, out, children_at);
                out.push_back(']');
                // An array of fields has its bytes in an array beside it.
                if (format.plan.hex_columns && n + 1 < node.end &&
                    nodes[n + 1].kind == JsonNode::Kind::Value) {
                    out.push_back(',');
                    out.append(format.hex_keys[n]);
                    out.push_back('[');
                    bool first_hex = true;
                    for (std::uint32_t e = n + 1; e < node.end; ++e) {
                        if (absent(nodes[e], record)) {
                            continue;
                        }
                        if (!first_hex) {
                            out.push_back(',');
                        }
                        first_hex = false;
                        append_json_hex(record, nodes[e].column, out);
                    }
                    out.push_back(']');
                }
                break;
        }
    }
}

void append_nested_json(const RecordTextFormat& format, const RecordSpan& span,
                        const DecodedRecord& record, std::string& out, std::size_t* children_at) {
    out.push_back('{');
    // The generated columns lead the plan's columns.
    std::size_t generated = 0;
    for (; generated < format.plan.generated.size(); ++generated) {
        out.append(format.plan_keys[generated]);
        append_generated(format, format.plan.generated[generated], span, record, out);
    }
    append_nodes(format, record, 0, static_cast<std::uint32_t>(format.plan.nested.size()),
                 generated == 0, out, children_at);
    out.append("}\n");
}

}  // namespace

bool is_numeric(FieldKind kind) {
    return kind == FieldKind::Zoned || kind == FieldKind::Packed || kind == FieldKind::Binary ||
           kind == FieldKind::Float || kind == FieldKind::Edited;
}

void append_planned_cell(const RecordTextFormat& format, const OutputColumn& column,
                         const RecordSpan& span, const DecodedRecord& record, std::string& out) {
    switch (column.kind) {
        case OutputKind::Generated:
            append_generated(format, column.generated, span, record, out);
            return;
        case OutputKind::Hex:
            append_value_hex(out, record, column.column);
            return;
        case OutputKind::Value:
            if (record.values[column.column].state != ValueState::Present) {
                return;
            }
            if (format.numeric[column.column] != 0) {
                out.append(record.value(column.column));
            } else {
                append_csv_cell(out, record.value(column.column));
            }
            return;
    }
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

RecordTextFormat make_record_text_format(const Layout& layout, TextFormat format,
                                         bool numbers_as_strings, OutputPlan plan,
                                         const std::string& input_name) {
    RecordTextFormat result = make_record_text_format(layout, format, numbers_as_strings);
    result.plain = plan.generated.empty() && !plan.hex_columns &&
                   (format == TextFormat::Csv || plan.json_shape == JsonShape::Flat);
    if (format == TextFormat::Csv) {
        plan.nested.clear();
    }
    for (const OutputColumn& column : plan.columns) {
        std::string key = result.plan_keys.empty() ? "" : ",";
        append_json_string(key, column.name);
        key.push_back(':');
        result.plan_keys.push_back(std::move(key));
    }
    for (const JsonNode& node : plan.nested) {
        std::string key;
        std::string hex;
        if (!node.name.empty()) {
            append_json_string(key, node.name);
            key.push_back(':');
            append_json_string(hex, node.name + std::string(hex_column_suffix));
            hex.push_back(':');
        }
        result.node_keys.push_back(std::move(key));
        result.hex_keys.push_back(std::move(hex));
    }
    append_csv_cell(result.file_cell, input_name);
    append_json_string(result.file_json, input_name);
    result.plan = std::move(plan);
    return result;
}

void append_header(const Layout& layout, const RecordTextFormat& format, std::string& out) {
    if (format.format != TextFormat::Csv) {
        return;
    }
    if (!format.plain) {
        for (std::size_t i = 0; i < format.plan.columns.size(); ++i) {
            if (i != 0) {
                out.push_back(',');
            }
            append_csv_cell(out, format.plan.columns[i].name);
        }
        out.push_back('\n');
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

void append_row_text(const RecordTextFormat& format, const RecordSpan& span,
                     const DecodedRecord& record, std::string& out, std::size_t* children_at) {
    if (format.plain) {
        append_record_text(format, record, out);
    } else if (format.format == TextFormat::Csv) {
        append_planned_csv(format, span, record, out);
    } else if (format.plan.json_shape == JsonShape::Nested) {
        append_nested_json(format, span, record, out, children_at);
    } else {
        append_planned_json(format, span, record, out);
    }
}

void write_record_text(const RecordTextFormat& format, const RecordSpan& span,
                       const DecodedRecord& record, std::string& scratch, TextBuffer& out) {
    if (format.plain && format.format == TextFormat::Csv) {
        write_csv_row(format, record, out);
        return;
    }
    scratch.clear();
    if (format.plain) {
        append_record_text(format, record, scratch);
    } else if (format.format == TextFormat::Csv && !format.plan.hex_columns &&
               !record.values.empty() &&
               format.plan.columns.size() == format.plan.generated.size() + record.values.size()) {
        // The generated cells lead the row: the fields then take the plain path.
        for (const GeneratedColumn column : format.plan.generated) {
            append_generated(format, column, span, record, scratch);
            scratch.push_back(',');
        }
        out.keep(std::copy(scratch.begin(), scratch.end(), out.room(scratch.size())));
        write_csv_row(format, record, out);
        return;
    } else {
        append_row_text(format, span, record, scratch);
    }
    out.keep(std::copy(scratch.begin(), scratch.end(), out.room(scratch.size())));
}

}  // namespace zuldt::cli
