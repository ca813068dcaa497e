// SPDX-License-Identifier: MIT
#include "fields/float_field.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

#include "fields/float_text.h"
#include "fields/hex_float.h"

namespace zuldt {
namespace records {
namespace {

std::uint64_t read_bits(const unsigned char* bytes, std::uint32_t width) {
    std::uint64_t bits = 0;
    for (std::uint32_t i = 0; i < width; ++i) {
        bits = bits << 8U | bytes[i];
    }
    return bits;
}

void write_bits(std::uint64_t bits, std::uint32_t width, unsigned char* bytes) {
    for (std::uint32_t i = 0; i < width; ++i) {
        bytes[width - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    }
}

// to_chars' shortest scientific form "d.ddde+xx" as digits and the power
// of ten of the last of them.
template <typename Float>
void shortest_ieee(Float value, std::string& digits, std::int64_t& exponent) {
    char text[40];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    const char* end = result.ptr;
    const char* e = text;
    while (e < end && *e != 'e') {
        ++e;
    }
    digits.clear();
    for (const char* c = text; c < e; ++c) {
        if (*c != '.') {
            digits.push_back(*c);
        }
    }
    std::int64_t power = 0;
    (void)std::from_chars(e + (e[1] == '+' ? 2 : 1), end, power);
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    exponent = power - static_cast<std::int64_t>(digits.size() - 1);
}

template <typename Float, typename Bits>
FieldFault decode_ieee(Bits bits, char*& out) {
    constexpr unsigned kBits = 8 * sizeof(Bits);
    constexpr unsigned kFractionBits = sizeof(Bits) == 4 ? 23 : 52;
    constexpr Bits kExponentMask = static_cast<Bits>(~Bits{0} >> 1U) >> kFractionBits;
    const bool negative = (bits >> (kBits - 1)) != 0;
    if (((bits >> kFractionBits) & kExponentMask) == kExponentMask) {
        return fault(Status::BadFloat, FaultReason::FloatNotFinite, 1);
    }
    Float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    std::string digits;
    std::int64_t exponent = 0;
    if (value != 0) {
        shortest_ieee(value < 0 ? -value : value, digits, exponent);
    }
    format_float_text(out, negative, digits, exponent);
    return {};
}

template <typename Float>
bool encode_ieee(const DecimalValue& value, std::uint64_t& bits) {
    bits = value.negative ? 1ULL << (8 * sizeof(Float) - 1) : 0;
    if (value.digits.empty()) {
        return true;
    }
    // Far past both formats' range either way; the text below stays short.
    const std::int64_t power = static_cast<std::int64_t>(value.digits.size()) - 1 + value.exponent;
    if (power > 400) {
        return false;
    }
    if (power < -400) {
        return true;
    }
    const std::string text = value.digits + "e" + std::to_string(value.exponent);
    Float magnitude = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large, or so small it rounds to 0.
        return power < 0;
    }
    if (magnitude > std::numeric_limits<Float>::max()) {
        return false;
    }
    if constexpr (sizeof(Float) == 4) {
        std::uint32_t raw = 0;
        std::memcpy(&raw, &magnitude, sizeof raw);
        bits |= raw;
    } else {
        std::uint64_t raw = 0;
        std::memcpy(&raw, &magnitude, sizeof raw);
        bits |= raw;
    }
    return true;
}

}  // namespace

FieldFault decode_float(const FieldPlan& field, bool strict, const unsigned char* bytes,
                        char*& out) {
    std::uint64_t bits = read_bits(bytes, field.length);
    if (field.converter == FieldConverter::IeeeFloat) {
        return field.length == 4 ? decode_ieee<float>(static_cast<std::uint32_t>(bits), out)
                                 : decode_ieee<double>(bits, out);
    }
    // The plan holds 4 or 8 bytes.
    const unsigned width = field.length == 4 ? 4 : 8;
    const unsigned fraction_bits = width == 4 ? 24 : 56;
    const bool negative = (bits >> (8 * width - 1)) != 0;
    const std::uint64_t fraction = bits & ((1ULL << fraction_bits) - 1);
    if (!hex_float_is_canonical(bits, width)) {
        if (strict) {
            // The first byte holds the exponent, the second the first hex
            // digit of the fraction.
            return fault(Status::BadFloat, FaultReason::FloatNotNormalised, fraction == 0 ? 1 : 2);
        }
        bits = canonical_hex_float(bits, width);
    }
    std::string digits;
    std::int64_t exponent = 0;
    if (fraction != 0) {
        shortest_hex_float(bits, width, digits, exponent);
    }
    format_float_text(out, negative, digits, exponent);
    return {};
}

FieldFault encode_float(const FieldPlan& field, std::string_view value, unsigned char* bytes) {
    DecimalValue decimal;
    if (const FieldFault f = parse_float_text(value, decimal); f.status != Status::Ok) {
        return f;
    }
    std::uint64_t bits = 0;
    bool fits = false;
    if (field.converter == FieldConverter::IeeeFloat) {
        fits = field.length == 4 ? encode_ieee<float>(decimal, bits)
                                 : encode_ieee<double>(decimal, bits);
    } else {
        fits = encode_hex_float(decimal, field.length, bits);
    }
    if (!fits) {
        return fault(Status::Overflow, FaultReason::ValueOverflow, 0);
    }
    write_bits(bits, field.length, bytes);
    return {};
}

}  // namespace records
}  // namespace zuldt
