// SPDX-License-Identifier: MIT
// What decode says about refused fields: a line for each of the first
// few, then counts by status and where to look next.
#ifndef ZULDT_CLI_REFUSAL_REPORT_H
#define ZULDT_CLI_REFUSAL_REPORT_H

#include <cstdint>
#include <map>
#include <string>

#include "zuldt_records.hpp"

namespace zuldt::cli {

// The refusal's message without the field path and status it may begin
// with, which the lines around it already give.
std::string refusal_reason(const Layout& layout, const Refusal& refusal);

// "record 3, field CUSTOMER.HISTORY(3).AMOUNT, byte 1234: POSITION 2: ..."
std::string describe_refusal(const Layout& layout, const Refusal& refusal);

class RefusalReport {
public:
    static constexpr std::uint64_t lines_shown = 20;

    RefusalReport(const Layout& layout, std::string data_name);

    // Prints the refusal's line while fewer than lines_shown were printed.
    void add(const Refusal& refusal);

    std::uint64_t refusals() const noexcept { return refusals_; }
    // The summary line, "" when nothing was refused.
    std::string summary() const;
    std::uint64_t first_record() const noexcept { return first_record_; }

private:
    const Layout& layout_;
    std::string data_name_;
    std::uint64_t refusals_ = 0;
    std::uint64_t records_ = 0;
    std::uint64_t last_record_ = 0;
    std::uint64_t first_record_ = 0;
    std::map<std::string, std::uint64_t> by_status_;
};

}  // namespace zuldt::cli

#endif
