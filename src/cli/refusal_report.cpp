// SPDX-License-Identifier: MIT
#include "refusal_report.h"

#include <cstdio>

#include <fmt/format.h>

namespace zuldt::cli {

RefusalReport::RefusalReport(const RecordCodec& codec, const std::string& data_name)
    : codec_(codec), data_name_(printable(data_name)) {}

void RefusalReport::add(const Refusal& refusal) {
    ++refusals_;
    if (records_ == 0 || refusal.record != last_record_) {
        ++records_;
        last_record_ = refusal.record;
    }
    if (first_record_ == 0) {
        first_record_ = refusal.record;
    }
    ++by_status_[status_name(refusal.status)];
    if (refusals_ <= lines_shown) {
        fmt::print(stderr, "zuldt: {}: {}\n", data_name_, codec_.describe(refusal));
    } else if (refusals_ == lines_shown + 1) {
        fmt::print(stderr, "zuldt: {}: further refusals are counted, not shown\n", data_name_);
    }
}

std::string RefusalReport::summary() const {
    if (refusals_ == 0) {
        return "";
    }
    std::string counts;
    for (const auto& [name, count] : by_status_) {
        counts += fmt::format("{}{} {}", counts.empty() ? "" : ", ", count, name);
    }
    return fmt::format("{} field{} refused in {} record{} ({})", refusals_,
                       refusals_ == 1 ? "" : "s", records_, records_ == 1 ? "" : "s", counts);
}

}  // namespace zuldt::cli
