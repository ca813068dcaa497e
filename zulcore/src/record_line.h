// SPDX-License-Identifier: MIT
// One trace or report line, built in a fixed buffer on the caller's stack so
// that making it never allocates. Whatever does not fit is cut off; the line
// always ends in a newline.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zulcore {

class RecordLine {
public:
    static constexpr std::size_t kCapacity = 512;

    // Starts the line with "<UTC timestamp> pid=<pid> tid=<tid>".
    RecordLine() noexcept;

    void Append(char c) noexcept;
    void Append(const char* text) noexcept;
    // At most maxBytes bytes of text, control characters shown as '?' so
    // that the record stays on one line.
    void AppendPrintable(const char* text, std::size_t maxBytes) noexcept;
    void AppendDecimal(std::uint64_t value) noexcept;
    void AppendHex(std::uint64_t value) noexcept;

    // Ends the line with its newline; the text is Data()[0..Length()).
    void Finish() noexcept;
    const char* Data() const noexcept { return buffer_; }
    std::size_t Length() const noexcept { return length_; }

private:
    // One byte stays free for the newline.
    static constexpr std::size_t kTextLimit = kCapacity - 1;

    char buffer_[kCapacity];
    std::size_t length_ = 0;
};

// Copies at most capacity-1 bytes of text into out with a terminator,
// control characters shown as '?'. Null text copies as empty.
void CopyPrintable(const char* text, char* out, std::size_t capacity) noexcept;

}  // namespace zulcore
