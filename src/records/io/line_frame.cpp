// SPDX-License-Identifier: MIT
#include "io/line_frame.h"

#include <algorithm>
#include <cstring>

namespace zuldt {
namespace records {

LineFrame frame_line(const unsigned char* bytes, std::size_t available, std::size_t longest,
                     bool end_of_data) {
    LineFrame f;
    // A line of the longest record and its CRLF is the most worth holding.
    const std::size_t window = longest + 2;
    const std::size_t looked = std::min(available, window);
    // An empty buffer may have no bytes at all: memchr is not given its null.
    const auto* lf =
        looked == 0 ? nullptr : static_cast<const unsigned char*>(std::memchr(bytes, '\n', looked));
    if (lf != nullptr) {
        const auto end = static_cast<std::size_t>(lf - bytes);
        f.kind = LineFrame::Kind::Whole;
        f.data = end != 0 && bytes[end - 1] == '\r' ? end - 1 : end;
        f.total = end + 1;
        return f;
    }
    if (available >= window) {
        f.kind = LineFrame::Kind::TooLong;
        f.data = longest + 1;
        f.total = longest + 1;
        return f;
    }
    if (end_of_data && available != 0) {
        // The last line, without LF; a CR before the end is its line end cut
        // short, not data.
        f.kind = LineFrame::Kind::Whole;
        f.data = bytes[available - 1] == '\r' ? available - 1 : available;
        f.total = available;
        return f;
    }
    f.total = window;
    return f;
}

std::size_t pass_line_rest(const unsigned char* bytes, std::size_t available, bool& ended) {
    const auto* lf = available == 0
                         ? nullptr
                         : static_cast<const unsigned char*>(std::memchr(bytes, '\n', available));
    ended = lf != nullptr;
    return ended ? static_cast<std::size_t>(lf - bytes) + 1 : available;
}

}  // namespace records
}  // namespace zuldt
