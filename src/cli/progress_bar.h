// SPDX-License-Identifier: MIT
// Progress on standard error, only when it is a terminal: records done,
// MiB/s, and the share and time left when the input's size is known.
#pragma once

#include <chrono>
#include <cstdint>

namespace zuldt::cli {

class ProgressBar {
public:
    explicit ProgressBar(std::uint64_t total_bytes);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // Redraws at most five times a second.
    void update(std::uint64_t records, std::uint64_t bytes);
    // Wipes the bar, so that a message can take its line.
    void clear();
    // The bytes updated are not the file's (it is decompressed): no share is
    // shown.
    void drop_total() noexcept { total_bytes_ = 0; }

private:
    bool shown_ = false;
    bool drawn_ = false;
    std::uint64_t total_bytes_;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point drawn_at_;
};

}  // namespace zuldt::cli
