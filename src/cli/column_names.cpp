// SPDX-License-Identifier: MIT
#include "column_names.h"

#include <fmt/format.h>

#include "command_error.h"
#include "nearest_names.h"
#include "text_records_input.h"

namespace zuldt::cli {

ColumnNames::ColumnNames(const Layout& layout, std::string copybook)
    : copybook_(std::move(copybook)) {
    names_.reserve(layout.columns.size());
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
        column_by_name_.emplace(layout.columns[i].name, static_cast<std::uint32_t>(i));
        names_.push_back(layout.columns[i].name);
    }
}

// is_added_column's rule, on the index of the names.
bool ColumnNames::passed_over(std::string_view name) const {
    if (column_by_name_.count(name) != 0) {
        return false;
    }
    const std::string_view base = hex_column_base(name);
    return (!base.empty() && column_by_name_.count(base) != 0) ||
           generated_column_named(name).has_value();
}

std::uint32_t ColumnNames::column_named(std::string_view name, const std::string& input_name,
                                        std::uint64_t line, const char* what) const {
    const auto found = column_by_name_.find(name);
    if (found != column_by_name_.end()) {
        return found->second;
    }
    std::string message = fmt::format("{}: {} \"{}\" is not a column of {}",
                                      line_place(input_name, line), what, name, copybook_);
    const std::vector<std::string> nearest = nearest_names(name, names_);
    if (!nearest.empty()) {
        message += "; did you mean " + fmt::format("{}", fmt::join(nearest, ", ")) + "?";
    }
    message += fmt::format(" ('zuldt layout {}' lists the columns)", copybook_);
    throw CommandError(exit_usage, message);
}

}  // namespace zuldt::cli
