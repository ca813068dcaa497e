// SPDX-License-Identifier: MIT
#include "output_columns.h"

#include <pybind11/pybind11.h>
#include <algorithm>

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace py = pybind11;

namespace zuldt::python {

namespace {

// 18 digits always fit an int64; 19 do not always.
constexpr std::uint16_t int64_digits = 18;

std::string nearest_names(const zuldt::Layout& layout, const std::string& name) {
    const py::object close = py::module_::import("difflib").attr("get_close_matches");
    py::list names;
    for (const zuldt::Column& column : layout.columns) {
        names.append(column.name);
    }
    const py::list matches = close(name, names, 3);
    if (matches.empty()) {
        return "";
    }
    std::string text = "; did you mean ";
    for (std::size_t i = 0; i < matches.size(); ++i) {
        if (i > 0) {
            text += ", ";
        }
        text += py::cast<std::string>(matches[i]);
    }
    return text + "?";
}

}  // namespace

ColumnType column_type(const zuldt::Item& item, DecimalsAs decimals) {
    if (item.kind == zuldt::FieldKind::Text || item.kind == zuldt::FieldKind::National ||
        item.kind == zuldt::FieldKind::Group || item.kind == zuldt::FieldKind::EditedText) {
        return ColumnType::String;
    }
    // The double nearest the decoded text; as text only when asked for.
    if (item.kind == zuldt::FieldKind::Float) {
        return decimals == DecimalsAs::String ? ColumnType::String : ColumnType::Float64;
    }
    if (item.scale > 0) {
        switch (decimals) {
            case DecimalsAs::Decimal:
                return ColumnType::Decimal;
            case DecimalsAs::Float:
                return ColumnType::Float64;
            case DecimalsAs::String:
                return ColumnType::String;
        }
    }
    // Trailing Ps (a negative scale) give integers with that many zeros more.
    const auto zeros = static_cast<std::uint32_t>(item.scale < 0 ? -item.scale : 0);
    if (item.kind == zuldt::FieldKind::Binary) {
        // The digits the whole range of the bytes may take.
        const std::uint32_t digits = item.length == 2 ? 5 : item.length == 4 ? 10 : 20;
        if (item.length > 8 || (zeros != 0 && digits + zeros > int64_digits)) {
            return ColumnType::BigInt;
        }
        const bool eight_byte_unsigned = item.length == 8 && item.sign == zuldt::SignMode::Unsigned;
        return eight_byte_unsigned ? ColumnType::UInt64 : ColumnType::Int64;
    }
    return item.digits + zeros <= int64_digits ? ColumnType::Int64 : ColumnType::BigInt;
}

// Whether more than one alternative of the area of `item` is laid out: a
// multi-segment file's, where each record has one of them.
bool one_of_segments(const zuldt::Layout& layout, std::size_t item) {
    const zuldt::Item& it = layout.items[item];
    const std::int32_t area = it.redefines >= 0 ? it.redefines : static_cast<std::int32_t>(item);
    std::size_t laid_out = 0;
    for (std::size_t i = 0; i < layout.items.size(); ++i) {
        const bool alternative =
            static_cast<std::int32_t>(i) == area || layout.items[i].redefines == area;
        laid_out += alternative && layout.items[i].active ? 1U : 0U;
    }
    return laid_out > 1;
}

bool may_be_absent(const zuldt::Layout& layout, const zuldt::Column& column) {
    for (std::int32_t at = static_cast<std::int32_t>(column.item); at >= 0;
         at = layout.items[static_cast<std::size_t>(at)].parent) {
        if (layout.items[static_cast<std::size_t>(at)].depending_on >= 0 ||
            one_of_segments(layout, static_cast<std::size_t>(at))) {
            return true;
        }
    }
    return false;
}

std::vector<OutputColumn> plan_output_columns(const zuldt::Layout& layout,
                                              const std::vector<std::string>& names,
                                              DecimalsAs decimals, bool missing_allowed,
                                              const zuldt::OutputOptions& extra,
                                              zuldt::BlankNumbers blank_numbers) {
    std::vector<std::uint32_t> chosen;
    for (const std::string& name : names) {
        std::uint32_t found = 0;
        while (found < layout.columns.size() && layout.columns[found].name != name) {
            ++found;
        }
        if (found == layout.columns.size()) {
            throw py::key_error("no column " + name + " in the layout" +
                                nearest_names(layout, name));
        }
        chosen.push_back(found);
    }
    zuldt::OutputOptions options = extra;
    options.columns = chosen;
    options.json_shape = zuldt::JsonShape::Flat;
    const zuldt::OutputPlan rows = zuldt::plan_output(layout, options);
    std::vector<OutputColumn> plan;
    plan.reserve(rows.columns.size());
    for (const zuldt::OutputColumn& planned : rows.columns) {
        OutputColumn out;
        out.name = planned.name;
        out.kind = planned.kind;
        out.generated = planned.generated;
        out.column = planned.column;
        switch (planned.kind) {
            case zuldt::OutputKind::Generated:
                // Numbers every record has; the file's name and the segment id as text.
                out.type = planned.generated == zuldt::GeneratedColumn::File ||
                                   planned.generated == zuldt::GeneratedColumn::Segment
                               ? ColumnType::String
                               : ColumnType::Int64;
                break;
            case zuldt::OutputKind::Hex:
                out.type = ColumnType::String;
                break;
            case zuldt::OutputKind::Value: {
                const zuldt::Column& column = layout.columns[planned.column];
                out.type = column_type(layout.items[column.item], decimals);
                const zuldt::Item& item = layout.items[column.item];
                const bool blank = blank_numbers == zuldt::BlankNumbers::Null &&
                                   item.kind == zuldt::FieldKind::Zoned && !item.blank_when_zero;
                out.nullable = missing_allowed || blank || may_be_absent(layout, column);
                break;
            }
        }
        plan.push_back(std::move(out));
    }
    return plan;
}

void ColumnChunk::clear() {
    int64s.clear();
    uint64s.clear();
    float64s.clear();
    missing.clear();
    text.clear();
    text_ends.clear();
}

void ColumnChunk::cut(std::size_t records) {
    // A column fills one of the value arrays and perhaps the missing marks,
    // one entry a record; the others stay empty.
    const auto keep = [records](auto& values) {
        if (values.size() > records) {
            values.resize(records);
        }
    };
    keep(int64s);
    keep(uint64s);
    keep(float64s);
    keep(missing);
    if (text_ends.size() > records) {
        text.resize(records == 0 ? 0 : text_ends[records - 1]);
        text_ends.resize(records);
    }
}

std::size_t ColumnChunk::memory() const {
    return int64s.capacity() * sizeof(std::int64_t) + uint64s.capacity() * sizeof(std::uint64_t) +
           float64s.capacity() * sizeof(double) + missing.capacity() + text.capacity() +
           text_ends.capacity() * sizeof(std::uint32_t);
}

void ColumnBatchOutput::clear() {
    for (ColumnChunk& chunk : chunks_) {
        chunk.clear();
    }
    segments_.clear();
    segment_columns_.clear();
}

void ColumnBatchOutput::add(const zuldt::RecordSpan& span, const zuldt::DecodedRecord& record) {
    if (segmented_) {
        segments_.push_back(record.segment);
        const bool known =
            std::any_of(segment_columns_.begin(), segment_columns_.end(),
                        [&record](const auto& entry) { return entry.first == record.segment; });
        if (!known) {
            std::vector<bool> holds(columns_.size());
            for (std::size_t c = 0; c < columns_.size(); ++c) {
                // Generated columns are every record's.
                holds[c] =
                    columns_[c].kind == zuldt::OutputKind::Generated ||
                    record.values[columns_[c].column].state != zuldt::ValueState::OtherSegment;
            }
            segment_columns_.emplace_back(record.segment, std::move(holds));
        }
    }
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        const OutputColumn& planned = columns_[c];
        if (planned.kind == zuldt::OutputKind::Generated) {
            add_generated(planned, span, record, chunks_[c]);
            continue;
        }
        if (planned.kind == zuldt::OutputKind::Hex) {
            hex_.clear();
            zuldt::append_value_hex(hex_, record, planned.column);
            // No bytes (an absent occurrence) is a missing value.
            append_value(planned, record.values[planned.column].length != 0, hex_, chunks_[c]);
            continue;
        }
        const std::uint32_t column = planned.column;
        const bool present = record.values[column].state == zuldt::ValueState::Present;
        if (!append_value(columns_[c], present, record.value(column), chunks_[c])) {
            throw std::runtime_error("record " + std::to_string(span.number) +
                                     ": the decoded text '" + std::string(record.value(column)) +
                                     "' is no number of its column's type");
        }
    }
}

