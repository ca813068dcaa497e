// SPDX-License-Identifier: MIT
// What every fuzz target shares: reading its input, buffers whose every byte
// outside the contract is watched, and a failure that stops the run with a
// message saying which property broke.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/module_state.h"

namespace zuldt_fuzz {

// Prints the broken property and stops at once, so that libFuzzer keeps the
// input as a crash.
[[noreturn]] inline void Fail(const char* property, const std::string& detail) {
    std::fprintf(stderr, "\n*** property broken: %s\n    %s\n", property, detail.c_str());
    std::fflush(stderr);
    __builtin_trap();
}

inline void Require(bool holds, const char* property, const std::string& detail = {}) {
    if (!holds) {
        Fail(property, detail);
    }
}

inline std::string Hex(const unsigned char* bytes, std::size_t count) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0) {
            text += ' ';
        }
        text += kDigits[bytes[i] >> 4U];
        text += kDigits[bytes[i] & 0x0FU];
    }
    return text;
}

inline std::string Hex(const std::vector<unsigned char>& bytes) {
    return Hex(bytes.data(), bytes.size());
}

inline std::string Hex(const std::string& text) {
    return Hex(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// Takes the fuzzer's bytes from the front; once they run out every read
// gives 0, so that short inputs still make a call.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }

    std::vector<unsigned char> Take(std::size_t count) {
        std::vector<unsigned char> bytes;
        while (bytes.size() < count) {
            bytes.push_back(Byte());
        }
        return bytes;
    }

    std::vector<unsigned char> Rest() {
        std::vector<unsigned char> bytes(data_ + position_, data_ + size_);
        position_ = size_;
        return bytes;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// A source of exactly the bytes the contract lets the function read, in a
// heap block of that size: AddressSanitizer's red zone right behind it
// catches a read of one byte more. An empty source still has an address.
class ExactSource {
public:
    explicit ExactSource(const std::vector<unsigned char>& bytes)
        : block_(new unsigned char[bytes.empty() ? 1 : bytes.size()]) {
        if (!bytes.empty()) {
            std::memcpy(block_, bytes.data(), bytes.size());
        }
    }
    explicit ExactSource(const std::string& text)
        : ExactSource(std::vector<unsigned char>(text.begin(), text.end())) {}
    ~ExactSource() { delete[] block_; }
    ExactSource(const ExactSource&) = delete;
    ExactSource& operator=(const ExactSource&) = delete;

    const unsigned char* bytes() const { return block_; }
    const char* chars() const { return reinterpret_cast<const char*>(block_); }

private:
    unsigned char* block_;
};

// A target of `size` bytes between two runs of sentinel bytes, all of them
// set to `fill` beforehand. A write outside the contract shows as a changed
// sentinel, and one beyond the block as an AddressSanitizer report.
class WatchedTarget {
public:
    static constexpr std::size_t kSentinels = 16;

    WatchedTarget(std::size_t size, unsigned char fill)
        : size_(size), fill_(fill), block_(size + 2 * kSentinels, fill) {}

    unsigned char* bytes() { return block_.data() + kSentinels; }
    char* chars() { return reinterpret_cast<char*>(bytes()); }
    std::size_t size() const { return size_; }
    unsigned char fill() const { return fill_; }

    std::vector<unsigned char> contents() const {
        const unsigned char* first = block_.data() + kSentinels;
        return {first, first + size_};
    }
    std::string text(std::size_t count) const {
        const char* first = reinterpret_cast<const char*>(block_.data()) + kSentinels;
        return {first, first + count};
    }

    // The sentinels on both sides still hold the fill.
    void RequireSentinels(const char* function) const {
        for (std::size_t i = 0; i < kSentinels; ++i) {
            Require(block_[i] == fill_, "no byte before the target is written", function);
            Require(block_[kSentinels + size_ + i] == fill_,
                    "no byte after the target's contract is written", function);
        }
    }

    // The whole contract area holds `expected`, and the sentinels the fill.
    void RequireContents(const char* function, const std::vector<unsigned char>& expected) const {
        RequireSentinels(function);
        const std::vector<unsigned char> actual = contents();
        Require(actual == expected, "the target holds what the function's contract says",
                std::string(function) + ": expected " + Hex(expected) + ", got " + Hex(actual));
    }

private:
    std::size_t size_;
    unsigned char fill_;
    std::vector<unsigned char> block_;
};

// The text up to and including its first NUL, or all of it with a NUL added.
inline std::string TerminatedText(const std::vector<unsigned char>& bytes) {
    std::string text;
    for (const unsigned char byte : bytes) {
        if (byte == 0) {
            break;
        }
        text += static_cast<char>(byte);
    }
    return text;
}

// The separators the targets run under: the two of the usual locales and
// one outside ASCII.
inline char SeparatorFor(std::uint8_t choice) {
    static const char kSeparators[] = {',', '.', static_cast<char>(0xB7)};
    return kSeparators[choice % 3U];
}

// The targets are single-threaded, so the separator, fixed once the library
// has loaded, may be set for each input.
inline void UseSeparator(char separator) { zuldt::g_moduleState.DecimalSeparator = separator; }

// The module's load steps, as the shared library runs them.
inline void LoadModule() {
    zuldt::RunStaticInitialisation(zuldt::g_moduleState);
    zuldt::RunProcessAttach(zuldt::g_moduleState);
}

}  // namespace zuldt_fuzz
