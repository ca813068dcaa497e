// SPDX-License-Identifier: MIT
// COMP-1 and COMP-2 fields, IBM and IEEE, 4 and 8 bytes (the first byte's
// low two bits choose). When its second bit is clear the rest is a field's
// bytes: what decodes strictly must encode back to the very bytes, what
// decodes leniently to the same value's canonical bytes, and a refusal is
// only for an IEEE NaN or infinity or, strictly, an IBM value that is not
// canonical, and an IBM value's shortest digits are those the plain way
// finds. When set the rest is decimal text: what the encoder makes of it
// must be what the plain model of the nearest value makes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fields/field_converter.h"
#include "fields/float_field.h"
#include "fields/float_field_reference.h"
#include "fields/float_text.h"
#include "fields/hex_float.h"
#include "fuzz_support.h"

namespace {

using namespace zuldt_fuzz;
using zuldt::FloatFormat;
using zuldt::Status;
using zuldt::records::FieldFault;
using zuldt::records::FieldPlan;

FieldPlan plan_of(FloatFormat format, std::uint32_t width) {
    zuldt::Item item;
    item.name = "F";
    item.kind = zuldt::FieldKind::Float;
    item.length = width;
    zuldt::CodecOptions options;
    options.float_format = format;
    return zuldt::records::plan_field(item, options);
}

std::uint64_t bits_of(const unsigned char* bytes, std::uint32_t width) {
    std::uint64_t bits = 0;
    for (std::uint32_t i = 0; i < width; ++i) {
        bits = bits << 8U | bytes[i];
    }
    return bits;
}

void check_bytes(const FieldPlan& field, FloatFormat format, const unsigned char* bytes) {
    const std::uint32_t width = field.length;
    const std::uint64_t bits = bits_of(bytes, width);
    const std::uint64_t fraction_mask = width == 4 ? 0xFFFFFFULL : 0xFFFFFFFFFFFFFFULL;
    if (format == FloatFormat::Ibm && zuldt::records::hex_float_is_canonical(bits, width) &&
        (bits & fraction_mask) != 0) {
        std::string fast;
        std::string plain;
        std::int64_t fast_exponent = 0;
        std::int64_t plain_exponent = 0;
        zuldt::records::shortest_hex_float(bits, width, fast, fast_exponent);
        zuldt::records::shortest_hex_float_reference(bits, width, plain, plain_exponent);
        Require(fast == plain && fast_exponent == plain_exponent,
                "the shortest digits are the plain way's", Hex(bytes, width));
    }
    for (const bool strict : {true, false}) {
        char text[zuldt::records::kFloatTextRoom + 8];
        char* out = text;
        const FieldFault f = zuldt::records::decode_float(field, strict, bytes, out);
        Require(out - text <= static_cast<std::ptrdiff_t>(zuldt::records::kFloatTextRoom),
                "decoded text fits its room", Hex(bytes, width));
        const bool canonical =
            format == FloatFormat::Ieee || zuldt::records::hex_float_is_canonical(bits, width);
        if (f.status != Status::Ok) {
            Require(f.status == Status::BadFloat, "a float is refused only as BAD_FLOAT",
                    Hex(bytes, width));
            Require(format == FloatFormat::Ieee || (strict && !canonical),
                    "IBM bytes are refused only strictly, when not canonical", Hex(bytes, width));
            continue;
        }
        const std::string decoded(text, out);
        unsigned char again[8] = {};
        const FieldFault e = zuldt::records::encode_float(field, decoded, again);
        Require(e.status == Status::Ok, "decoded text encodes", decoded);
        const std::uint64_t expected =
            canonical ? bits : zuldt::records::canonical_hex_float(bits, width);
        Require(bits_of(again, width) == expected, "decode then encode gives the bytes back",
                Hex(bytes, width) + " -> " + decoded + " -> " + Hex(again, width));
    }
}

zuldt::records::FloatModel model_of(FloatFormat format, std::uint32_t width) {
    using zuldt::records::FloatModel;
    if (format == FloatFormat::Ibm) {
        return width == 4 ? FloatModel::Ibm4 : FloatModel::Ibm8;
    }
    return width == 4 ? FloatModel::Ieee4 : FloatModel::Ieee8;
}

void check_text(const FieldPlan& field, FloatFormat format, std::string_view text) {
    zuldt::records::DecimalValue value;
    if (zuldt::records::parse_float_text(text, value).status != Status::Ok) {
        return;
    }
    std::uint64_t expected = 0;
    const bool fits =
        zuldt::records::encode_float_reference(value, model_of(format, field.length), expected);
    unsigned char bytes[8] = {};
    const FieldFault e = zuldt::records::encode_float(field, text, bytes);
    Require((e.status == Status::Ok) == fits, "the encoder refuses what the model refuses",
            std::string(text));
    if (fits) {
        Require(bits_of(bytes, field.length) == expected, "the encoder gives the model's bytes",
                std::string(text));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const FloatFormat format = (data[0] & 1U) != 0 ? FloatFormat::Ieee : FloatFormat::Ibm;
    const std::uint32_t width = (data[0] & 2U) != 0 ? 8 : 4;
    const FieldPlan field = plan_of(format, width);
    if ((data[0] & 4U) == 0) {
        if (size >= 1 + width) {
            check_bytes(field, format, data + 1);
        }
        return 0;
    }
    // Texts of a few hundred characters exercise every path; the model's
    // bisection on longer ones only slows the search.
    const std::size_t length = size - 1 < 400 ? size - 1 : 400;
    check_text(field, format, std::string_view(reinterpret_cast<const char*>(data + 1), length));
    return 0;
}
