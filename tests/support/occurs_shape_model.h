// SPDX-License-Identifier: MIT
// Where each column of a record lies when its layout has OCCURS DEPENDING
// ON tables, nested or not: a plain walk over the items in record order,
// each table laid out with as many occurrences as its counter, read where
// the walk last laid that counter, says. Independent of the codec's plan, so
// that tests and fuzzers compare the two. Layouts with REDEFINES are not
// modelled.
#pragma once

#include <zuldt_records.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zuldt_test {

struct OccursShape {
    bool complete = false;             // every counter was read and in its range
    std::uint64_t length = 0;          // of the record, when complete
    std::vector<std::int64_t> offset;  // per column; -1: the record does not hold it (or,
                                       // when incomplete, it lies past the bad counter)
    // The first counter that could not be read or lies outside its range.
    std::string bad_counter;  // its column's path
    std::uint64_t bad_offset = 0;
    std::optional<std::uint64_t> bad_value;  // nullopt: it could not be read
};

// `read_counter(item, offset)`: the value of the counter `item` at `offset`
// in the record, or nullopt when it cannot be read there.
using CounterReader =
    std::function<std::optional<std::uint64_t>(std::uint32_t item, std::uint64_t offset)>;

OccursShape model_occurs_shape(const zuldt::Layout& layout, const CounterReader& read_counter);

}  // namespace zuldt_test
