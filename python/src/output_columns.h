// SPDX-License-Identifier: MIT
// What Python type each column of a layout becomes, and the typed buffers a
// decoding thread fills for a batch of records without touching Python.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zuldt_records.hpp"

namespace zuldt::python {

enum class DecimalsAs : std::uint8_t { Decimal, Float, String };

enum class ColumnType : std::uint8_t {
    Int64,    // binaries, and decimals without a scale that int64 holds
    UInt64,   // 8-byte unsigned binaries, which reach past int64
    Float64,  // scaled decimals read as float, and COMP-1 / COMP-2
    Decimal,  // scaled decimals as decimal.Decimal
    BigInt,   // decimals without a scale of more than 18 digits, as Python int
    String,   // text, and scaled decimals read as text
};

struct OutputColumn {
    std::string name;
    zuldt::OutputKind kind = zuldt::OutputKind::Value;
    zuldt::GeneratedColumn generated = zuldt::GeneratedColumn::Record;  // kind Generated
    std::uint32_t column = 0;  // in Layout::columns (kinds Value and Hex)
    ColumnType type = ColumnType::String;
    // Numbers that can be missing go into masked arrays: pandas' nullable
    // integers. Fixed by the layout and the reading mode, not by the data,
    // so that every partition of a Dask frame has the same dtypes.
    bool nullable = false;
};

ColumnType column_type(const zuldt::Item& item, DecimalsAs decimals);

// True when an occurrence of the column can be absent from a record: it
// lies inside a table with OCCURS DEPENDING ON.
bool may_be_absent(const zuldt::Layout& layout, const zuldt::Column& column);

// The columns to read: `names` in their order, or every column when it is
// empty, with the generated and hex columns `extra` asks for, as the record
// layer's plan_output places them. An unknown name raises KeyError naming
// the nearest ones; a clash of names, ValueError (zuldt::OptionError).
// Under BlankNumbers::Null every zoned column may miss a value.
std::vector<OutputColumn> plan_output_columns(
    const zuldt::Layout& layout, const std::vector<std::string>& names, DecimalsAs decimals,
    bool missing_allowed, const zuldt::OutputOptions& extra = {},
    zuldt::BlankNumbers blank_numbers = zuldt::BlankNumbers::Refuse);

// One column of a batch of decoded records. Numbers land in their array;
// text (for str, Decimal and big int columns) is kept back to back until the
// Python objects are made.
struct ColumnChunk {
    std::vector<std::int64_t> int64s;
    std::vector<std::uint64_t> uint64s;
    std::vector<double> float64s;
    std::vector<std::uint8_t> missing;  // 1 for a missing value; nullable and object columns
    std::string text;
    std::vector<std::uint32_t> text_ends;

    void clear();
    // Keeps the first `records` values.
    void cut(std::size_t records);
    std::size_t memory() const;
};

// Appends one value of the column to `chunk`; `present` false appends a
// missing value. False when decoded text is no number of its type (which
// the record layer never gives: the caller reports it).
bool append_value(const OutputColumn& column, bool present, std::string_view text,
                  ColumnChunk& chunk);

// What the ordered decoder makes of a batch for read_frame: one chunk per
// output column, filled on the worker thread without touching Python.
// `file` is what a _file column holds.
class ColumnBatchOutput final : public zuldt::BatchOutput {
public:
    // `segmented`: a multi-segment file, whose rows' segments are kept.
    ColumnBatchOutput(const std::vector<OutputColumn>& columns, const std::string& file,
                      bool segmented = false)
        : columns_(columns), file_(file), chunks_(columns.size()), segmented_(segmented) {}

    void clear() override;
    // Throws std::runtime_error for decoded text that is no number of its
    // column's type, which the record layer never gives.
    void add(const zuldt::RecordSpan& span, const zuldt::DecodedRecord& record) override;
    void cut(std::size_t records) override;
    std::size_t memory() const override;

    const std::vector<ColumnChunk>& chunks() const noexcept { return chunks_; }

    // Multi-segment files: each row's segment id, and for the first row of
    // each id in the batch which output columns its records hold.
    const std::vector<std::string>& segments() const noexcept { return segments_; }
    const std::vector<std::pair<std::string, std::vector<bool>>>& segment_columns() const noexcept {
        return segment_columns_;
    }

private:
    void add_generated(const OutputColumn& column, const zuldt::RecordSpan& span,
                       const zuldt::DecodedRecord& record, ColumnChunk& chunk) const;

    const std::vector<OutputColumn>& columns_;
    const std::string& file_;
    std::vector<ColumnChunk> chunks_;  // one per output column
    std::string hex_;                  // a hex column's text, reused
    bool segmented_ = false;
    std::vector<std::string> segments_;
    std::vector<std::pair<std::string, std::vector<bool>>> segment_columns_;
};

}  // namespace zuldt::python