void ColumnBatchOutput::add_generated(const OutputColumn& column, const zuldt::RecordSpan& span,
                                      const zuldt::DecodedRecord& record,
                                      ColumnChunk& chunk) const {
    switch (column.generated) {
        case zuldt::GeneratedColumn::Record:
            chunk.int64s.push_back(static_cast<std::int64_t>(span.number));
            return;
        case zuldt::GeneratedColumn::Offset:
            chunk.int64s.push_back(static_cast<std::int64_t>(span.offset));
            return;
        case zuldt::GeneratedColumn::Length:
            chunk.int64s.push_back(static_cast<std::int64_t>(span.length));
            return;
        case zuldt::GeneratedColumn::File:
            append_value(column, true, file_, chunk);
            return;
        case zuldt::GeneratedColumn::Segment:
            append_value(column, true, record.segment, chunk);
            return;
    }
}

void ColumnBatchOutput::cut(std::size_t records) {
    if (records < segments_.size()) {
        segments_.resize(records);
    }
    for (ColumnChunk& chunk : chunks_) {
        chunk.cut(records);
    }
}

std::size_t ColumnBatchOutput::memory() const {
    std::size_t bytes = chunks_.capacity() * sizeof(ColumnChunk) + hex_.capacity();
    for (const ColumnChunk& chunk : chunks_) {
        bytes += chunk.memory();
    }
    return bytes;
}

