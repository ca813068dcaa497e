// SPDX-License-Identifier: MIT
// What layout and inspect show of an item, worked out from the Layout.
#pragma once

#include <cstdint>
#include <string>

#include "zuldt_records.hpp"

namespace zuldt::cli {

// "CUSTOMER.HISTORY.AMOUNT": the item and its ancestors from the record down.
std::string item_path(const Layout& layout, std::uint32_t item);

// Where the item's first occurrence begins in the record, every variable
// table at its largest.
std::uint64_t first_offset(const Layout& layout, std::uint32_t item);

// How many levels of groups enclose it (0 for the record).
unsigned depth(const Layout& layout, std::uint32_t item);

// "DISPLAY", "COMP-3", "COMP", "COMP-5"; "" for a group.
const char* usage_name(const Item& item);
// "zoned DISPLAY, signed" and the like, for tables.
std::string kind_description(const Item& item);

}  // namespace zuldt::cli
