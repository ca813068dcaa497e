// SPDX-License-Identifier: MIT
#include "record_line.h"

#include "process_identity.h"
#include "timestamp.h"

namespace zulcore {
namespace {

// Fills a line's fixed buffer from the left, beginning with time, process and thread. Appends stop
// silently at kTextLimit, which leaves room for the newline. Finish does not test the bound, so it
// must be called once, after the last append.
char Printable(char c) noexcept {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20U || byte == 0x7FU) ? '?' : c;
}

}  // namespace

RecordLine::RecordLine() noexcept {
    char stamp[kTimestampLength];
    FormatUtcTimestampNow(stamp);
    // Copied by count, so the stamp needs no terminator.
    for (const char c : stamp) {
        Append(c);
    }
    Append(" pid=");
    AppendDecimal(CurrentProcessId());
    Append(" tid=");
    AppendDecimal(CurrentThreadId());
}

void RecordLine::Append(char c) noexcept {
    if (length_ < kTextLimit) {
        buffer_[length_++] = c;
    }
}

void RecordLine::Append(const char* text) noexcept {
    for (; *text != '\0' && length_ < kTextLimit; ++text) {
        buffer_[length_++] = *text;
    }
}

void RecordLine::AppendPrintable(const char* text, std::size_t maxBytes) noexcept {
    // The limit is tested before the byte is read, so text need not be terminated within maxBytes.
    for (std::size_t i = 0; i < maxBytes && text[i] != '\0' && length_ < kTextLimit; ++i) {
        buffer_[length_++] = Printable(text[i]);
    }
}

void RecordLine::AppendDecimal(std::uint64_t value) noexcept {
    // Twenty digits hold the largest 64-bit value. They arrive lowest first, 407 as 7, 0, 4, and
    // are appended backwards; the do loop makes zero print "0".
    char digits[20];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10U);
        value /= 10U;
    } while (value != 0);
    while (count > 0) {
        Append(digits[--count]);
    }
}

void RecordLine::AppendHex(std::uint64_t value) noexcept {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char digits[16];
    std::size_t count = 0;
    do {
        digits[count++] = kDigits[value & 0xFU];
        value >>= 4U;
    } while (value != 0);
    Append("0x");
    while (count > 0) {
        Append(digits[--count]);
    }
}

void RecordLine::Finish() noexcept {
    // kTextLimit keeps this byte free whatever was appended.
    buffer_[length_++] = '\n';
}

void CopyPrintable(const char* text, char* out, std::size_t capacity) noexcept {
    if (capacity == 0) {
        return;
    }
    std::size_t i = 0;
    if (text != nullptr) {
        // Keeps one byte for the terminator: capacity 4 turns "abcde" into "abc".
        for (; i + 1 < capacity && text[i] != '\0'; ++i) {
            out[i] = Printable(text[i]);
        }
    }
    out[i] = '\0';
}

}  // namespace zulcore
