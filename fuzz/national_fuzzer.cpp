// SPDX-License-Identifier: MIT
// National fields through the record codec against the plain model of
// national_model.h. The first byte picks a field and the options, the next
// ones are the field's bytes, the rest a value to encode. Decoding agrees
// with the model (the same value, or a refusal for the same reason at the
// same byte); a decoded value encodes back to the very bytes; text values
// encode as the model writes them, or are refused where it refuses them.
#include <zuldt_records.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "national_model.h"

namespace {

using namespace zuldt_fuzz;
using national_model::Sign;
using national_model::Verdict;
using zuldt::CodecOptions;
using zuldt::RecordCodec;
using zuldt::RefusalReason;

struct Field {
    const char* clauses;
    bool text;
    bool justified;
    Sign sign;
    std::size_t scale;
};

const Field kFields[] = {
    {"PIC N(4)", true, false, Sign::None, 0},
    {"PIC N(3) JUSTIFIED RIGHT", true, true, Sign::None, 0},
    {"PIC N USAGE NATIONAL", true, false, Sign::None, 0},
    {"PIC 9(3) NATIONAL", false, false, Sign::None, 0},
    {"PIC 9(2)V9(2) NATIONAL", false, false, Sign::None, 2},
    {"PIC S9(3) NATIONAL SIGN LEADING SEPARATE", false, false, Sign::Leading, 0},
    {"PIC S9V9 NATIONAL SIGN TRAILING SEPARATE", false, false, Sign::Trailing, 1},
    {"PIC SV9(2) NATIONAL SIGN TRAILING SEPARATE", false, false, Sign::Trailing, 2},
};
constexpr std::size_t kFieldCount = sizeof kFields / sizeof kFields[0];

struct Codecs {
    std::vector<zuldt::Layout> layouts;
    std::vector<RecordCodec> codecs;  // four a field: strict, trailing blanks kept
};

const Codecs& codecs() {
    static const Codecs built = [] {
        Codecs c;
        for (const Field& f : kFields) {
            c.layouts.push_back(zuldt::read_copybook(
                std::string("01 R.\n   05 F ") + f.clauses + ".\n", "national_fuzzer.cpp"));
        }
        for (std::size_t i = 0; i < kFieldCount; ++i) {
            for (unsigned k = 0; k < 4; ++k) {
                CodecOptions options;
                options.strict = (k & 1U) != 0;
                options.keep_trailing_blanks = (k & 2U) != 0;
                // A host page and a PC page: neither reaches a national field.
                options.codepage = (k & 1U) != 0 ? "ascii" : "cp037";
                c.codecs.emplace_back(c.layouts[i], options);
            }
        }
        return c;
    }();
    return built;
}

Verdict verdict_of(RefusalReason reason) {
    switch (reason) {
        case RefusalReason::LoneSurrogate:
            return Verdict::LoneSurrogate;
        case RefusalReason::NationalControl:
            return Verdict::Control;
        case RefusalReason::NotNationalDigit:
            return Verdict::NotDigit;
        case RefusalReason::NationalSignNotASign:
            return Verdict::NotSign;
        default:
            Fail("a national field is refused only for a national reason",
                 std::to_string(static_cast<int>(reason)));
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
    Input input(data, size);
    const unsigned pick = input.Byte();
    const std::size_t which = (pick >> 2U) % kFieldCount;
    const Field& field = kFields[which];
    const RecordCodec& codec = codecs().codecs[which * 4 + (pick & 3U)];
    const bool keep_blanks = (pick & 2U) != 0;
    const std::size_t length = codecs().layouts[which].record_length;
    const std::vector<unsigned char> bytes = input.Take(length);
    const std::vector<unsigned char> rest = input.Rest();
    const std::string detail = std::string(field.clauses) + ": " + Hex(bytes);

    const ExactSource source(bytes);
    zuldt::DecodedRecord record;
    codec.decode(source.bytes(), bytes.size(), 1, 0, record);
    const national_model::Decoded expected =
        field.text ? national_model::decode_text(bytes, !keep_blanks && !field.justified)
                   : national_model::decode_decimal(bytes, field.sign, field.scale);
    if (expected.verdict != Verdict::Value) {
        Require(record.refusals.size() == 1, "the model's refusal is the codec's", detail);
        const zuldt::Refusal& r = record.refusals[0];
        Require(verdict_of(r.reason) == expected.verdict, "refused for the model's reason",
                detail + " / " + codec.describe(r));
        Require(r.position == expected.position, "refused at the model's byte",
                detail + " / " + codec.describe(r));
        Require(!codec.describe(r).empty(), "a refusal has words", detail);
    } else {
        Require(
            record.refusals.empty(), "what the model accepts the codec accepts",
            detail + (record.refusals.empty() ? "" : " / " + codec.describe(record.refusals[0])));
        const std::string value(record.value(0));
        Require(value == expected.value, "the codec's value is the model's",
                detail + " / " + Hex(value) + " vs " + Hex(expected.value));
        std::string encoded;
        std::vector<zuldt::Refusal> refusals;
        const bool taken =
            codec.encode({std::optional<std::string_view>(value)}, 1, encoded, refusals);
        Require(taken, "a decoded value encodes",
                detail + (refusals.empty() ? "" : " / " + codec.describe(refusals[0])));
        Require(encoded == std::string(bytes.begin(), bytes.end()),
                "a decoded value encodes to the same bytes", detail + " / " + Hex(encoded));
    }

    if (field.text && !rest.empty()) {
        const std::string text(rest.begin(), rest.end());
        std::vector<unsigned char> modelled;
        const bool model_takes =
            national_model::encode_text(text, length, field.justified, modelled);
        std::string encoded;
        std::vector<zuldt::Refusal> refusals;
        const bool taken =
            codec.encode({std::optional<std::string_view>(text)}, 1, encoded, refusals);
        Require(taken == model_takes, "text is encoded where the model encodes it",
                Hex(text) + (refusals.empty() ? "" : " / " + codec.describe(refusals[0])));
        if (taken) {
            Require(encoded == std::string(modelled.begin(), modelled.end()),
                    "text encodes to the model's bytes", Hex(text) + " / " + Hex(encoded));
        }
    }
    return 0;
}
