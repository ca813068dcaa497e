// SPDX-License-Identifier: MIT
#include "refusal_report.h"

#include <cstdio>

#include <fmt/format.h>

namespace zuldt::cli {

std::string refusal_reason(const Layout& layout, const Refusal& refusal) {
    std::string_view reason = refusal.message;
    if (refusal.column >= 0 && static_cast<std::size_t>(refusal.column) < layout.columns.size()) {
        const std::string& path = layout.columns[static_cast<std::size_t>(refusal.column)].path;
        if (reason.substr(0, path.size()) == path && reason.substr(path.size(), 2) == ": ") {
            reason.remove_prefix(path.size() + 2);
        }
    }
    // The head ends with the status name ("record 3 at byte 142: SHORT_RECORD: ").
    const std::string status = std::string(status_name(refusal.status)) + ": ";
    const std::size_t at = reason.find(status);
    if (at != std::string_view::npos && (at == 0 || reason.substr(at - 2, 2) == ": ") &&
        at + status.size() < reason.size()) {
        reason.remove_prefix(at + status.size());
    }
    return std::string(reason);
}

std::string describe_refusal(const Layout& layout, const Refusal& refusal) {
    std::string line = fmt::format("record {}", refusal.record);
    if (refusal.column >= 0 && static_cast<std::size_t>(refusal.column) < layout.columns.size()) {
        line += fmt::format(", field {}",
                            layout.columns[static_cast<std::size_t>(refusal.column)].path);
    }
    line += fmt::format(", byte {}: {}", refusal.offset, status_name(refusal.status));
    if (refusal.status == Status::Position) {
        line += fmt::format(" {}", refusal.position);
    }
    line += ": " + refusal_reason(layout, refusal);
    return line;
}

RefusalReport::RefusalReport(const Layout& layout, std::string data_name)
    : layout_(layout), data_name_(std::move(data_name)) {}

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
        fmt::print(stderr, "zuldt: {}: {}\n", data_name_, describe_refusal(layout_, refusal));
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
