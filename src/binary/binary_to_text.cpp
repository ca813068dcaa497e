// SPDX-License-Identifier: MIT
// Host binary integers as fixed-width signed text: the sign character ("-" or
// "0"), then the magnitude right-aligned and zero-padded to the width.
#include "binary/binary_to_text.h"

#include <cstdint>
#include <cstring>

#include <zuldt.h>

#include "binary/binary_kernel.h"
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

// The digits come from a fixed-point fraction instead of one division after
// another: the magnitude times 2^s / 10^k (rounded up) holds the leading
// digits above bit s and the rest as a binary fraction below it, and each
// multiplication of that fraction by 100 lifts the next two digits above
// bit s. A step is one multiplication on the chain, where a division is
// two. Over every magnitude that fits the digits (below 10^5 for 5 digits,
// up to 2^31 for 10) the rounding never reaches a digit.
constexpr unsigned kShort = 32;                // 5 digits: s = 32, 10^4
constexpr std::uint64_t kShortScale = 429497;  // ceil(2^32 / 10^4)
constexpr std::uint64_t kShortFraction = (std::uint64_t{1} << kShort) - 1U;
constexpr unsigned kLong = 57;                    // 10 digits: s = 57, 10^8
constexpr std::uint64_t kLongScale = 1441151881;  // ceil(2^57 / 10^8)
constexpr std::uint64_t kLongFraction = (std::uint64_t{1} << kLong) - 1U;

inline void PutPair(char* out, std::uint64_t value) noexcept {
    std::memcpy(out, kDigitPairs.characters[value], 2);
}

}  // namespace

// 5 digits: the first alone, then two pairs. 10 digits: five pairs.
void PutMagnitudeDigits(char* digits, std::uint32_t magnitude, int count) noexcept {
    if (count == 5) {
        std::uint64_t y = magnitude * kShortScale;
        digits[0] = static_cast<char>('0' + (y >> kShort));
        y = (y & kShortFraction) * 100U;
        PutPair(digits + 1, y >> kShort);
        y = (y & kShortFraction) * 100U;
        PutPair(digits + 3, y >> kShort);
        return;
    }
    std::uint64_t y = magnitude * kLongScale;
    PutPair(digits, y >> kLong);
    for (char* out = digits + 2; out != digits + 10; out += 2) {
        y = (y & kLongFraction) * 100U;
        PutPair(out, y >> kLong);
    }
}

namespace {

// The sign character, "-" or "0", chosen without a branch.
inline char SignCharacter(bool negative) noexcept {
    return static_cast<char>('0' - ('0' - '-') * (negative ? 1 : 0));
}

}  // namespace

void WriteSignedDigits(char* target, bool negative, std::uint32_t magnitude, int digits) noexcept {
    target[0] = SignCharacter(negative);
    PutMagnitudeDigits(target + 1, magnitude, digits);
}

}  // namespace zuldt

extern "C" ZULDT_API DataTransformStatus zulDT_Bin2ToASCII6(char* target,
                                                            const unsigned char* source) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::Bin2ToASCII6, target, source, [&] {
        target[0] = zuldt::SignCharacter(zuldt::ConvertBin2(target + 1, source).negative);
        return DT_OK;
    });
}

extern "C" ZULDT_API DataTransformStatus zulDT_Bin4ToASCII11(char* target,
                                                             const unsigned char* source) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::Bin4ToASCII11, target, source, [&] {
        target[0] = zuldt::SignCharacter(zuldt::ConvertBin4(target + 1, source).negative);
        return DT_OK;
    });
}
