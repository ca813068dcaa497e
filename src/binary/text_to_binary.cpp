// Fixed-width signed text to host binary integers. Every character of the
// field counts toward its width, so the field needs no terminator; the
// target is written only when the value fits.
#include <cstdint>
#include <cstring>

#include <zuldt.h>

#include "frame/call_frame.h"
#include "text/decimal_text_scanner.h"

namespace {

constexpr std::int32_t kAscii6Width = 6;
constexpr std::int32_t kAscii11Width = 11;

struct SignedMagnitude {
    bool negative;
    std::uint32_t magnitude;
};

// The empty text and a lone "-" are 0. The magnitude is unsigned, so
// 2147483648 is held without overflow; the callers' limits keep it within
// 10 digits.
SignedMagnitude ReadNormalisedText(const char* normalised) noexcept {
    const bool negative = normalised[0] == '-';
    std::uint32_t magnitude = 0;
    for (const char* digit = negative ? normalised + 1 : normalised; *digit != '\0'; ++digit) {
        magnitude = magnitude * 10U + static_cast<std::uint32_t>(*digit - '0');
    }
    return {negative, magnitude};
}

DataTransformStatus TextToBin2(unsigned char* target, const char* source) noexcept {
    char normalised[kAscii6Width + 1];
    const DataTransformStatus status =
        zuldt::ScanIntegerText(normalised, source, kAscii6Width, true);
    if (status != DT_OK) {
        return status;
    }
    // At most 5 digits: the signed value fits 32 bits.
    const SignedMagnitude read = ReadNormalisedText(normalised);
    const auto magnitude = static_cast<std::int32_t>(read.magnitude);
    const std::int32_t value = read.negative ? -magnitude : magnitude;
    if (value < INT16_MIN || value > INT16_MAX) {
        return DT_ERR_OVERFLOW;
    }
    const auto bits = static_cast<std::uint16_t>(value);
    target[0] = static_cast<unsigned char>(bits >> 8U);
    target[1] = static_cast<unsigned char>(bits & 0xFFU);
    return DT_OK;
}

// The range is tested on the text: normalised texts carry no leading zeros,
// so among texts of one length the byte order is the numeric order.
bool ExceedsBin4(const char* normalised) noexcept {
    const std::size_t length = std::strlen(normalised);
    if (normalised[0] == '-') {
        return length == 11 && std::strcmp(normalised, "-2147483648") > 0;
    }
    return length == 10 && std::strcmp(normalised, "2147483647") > 0;
}

DataTransformStatus TextToBin4(unsigned char* target, const char* source) noexcept {
    char normalised[kAscii11Width + 1];
    const DataTransformStatus status =
        zuldt::ScanIntegerText(normalised, source, kAscii11Width, true);
    if (status != DT_OK) {
        return status;
    }
    if (ExceedsBin4(normalised)) {
        return DT_ERR_OVERFLOW;
    }
    // Negated in unsigned arithmetic: -2147483648 needs no signed
    // intermediate that cannot hold its magnitude.
    const SignedMagnitude read = ReadNormalisedText(normalised);
    const std::uint32_t bits = read.negative ? 0U - read.magnitude : read.magnitude;
    target[0] = static_cast<unsigned char>(bits >> 24U);
    target[1] = static_cast<unsigned char>((bits >> 16U) & 0xFFU);
    target[2] = static_cast<unsigned char>((bits >> 8U) & 0xFFU);
    target[3] = static_cast<unsigned char>(bits & 0xFFU);
    return DT_OK;
}

}  // namespace

extern "C" ZULDT_API DataTransformStatus zulDT_ASCII6ToBin2(unsigned char* target,
                                                            const char* source) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::ASCII6ToBin2, target, source,
                               [&] { return TextToBin2(target, source); });
}

extern "C" ZULDT_API DataTransformStatus zulDT_ASCII11ToBin4(unsigned char* target,
                                                             const char* source) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::ASCII11ToBin4, target, source,
                               [&] { return TextToBin4(target, source); });
}
