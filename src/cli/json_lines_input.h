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
    // `source`, `layout`, `names` and `nested` must outlive this. With
    // `nested` (an OutputPlan's nodes), the lines are nested JSON: groups
    // as objects, OCCURS as arrays, as decode --json-shape nested writes
    // them.
    JsonLinesInput(ByteSource& source, const Layout& layout, const ColumnNames& names,
                   const std::vector<JsonNode>* nested = nullptr);

    // Blank lines are skipped. A number keeps its text as written, for the
    // codec to judge its digits; a key left out or null is no value. The
    // generated and hex columns decode adds are passed over.
    bool next(TextRecord& record) override;

private:
    void read_object(TextRecord& record);
    void read_value(simdjson::ondemand::value value, std::string_view key, std::uint32_t column,
                    TextRecord& record);
    // The members of an object against nodes [begin, end) of the nested plan.
    void read_members(simdjson::ondemand::object object, std::uint32_t begin, std::uint32_t end,
                      std::string_view group, TextRecord& record);
    void read_node(simdjson::ondemand::value value, std::uint32_t node, std::string_view key,
                   TextRecord& record);
    std::string place() const;  // of the line at hand

    ByteSource& source_;
    const ColumnNames& names_;
    std::size_t longest_;  // a longer line is refused
    simdjson::ondemand::parser parser_;
    std::string line_;
    std::vector<char> padded_;
    std::vector<std::uint64_t> given_on_;  // by column: the line that last gave it
    const std::vector<JsonNode>* nested_;
    std::uint64_t line_number_ = 0;
};

}  // namespace zuldt::cli
