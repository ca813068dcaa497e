// SPDX-License-Identifier: MIT
// Whole records through the record codec: a layout with every kind of
// field and a variable table, the fuzzer's bytes as its records. Strict
// decoding that refuses nothing must encode back to the very bytes; every
// refused value must be accounted for by a refusal that names it and a
// byte inside it; what lenient decoding accepts must encode and decode again
// to the same values.
#include <zuldt_records.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"

namespace {

using namespace zuldt_fuzz;
using zuldt::CodecOptions;
using zuldt::DecodedRecord;
using zuldt::RecordCodec;
using zuldt::Refusal;
using zuldt::Status;
using zuldt::ValueState;

const char* const kCopybook =
    "       01 REC.\n"
    "          05 ID        PIC S9(9) COMP.\n"
    "          05 NAME      PIC X(5).\n"
    "          05 PK-ODD    PIC S9(5)V99 COMP-3.\n"
    "          05 PK-EVEN   PIC S9(4) COMP-3.\n"
    "          05 PK-U      PIC 9(3) COMP-3.\n"
    "          05 ZT        PIC S9(3)V9.\n"
    "          05 ZU        PIC 9(2).\n"
    "          05 ZL        PIC S9(3) SIGN LEADING.\n"
    "          05 ZLS       PIC S9(2) SIGN LEADING SEPARATE.\n"
    "          05 ZTS       PIC S9V9 SIGN TRAILING SEPARATE.\n"
    "          05 B2        PIC S9(2)V99 COMP.\n"
    "          05 B2U       PIC 9(4) COMP.\n"
    "          05 B4U       PIC 9(9) COMP-5.\n"
    "          05 B8        PIC S9(16)V99 COMP.\n"
    "          05 B8U       PIC 9(18) BINARY.\n"
    "          05 CNT       PIC 9.\n"
    "          05 TAB OCCURS 0 TO 3 DEPENDING ON CNT.\n"
    "             10 T-TEXT PIC X(2).\n"
    "             10 T-AMT  PIC S9(3) COMP-3.\n"
    "          05 TAIL      PIC S9(2).\n";

struct Codecs {
    zuldt::Layout layout;
    std::vector<RecordCodec> strict;  // by options byte
    std::vector<RecordCodec> lenient;
};

// Two pages, trailing blanks kept or not, and the three positive signs:
// twelve codecs of each strictness, built once.
const Codecs& codecs() {
    static const Codecs built = [] {
        Codecs c;
        c.layout = zuldt::read_copybook(kCopybook, "record_fuzzer.cpp");
        for (unsigned k = 0; k < 12; ++k) {
            CodecOptions options;
            options.codepage = (k & 1U) != 0 ? "ascii" : "cp037";
            options.keep_trailing_blanks = (k & 2U) != 0;
            options.positive_sign = static_cast<zuldt::PositiveSign>(k / 4);
            c.lenient.emplace_back(c.layout, options);
            options.strict = true;
            // Strictness of signs: the binaries keep the whole range of their
            // bytes, which --strict alone would narrow to their pictures.
            options.binary_digits = zuldt::BinaryDigits::Bytes;
            c.strict.emplace_back(c.layout, options);
        }
        return c;
    }();
    return built;
}

std::vector<std::optional<std::string_view>> present_values(const DecodedRecord& record) {
    std::vector<std::optional<std::string_view>> values;
    for (std::size_t i = 0; i < record.values.size(); ++i) {
        if (record.values[i].state == ValueState::Present) {
            values.emplace_back(record.value(i));
        } else {
            values.emplace_back(std::nullopt);
        }
    }
    return values;
}

std::string first_message(const RecordCodec& codec, const std::vector<Refusal>& refusals) {
    return refusals.empty() ? std::string("no refusal") : codec.describe(refusals[0]);
}

// Every refused value has its refusal, or a refusal of the record or of a
// counter explains it; every refusal lies in its field.
void check_refusals(const RecordCodec& codec, const DecodedRecord& record, std::uint64_t number,
                    std::uint64_t offset, std::size_t length) {
    const zuldt::Layout& layout = codec.layout();
    bool record_refused = false;
    bool counter_refused = false;
    std::vector<bool> has_refusal(layout.columns.size(), false);
    std::int32_t last_column = -2;
    for (const Refusal& r : record.refusals) {
        const std::string message = codec.describe(r);
        Require(r.record == number, "a refusal names its record", message);
        Require(!message.empty() && zuldt::printable(message) == message,
                "a refusal has a printable one-line message", message);
        Require(r.column >= last_column, "refusals come in column order", message);
        last_column = r.column;
        if (r.column < 0) {
            record_refused = true;
            Require(r.offset == offset, "a record refusal gives the record's offset", message);
            continue;
        }
        Require(static_cast<std::size_t>(r.column) < layout.columns.size(),
                "a refusal names a column", message);
        const auto column = static_cast<std::size_t>(r.column);
        const zuldt::Item& item = layout.items[layout.columns[column].item];
        has_refusal[column] = true;
        counter_refused = counter_refused || r.status == Status::BadCounter;
        Require(record.values[column].state == ValueState::Refused,
                "a column with a refusal has no value", message);
        Require(r.position <= item.length, "a refusal's position lies in its field", message);
        Require(r.offset >= offset && r.offset - offset + item.length <= length,
                "a refusal's offset lies in the record", message);
        Require(offset + record.values[column].offset == r.offset,
                "a refused value lies where its refusal says", message);
        const std::string head = "record " + std::to_string(number) + ", field " +
                                 layout.columns[column].path + ", byte " + std::to_string(r.offset);
        Require(message.compare(0, head.size(), head) == 0, "a refusal names its field's path",
                message);
        if (r.status != Status::BadCounter) {
            Require(r.position >= 1, "a field refusal names its byte", message);
        }
    }
    for (std::size_t i = 0; i < record.values.size(); ++i) {
        if (record.values[i].state == ValueState::Refused) {
            Require(has_refusal[i] || record_refused || counter_refused,
                    "every refused value is accounted for", layout.columns[i].path);
        }
    }
}

void check_record(const Codecs& c, unsigned which, const unsigned char* bytes, std::size_t length,
                  std::uint64_t number, std::uint64_t offset) {
    const RecordCodec& strict = c.strict[which];
    const RecordCodec& lenient = c.lenient[which];
    // The record in a block of its own size, so that a read past it is caught.
    const ExactSource exact(std::vector<unsigned char>(bytes, bytes + length));

    DecodedRecord record;
    const bool strictly = strict.decode(exact.bytes(), length, number, offset, record);
    check_refusals(strict, record, number, offset, length);
    std::string encoded;
    std::vector<Refusal> refusals;
    if (strictly) {
        Require(strict.encode(present_values(record), number, encoded, refusals),
                "a record strict decoding takes encodes", first_message(strict, refusals));
        Require(encoded == std::string(reinterpret_cast<const char*>(bytes), length),
                "strict decode then encode gives the same bytes",
                Hex(bytes, length) + " became " + Hex(encoded));
    }

    DecodedRecord first;
    if (!lenient.decode(exact.bytes(), length, number, offset, first)) {
        check_refusals(lenient, first, number, offset, length);
        Require(!strictly, "what strict decoding takes, lenient decoding takes",
                first_message(lenient, first.refusals));
        return;
    }
    refusals.clear();
    Require(lenient.encode(present_values(first), number, encoded, refusals),
            "a record lenient decoding takes encodes", first_message(lenient, refusals));
    DecodedRecord second;
    Require(strict.decode(reinterpret_cast<const unsigned char*>(encoded.data()), encoded.size(),
                          number, offset, second),
            "what the encoder writes, strict decoding takes",
            first_message(strict, second.refusals));
    for (std::size_t i = 0; i < first.values.size(); ++i) {
        Require(
            first.values[i].state == second.values[i].state && first.value(i) == second.value(i),
            "lenient values encode and decode to the same values", c.layout.columns[i].path);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    // The library's objects are linked in: its load step runs by hand.
    LoadModule();
    (void)codecs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const Codecs& c = codecs();
    const unsigned which = data[0] % 12U;
    const unsigned char* bytes = data + 1;
    std::size_t left = size - 1;
    std::uint64_t number = 1;
    std::uint64_t offset = 0;
    // The records back to back, each as long as its counter makes it; what
    // cannot be measured is decoded as it is, short or with a bad counter.
    while (left != 0 && number <= 64) {
        std::uint32_t length = 0;
        zuldt::Refusal refusal;
        const Status measured = c.strict[which].measure(bytes, left, length, &refusal);
        std::size_t take = left;
        if (measured == Status::Ok) {
            Require(length >= c.layout.min_record_length && length <= c.layout.record_length,
                    "a measured length lies between the layout's smallest and largest");
            take = length <= left ? length : left;
        } else {
            Require(measured == Status::ShortRecord || measured == Status::BadCounter,
                    "measure fails only for want of bytes or a bad counter");
            Require(measured != Status::BadCounter || refusal.status == Status::BadCounter,
                    "a bad counter is described", c.strict[which].describe(refusal));
        }
        check_record(c, which, bytes, take, number, offset);
        if (measured != Status::Ok) {
            break;
        }
        bytes += take;
        left -= take;
        offset += take;
        ++number;
    }
    return 0;
}
