// SPDX-License-Identifier: MIT
// What the codec and reader tests share: layouts from small copybook texts,
// host bytes written as hex, a one-field record, and a file of given bytes.
#pragma once

#include <gtest/gtest.h>
#include <zuldt_records.hpp>

#include "support/temporary_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace codec_test {

using DataFile = test_support::TemporaryFile;

// "C1 C2 40" to its bytes; blanks are for the reader's eye.
inline std::string host(std::string_view hex) {
    std::string bytes;
    int high = -1;
    for (const char c : hex) {
        int nibble = -1;
        if (c >= '0' && c <= '9') {
            nibble = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            nibble = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            nibble = c - 'a' + 10;
        } else {
            continue;
        }
        if (high < 0) {
            high = nibble;
        } else {
            bytes.push_back(static_cast<char>(high << 4 | nibble));
            high = -1;
        }
    }
    EXPECT_LT(high, 0) << "odd number of hex digits in " << hex;
    return bytes;
}

inline std::string hex(std::string_view bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text += kDigits[b >> 4U];
        text += kDigits[b & 0x0FU];
    }
    return text;
}

inline const unsigned char* host_bytes(const std::string& bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

inline zuldt::Layout layout_of(std::string_view copybook) {
    return zuldt::read_copybook(copybook, "test.cpy");
}

// A record of one field F: `clauses` is what follows the name, e.g.
// "PIC S9(3)V99 COMP-3".
inline zuldt::Layout one_field(const std::string& clauses) {
    return layout_of("01 R.\n   05 F " + clauses + ".\n");
}

// Every value of a decoded record, absent and refused ones as nullopt.
inline std::vector<std::optional<std::string_view>> values_of(const zuldt::DecodedRecord& record) {
    std::vector<std::optional<std::string_view>> values;
    for (std::size_t i = 0; i < record.values.size(); ++i) {
        if (record.values[i].state == zuldt::ValueState::Present) {
            values.emplace_back(record.value(i));
        } else {
            values.emplace_back(std::nullopt);
        }
    }
    return values;
}

// The outcome of one field through a codec: its value or its refusal.
struct FieldOutcome {
    std::string value;  // decode: the text; encode: the bytes as hex
    zuldt::Status status = zuldt::Status::Ok;
    std::uint32_t position = 0;
    std::uint32_t library_status = 0;
    std::string message;
};

inline FieldOutcome decode_one(const zuldt::RecordCodec& codec, const std::string& bytes) {
    zuldt::DecodedRecord record;
    codec.decode(host_bytes(bytes), bytes.size(), 1, 0, record);
    FieldOutcome outcome;
    for (const zuldt::Refusal& r : record.refusals) {
        if (r.column == 0) {
            outcome.status = r.status;
            outcome.position = r.position;
            outcome.library_status = r.library_status;
            outcome.message = codec.describe(r);
        } else {
            ADD_FAILURE() << "record-level refusal: " << codec.describe(r);
        }
    }
    if (record.values.at(0).state == zuldt::ValueState::Present) {
        outcome.value = std::string(record.value(0));
    }
    return outcome;
}

inline FieldOutcome encode_one(const zuldt::RecordCodec& codec,
                               std::optional<std::string_view> value) {
    std::string bytes;
    std::vector<zuldt::Refusal> refusals;
    FieldOutcome outcome;
    if (codec.encode({value}, 1, bytes, refusals)) {
        outcome.value = hex(bytes);
    }
    EXPECT_LE(refusals.size(), 1U);
    if (!refusals.empty()) {
        outcome.status = refusals[0].status;
        outcome.position = refusals[0].position;
        outcome.library_status = refusals[0].library_status;
        outcome.message = codec.describe(refusals[0]);
    }
    return outcome;
}

}  // namespace codec_test
