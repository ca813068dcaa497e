// Host binary integers as fixed-width signed text: the sign character ("-" or
// "0"), then the magnitude right-aligned and zero-padded to the width.
#include <cstdint>

#include <zuldt.h>

#include "frame/call_frame.h"

namespace {

// Writes the sign character and the `digits` digits of `magnitude`. The
// magnitude is taken as unsigned, so the most negative values need no
// special case.
void WriteSignedDigits(char* target, bool negative, std::uint32_t magnitude, int digits) noexcept {
    target[0] = negative ? '-' : '0';
    for (int position = digits; position >= 1; --position) {
        target[position] = static_cast<char>('0' + magnitude % 10U);
        magnitude /= 10U;
    }
}

std::uint32_t MagnitudeOf(std::int32_t value) noexcept {
    // Two's complement negation in unsigned arithmetic: defined for INT32_MIN.
    const auto bits = static_cast<std::uint32_t>(value);
    return value < 0 ? 0U - bits : bits;
}

}  // namespace

extern "C" ZULDT_API DataTransformStatus zulDT_Bin2ToASCII6(char* target,
                                                            const unsigned char* source) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::Bin2ToASCII6, target, source, [&] {
        const auto value = static_cast<std::int16_t>(
            static_cast<std::uint16_t>((static_cast<unsigned>(source[0]) << 8U) | source[1]));
        WriteSignedDigits(target, value < 0, MagnitudeOf(value), 5);
        return DT_OK;
    });
}

extern "C" ZULDT_API DataTransformStatus zulDT_Bin4ToASCII11(char* target,
                                                             const unsigned char* source) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::Bin4ToASCII11, target, source, [&] {
        const std::uint32_t bits = (static_cast<std::uint32_t>(source[0]) << 24U) |
                                   (static_cast<std::uint32_t>(source[1]) << 16U) |
                                   (static_cast<std::uint32_t>(source[2]) << 8U) |
                                   static_cast<std::uint32_t>(source[3]);
        const auto value = static_cast<std::int32_t>(bits);
        WriteSignedDigits(target, value < 0, MagnitudeOf(value), 10);
        return DT_OK;
    });
}
