// SPDX-License-Identifier: MIT
// Where in a copybook something was found, and the refusal that names it.
#pragma once

#include <zuldt_records.hpp>

#include <cstdint>
#include <string>

namespace zuldt::copybook {

struct Place {
    std::uint32_t line = 0;
    std::uint32_t column = 0;
};

[[noreturn]] inline void refuse(const std::string& file, Place place, const std::string& reason) {
    throw LayoutError(SourcePosition{file, place.line, place.column}, reason);
}

inline Place place_of(const Item& item) { return Place{item.where.line, item.where.column}; }

}  // namespace zuldt::copybook
