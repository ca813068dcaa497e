// SPDX-License-Identifier: MIT
// Encode's CSV input: a header row naming columns of the layout in any
// order, then one record a row.
#pragma once

#include <cstdint>
#include <vector>

#include "byte_source.h"
#include "column_names.h"
#include "csv_reader.h"
#include "text_records_input.h"
#include "zuldt_records.hpp"

namespace zuldt::cli {

class CsvRecordsInput final : public TextRecordsInput {
public:
    // Reads the header row: throws CommandError for an empty input (exit 1),
    // a header that is not UTF-8 (exit 1), or one that names no column or a
    // column twice (exit 2). `source`, `layout` and `names` must outlive this.
    CsvRecordsInput(ByteSource& source, const Layout& layout, const ColumnNames& names);

    // An empty cell is no value, "" is empty text; a blank line is skipped
    // unless the header has a single column, where it is a record of no value.
    bool next(TextRecord& record) override;

private:
    const Layout& layout_;
    ByteSource& source_;
    CsvReader reader_;
    CsvRow row_;
    std::vector<std::uint32_t> header_;  // the column of each cell; passed_over for the others
    static constexpr std::uint32_t passed_over = UINT32_MAX;
};

}  // namespace zuldt::cli