bool append_value(const OutputColumn& column, bool present, std::string_view text,
                  ColumnChunk& chunk) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    switch (column.type) {
        case ColumnType::Int64: {
            std::int64_t value = 0;
            if (present) {
                const auto result = std::from_chars(begin, end, value);
                if (result.ec != std::errc() || result.ptr != end) {
                    return false;
                }
            }
            chunk.int64s.push_back(value);
            if (column.nullable) {
                chunk.missing.push_back(present ? 0 : 1);
            }
            return true;
        }
        case ColumnType::UInt64: {
            std::uint64_t value = 0;
            if (present) {
                const auto result = std::from_chars(begin, end, value);
                if (result.ec != std::errc() || result.ptr != end) {
                    return false;
                }
            }
            chunk.uint64s.push_back(value);
            if (column.nullable) {
                chunk.missing.push_back(present ? 0 : 1);
            }
            return true;
        }
        case ColumnType::Float64: {
            double value = std::numeric_limits<double>::quiet_NaN();
            if (present) {
                const auto result = std::from_chars(begin, end, value);
                if (result.ec != std::errc() || result.ptr != end) {
                    return false;
                }
            }
            chunk.float64s.push_back(value);
            return true;
        }
        case ColumnType::Decimal:
        case ColumnType::BigInt:
        case ColumnType::String:
            if (present) {
                chunk.text.append(text);
            }
            // Records are at most 4 GiB and a batch holds about a MiB of
            // them; the check keeps an absurd batch from wrapping.
            if (chunk.text.size() > std::numeric_limits<std::uint32_t>::max()) {
                return false;
            }
            chunk.text_ends.push_back(static_cast<std::uint32_t>(chunk.text.size()));
            chunk.missing.push_back(present ? 0 : 1);
            return true;
    }
    return false;
}

}  // namespace zuldt::python
