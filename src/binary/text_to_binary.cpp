// SPDX-License-Identifier: MIT
// Fixed-width signed text to host binary integers. Every character of the
// field counts toward its width, so the field needs no terminator; the
// target is written only when the value fits.
#include <cstdint>

#include <zuldt.h>

#include "binary/binary_kernel.h"
#include "frame/call_frame.h"
#include "text/decimal_text_scanner.h"

namespace {

constexpr std::int32_t kAscii6Width = 6;
constexpr std::int32_t kAscii11Width = 11;

// The field is read as a number while it is scanned. A negative range
// reaches one further than the positive one, and the sign adds that one
// without a branch. Normalised texts carry no leading zeros, so this test of
// the magnitude is the test of the text against the extreme values. The
// empty text and a lone "-" are 0.
zuldt::BinaryText ReadField(const char* source, std::int32_t width,
                            std::uint32_t positiveLimit) noexcept {
    const zuldt::ScannedInteger read = zuldt::ScanFixedWidthInteger(source, width);
    if (read.status != DT_OK) {
        return {read.status, 0};
    }
    const auto negative = static_cast<std::uint32_t>(read.negative);
    if (read.magnitude > std::uint64_t{positiveLimit} + negative) {
        return {DT_ERR_OVERFLOW, 0};
    }
    // Negated in unsigned arithmetic, by mask: -2147483648 needs no signed
    // intermediate that cannot hold its magnitude.
    const std::uint32_t mask = 0U - negative;
    return {DT_OK, (static_cast<std::uint32_t>(read.magnitude) ^ mask) + negative};
}

}  // namespace

namespace zuldt {

BinaryText ScanBin2Text(const char* source) noexcept {
    return ReadField(source, kAscii6Width, INT16_MAX);
}

BinaryText ScanBin4Text(const char* source) noexcept {
    return ReadField(source, kAscii11Width, INT32_MAX);
}

}  // namespace zuldt

namespace {

// The target is written only once the value is known to fit.
DataTransformStatus TextToBin2(unsigned char* target, const char* source) noexcept {
    const zuldt::BinaryText value = zuldt::ScanBin2Text(source);
    if (value.status != DT_OK) {
        return value.status;
    }
    target[0] = static_cast<unsigned char>((value.bits >> 8U) & 0xFFU);
    target[1] = static_cast<unsigned char>(value.bits & 0xFFU);
    return DT_OK;
}

DataTransformStatus TextToBin4(unsigned char* target, const char* source) noexcept {
    const zuldt::BinaryText value = zuldt::ScanBin4Text(source);
    if (value.status != DT_OK) {
        return value.status;
    }
    target[0] = static_cast<unsigned char>(value.bits >> 24U);
    target[1] = static_cast<unsigned char>((value.bits >> 16U) & 0xFFU);
    target[2] = static_cast<unsigned char>((value.bits >> 8U) & 0xFFU);
    target[3] = static_cast<unsigned char>(value.bits & 0xFFU);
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
