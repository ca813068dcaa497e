// SPDX-License-Identifier: MIT
#include "progress_bar.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include <fmt/format.h>

namespace zuldt::cli {
namespace {

// Draws a progress line on standard error that overwrites itself. The constructor asks once
// whether standard error is a terminal; if not, update() does nothing. Otherwise update() builds
// the whole line, put() writes and flushes it, and drawn_ records that there is something for
// clear() to wipe, which the destructor also does.
constexpr auto redraw_interval = std::chrono::milliseconds(200);
constexpr int bar_width = 24;

void put(const std::string& text) {
    // Progress is a courtesy: a failed write to the terminal changes nothing.
    static_cast<void>(std::fwrite(text.data(), 1, text.size(), stderr));
    static_cast<void>(std::fflush(stderr));
}

}  // namespace

// drawn_at_ starts at started_, so nothing is drawn in the first 200 ms and a short run shows no
// bar.
ProgressBar::ProgressBar(std::uint64_t total_bytes)
    : shown_(::isatty(STDERR_FILENO) == 1),
      total_bytes_(total_bytes),
      started_(std::chrono::steady_clock::now()),
      drawn_at_(started_) {}

ProgressBar::~ProgressBar() { clear(); }

void ProgressBar::update(std::uint64_t records, std::uint64_t bytes) {
    if (!shown_) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - drawn_at_ < redraw_interval) {
        return;
    }
    drawn_at_ = now;
    const double seconds = std::chrono::duration<double>(now - started_).count();
    const double mib = static_cast<double>(bytes) / (1024.0 * 1024.0);
    const double rate = seconds > 0 ? mib / seconds : 0;
    std::string line = fmt::format("\r{} records  {:.1f} MiB/s", records, rate);
    // A total of 0 means unknown. More bytes than the total would wrap the subtraction below and
    // overfill the bar.
    if (total_bytes_ > 0 && bytes <= total_bytes_) {
        const double share = static_cast<double>(bytes) / static_cast<double>(total_bytes_);
        // Rounded down: a share of 0.5 gives 12 '#' and 12 '-'.
        const int filled = static_cast<int>(share * bar_width);
        line += fmt::format("  [{:#<{}}{:-<{}}] {:3.0f}%", "", filled, "", bar_width - filled,
                            share * 100);
        if (rate > 0) {
            const double left_mib = static_cast<double>(total_bytes_ - bytes) / (1024.0 * 1024.0);
            const auto left = static_cast<long long>(left_mib / rate);
            line += fmt::format("  {}:{:02} left", left / 60, left % 60);
        }
    }
    // Erases what a longer earlier line left to the right.
    line += "\033[K";
    put(line);
    drawn_ = true;
}

void ProgressBar::clear() {
    if (drawn_) {
        put("\r\033[K");
        drawn_ = false;
    }
}

}  // namespace zuldt::cli
