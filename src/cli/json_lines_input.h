// SPDX-License-Identifier: MIT
// Encode's JSON lines input: one object a line, its keys naming columns of
// the layout, its values strings, numbers or null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <simdjson.h>

#include "byte_source.h"
#include "column_names.h"
#include "text_records_input.h"
#include "zuldt_records.hpp"

namespace zuldt::cli {

class JsonLinesInput final : public TextRecordsInput {
public:
    // `source`, `layout` and `names` must outlive this.
    JsonLinesInput(ByteSource& source, const Layout& layout, const ColumnNames& names);

    // Blank lines are skipped. A number keeps its text as written, for the
    // codec to judge its digits; a key left out or null is no value.
    bool next(TextRecord& record) override;

private:
    void read_object(TextRecord& record);
    std::string place() const;  // of the line at hand

    ByteSource& source_;
    const ColumnNames& names_;
    std::size_t longest_;  // a longer line is refused
    simdjson::ondemand::parser parser_;
    std::string line_;
    std::vector<char> padded_;
    std::vector<std::uint64_t> given_on_;  // by column: the line that last gave it
    std::uint64_t line_number_ = 0;
};

}  // namespace zuldt::cli
