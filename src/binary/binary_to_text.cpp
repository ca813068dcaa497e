// Host binary integers as fixed-width signed text: the sign character ("-" or
// "0"), then the magnitude right-aligned and zero-padded to the width.
#include "binary/binary_to_text.h"

#include <cstdint>
#include <cstring>

#include <zuldt.h>

#include "frame/call_frame.h"

namespace zuldt {

namespace {

struct DigitPairs {
    char characters[100][2];
};

constexpr DigitPairs MakeDigitPairs() noexcept {
    DigitPairs pairs{};
    for (unsigned value = 0; value < 100; ++value) {
        pairs.characters[value][0] = static_cast<char>('0' + value / 10U);
        pairs.characters[value][1] = static_cast<char>('0' + value % 10U);
    }
    return pairs;
}

constexpr DigitPairs kDigitPairs = MakeDigitPairs();

}  // namespace

// Two digits per division, from a table; an odd count takes its first digit
// alone.
void WriteSignedDigits(char* target, bool negative, std::uint32_t magnitude, int digits) noexcept {
    target[0] = negative ? '-' : '0';
    char* end = target + digits + 1;
    while (end - target > 2) {
        end -= 2;
        std::memcpy(end, kDigitPairs.characters[magnitude % 100U], 2);
        magnitude /= 100U;
    }
    if (end - target == 2) {
        target[1] = static_cast<char>('0' + magnitude % 10U);
    }
}

}  // namespace zuldt

namespace {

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
        zuldt::WriteSignedDigits(target, value < 0, MagnitudeOf(value), 5);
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
        zuldt::WriteSignedDigits(target, value < 0, MagnitudeOf(value), 10);
        return DT_OK;
    });
}
