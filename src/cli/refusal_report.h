// SPDX-License-Identifier: MIT
// What decode says about refused fields: a line for each of the first
// few, then counts by status and where to look next.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "zuldt_records.hpp"

namespace zuldt::cli {

class RefusalReport {
public:
    static constexpr std::uint64_t lines_shown = 20;

    // Each line is the codec's description of the refusal, after the data's name.
    RefusalReport(const RecordCodec& codec, const std::string& data_name);

    // Prints the refusal's line while fewer than lines_shown were printed.
    void add(const Refusal& refusal);

    std::uint64_t refusals() const noexcept { return refusals_; }
    // The summary line, "" when nothing was refused.
    std::string summary() const;
    std::uint64_t first_record() const noexcept { return first_record_; }

private:
    const RecordCodec& codec_;
    std::string data_name_;
    std::uint64_t refusals_ = 0;
    std::uint64_t records_ = 0;
    std::uint64_t last_record_ = 0;
    std::uint64_t first_record_ = 0;
    std::map<std::string, std::uint64_t> by_status_;
};

}  // namespace zuldt::cli
