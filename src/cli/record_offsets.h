// SPDX-License-Identifier: MIT
// Where each column lies in one decoded record, OCCURS DEPENDING ON
// counters taken into account.
#ifndef ZULDT_CLI_RECORD_OFFSETS_H
#define ZULDT_CLI_RECORD_OFFSETS_H

#include <cstdint>
#include <optional>
#include <vector>

#include "zuldt_records.hpp"

namespace zuldt::cli {

// Per column: its offset in the record, or nullopt where a refused counter
// leaves it unknown or the occurrence lies beyond its counter.
std::vector<std::optional<std::uint64_t>> column_offsets(const Layout& layout,
                                                         const DecodedRecord& record);

}  // namespace zuldt::cli

#endif
