// SPDX-License-Identifier: MIT
// Where the lines of a text file of records (RecordFormat::Lines) begin
// and end, with a bound on how much of one line is ever held.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zuldt {
namespace records {

struct LineFrame {
    enum class Kind : std::uint8_t {
        Whole,     // a line and its end (LF, CRLF, or the end of the data)
        NeedMore,  // no line end yet within what a record may take
        TooLong,   // longer than a record may be: its first `data` bytes are
                   // taken as the record, the rest is to be passed over
    } kind = Kind::NeedMore;
    std::size_t data = 0;   // the line's bytes, without its end
    std::size_t total = 0;  // the bytes taken; NeedMore: the bytes needed to tell
};

// The line at the front of `available` bytes, of a file whose records are
// at most `longest` bytes long. A line is never looked at past `longest`
// + 2 bytes (its CRLF): a longer one is TooLong, its record `longest` + 1
// bytes, so that the codec refuses it. At the end of the data a last line
// without LF is Whole.
LineFrame frame_line(const unsigned char* bytes, std::size_t available, std::size_t longest,
                     bool end_of_data);

// The rest of a line too long to keep: the bytes up to and including its
// LF, or all of `available` with `ended` false when its LF is further on.
std::size_t pass_line_rest(const unsigned char* bytes, std::size_t available, bool& ended);

}  // namespace records
}  // namespace zuldt
