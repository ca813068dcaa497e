// SPDX-License-Identifier: MIT
// The layout's columns by name, for the header row of a CSV file or the
// keys of a JSON line; a name that is no column is a usage error that
// offers the nearest names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zuldt_records.hpp"

namespace zuldt::cli {

class ColumnNames {
public:
    // `layout` must outlive this; `copybook` is named in the message.
    ColumnNames(const Layout& layout, std::string copybook);

    // The column `name` names. Throws CommandError (exit 2) naming the
    // input's line, `what` ("header", "key") and the nearest names.
    std::uint32_t column_named(std::string_view name, const std::string& input_name,
                               std::uint64_t line, const char* what) const;

    // A column decode adds that is no column of the layout: a generated
    // column ("_record") or a field's hex column ("BALANCE_hex"), which
    // encode passes over.
    bool passed_over(std::string_view name) const;

private:
    std::unordered_map<std::string_view, std::uint32_t> column_by_name_;
    std::vector<std::string> names_;
    std::string copybook_;
};

}  // namespace zuldt::cli
