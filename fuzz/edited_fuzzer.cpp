// SPDX-License-Identifier: MIT
// Edited pictures through the record codec, both ways. The codec has no
// fast path beside a reference here: the properties are the round trips.
// Bytes that decoding accepts give a value that encodes to a MOVE form
// decoding reads back as the same value, and strict decoding accepts only
// bytes that encode back to themselves. A value made of the fuzzer's digits
// encodes (or is refused) and decodes back to itself. The first input byte
// picks the picture (or, with its top bit, makes one of the fuzzer's symbols,
// which the copybook reader must take or refuse without a crash), the
// second the code page, the decimal point and BLANK WHEN ZERO.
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
using zuldt::ValueState;

const char* const kPictures[] = {
    "ZZ,ZZ9.99-",     "$$$,$$9.99CR", "***,**9.99",   "+++9",     "---9.99",    "-9(5)",  "+9(3)",
    "9(8).9(2)",      "99/99/99",     "99,B999,B000", "ZZ9V99",   "ZZZ.ZZ",     "***.**", "$$$$.99",
    "++,+++,+++.+++", "+$$$9.99",     "$ZZ9.99DB",    "Z.ZZ9,99", "XXBXX0XX/X", "99/XX",
};
constexpr std::size_t kPictureCount = sizeof kPictures / sizeof kPictures[0];

struct Field {
    std::optional<zuldt::Layout> layout;
    std::vector<RecordCodec> lenient;  // by options: page, point, blank when zero
    std::vector<RecordCodec> strict;
};

void add_codecs(Field& field, const zuldt::Layout& base) {
    for (unsigned k = 0; k < 8; ++k) {
        zuldt::Layout layout = base;
        layout.items[1].blank_when_zero = (k & 4U) != 0;
        CodecOptions options;
        options.codepage = (k & 1U) != 0 ? "ascii" : "cp037";
        options.decimal_point =
            (k & 2U) != 0 ? zuldt::DecimalPoint::Comma : zuldt::DecimalPoint::Period;
        try {
            RecordCodec lenient(layout, options);
            options.strict = true;
            RecordCodec strict(layout, options);
            field.lenient.push_back(std::move(lenient));
            field.strict.push_back(std::move(strict));
        } catch (const zuldt::CodecError&) {
            // A picture only the other point makes valid.
        }
    }
}

std::optional<zuldt::Layout> layout_of(const std::string& picture) {
    try {
        return zuldt::read_copybook("       01 R.\n           05 F PIC " + picture + ".\n",
                                    "edited_fuzzer.cpp");
    } catch (const zuldt::LayoutError& error) {
        Require(!error.reason().empty() && error.where().line == 2,
                "a refused picture says why, at its line", error.what());
        return std::nullopt;
    }
}

const std::vector<Field>& fields() {
    static const std::vector<Field> built = [] {
        std::vector<Field> all(kPictureCount);
        for (std::size_t i = 0; i < kPictureCount; ++i) {
            all[i].layout = layout_of(kPictures[i]);
            Require(all[i].layout.has_value(), "the fixed pictures are read", kPictures[i]);
            add_codecs(all[i], *all[i].layout);
        }
        return all;
    }();
    return built;
}

std::optional<std::string> decoded(const RecordCodec& codec,
                                   const std::vector<unsigned char>& bytes,
                                   std::string* message = nullptr) {
    DecodedRecord record;
    codec.decode(bytes.data(), bytes.size(), 1, 0, record);
    if (record.values.at(0).state != ValueState::Present) {
        Require(record.refusals.size() == 1, "a refused value has one refusal");
        const Refusal& r = record.refusals[0];
        Require(r.position >= 1 && r.position <= bytes.size(),
                "a refusal names a byte of the field", codec.describe(r));
        if (message != nullptr) {
            *message = codec.describe(r);
        }
        return std::nullopt;
    }
    return std::string(record.value(0));
}

std::optional<std::vector<unsigned char>> encoded(const RecordCodec& codec,
                                                  std::string_view value) {
    std::string bytes;
    std::vector<Refusal> refusals;
    if (!codec.encode({std::optional<std::string_view>(value)}, 1, bytes, refusals)) {
        Require(refusals.size() == 1, "a refused value has one refusal");
        return std::nullopt;
    }
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

void check(const RecordCodec& lenient, const RecordCodec& strict, const std::uint8_t* data,
           std::size_t size) {
    const std::uint32_t length = lenient.layout().record_length;
    Input input(data, size);
    const std::vector<unsigned char> bytes = input.Take(length);
    const bool text = lenient.layout().items[1].kind == zuldt::FieldKind::EditedText;
    if (const std::optional<std::string> value = decoded(lenient, bytes)) {
        const auto again = encoded(lenient, *value);
        Require(again.has_value() || text, "a value decoded encodes again", *value);
        if (again && !text) {
            Require(decoded(lenient, *again) == value, "a MOVE form decodes to its value",
                    *value + " from " + Hex(*again));
            Require(decoded(strict, *again) == value, "a MOVE form passes strict decoding",
                    Hex(*again));
        }
    }
    if (const std::optional<std::string> value = decoded(strict, bytes)) {
        Require(encoded(strict, *value) == bytes, "strict decoding is the inverse of encoding",
                Hex(bytes) + " as " + *value);
    }
    // A value of the fuzzer's digits, sign and point.
    std::string value;
    for (const unsigned char c : input.Rest()) {
        const unsigned pick = c % 13U;
        value += pick < 10 ? static_cast<char>('0' + pick) : pick == 10 ? '.' : '-';
        if (value.size() > 48) {
            break;
        }
    }
    if (const auto written = encoded(lenient, value)) {
        Require(written->size() == length, "encoding writes the whole field", value);
        const std::optional<std::string> back = decoded(strict, *written);
        Require(back.has_value(), "what encoding writes strict decoding takes", Hex(*written));
        const auto rewritten = encoded(strict, *back);
        Require(rewritten == written, "a value encodes as its decoded text does",
                value + " and " + *back);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::uint8_t pick = data[0];
    const std::uint8_t options = data[1];
    if ((pick & 0x80U) == 0) {
        const Field& field = fields()[pick % kPictureCount];
        if (field.lenient.empty()) {
            return 0;
        }
        const std::size_t k = options % field.lenient.size();
        check(field.lenient[k], field.strict[k], data + 2, size - 2);
        return 0;
    }
    // A picture of the fuzzer's symbols.
    static const char kSymbols[] = "9Z*$+-.,B0/VXCRDBS(3)P";
    std::string picture;
    std::size_t at = 2;
    for (; at < size && picture.size() < 24; ++at) {
        if (data[at] == 0xFF) {
            ++at;
            break;
        }
        picture += kSymbols[data[at] % (sizeof kSymbols - 1)];
    }
    const std::optional<zuldt::Layout> layout = layout_of(picture);
    if (!layout || (layout->items[1].kind != zuldt::FieldKind::Edited &&
                    layout->items[1].kind != zuldt::FieldKind::EditedText)) {
        return 0;
    }
    Field field;
    add_codecs(field, *layout);
    if (!field.lenient.empty()) {
        const std::size_t k = options % field.lenient.size();
        check(field.lenient[k], field.strict[k], data + at, size - at);
    }
    return 0;
}
