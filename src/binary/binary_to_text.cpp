// Host binary integers as fixed-width signed text: the sign character ("-" or
// "0"), then the magnitude right-aligned and zero-padded to the width.
#include "binary/binary_to_text.h"

#include <cstdint>

#include <zuldt.h>

#include "frame/call_frame.h"
#include "kernel/field_words.h"

namespace zuldt {

namespace {

// The digits are made in lanes of one word, several at a time, instead of
// one division after another: a value below 10000 splits into two values
// below 100 in 16-bit lanes, and each of those into its two digits in bytes.
// The multiplications stand for divisions that are exact over the ranges
// used: (y x 5243) >> 19 is y / 100 for y below 43699, (z x 103) >> 10 is
// z / 10 for z below 179; no lane's product reaches the next lane.

// Each 16-bit lane of `lanes` below 100 as two digit characters, tens first.
inline std::uint64_t DigitPairLanes(std::uint64_t lanes) noexcept {
    const std::uint64_t tens = ((lanes * 103U) >> 10U) & 0x000F000F000F000FULL;
    return (tens | (lanes - tens * 10U) << 8U) | 0x3030303030303030ULL;
}

// Each 32-bit lane of `lanes` below 10000 as four digit characters.
inline std::uint64_t DigitQuadLanes(std::uint64_t lanes) noexcept {
    const std::uint64_t hundreds = ((lanes * 5243U) >> 19U) & 0x0000007F0000007FULL;
    return DigitPairLanes(hundreds | (lanes - hundreds * 100U) << 16U);
}

// The eight digit characters of a value below 100000000, most significant
// first.
inline std::uint64_t EightDigits(std::uint32_t value) noexcept {
    return DigitQuadLanes(std::uint64_t{value / 10000U} | std::uint64_t{value % 10000U} << 32U);
}

inline unsigned char SignCharacter(bool negative) noexcept {
    return static_cast<unsigned char>('0' - ('0' - '-') * (negative ? 1 : 0));
}

}  // namespace

// 5 digits: the first alone, then four from one word. 10 digits: two, then
// eight from one word. The magnitude fits the digits, so the leading part
// is below 10 or 100.
void WriteSignedDigits(char* target, bool negative, std::uint32_t magnitude, int digits) noexcept {
    auto* out = reinterpret_cast<unsigned char*>(target);
    out[0] = SignCharacter(negative);
    if (digits == 5) {
        const std::uint64_t four = DigitQuadLanes(magnitude % 10000U);
        out[1] = static_cast<unsigned char>('0' + magnitude / 10000U);
        StoreHalfWord(out + 2, four);
        return;
    }
    const std::uint64_t leading = DigitPairLanes(magnitude / 100000000U);
    out[1] = static_cast<unsigned char>(leading);
    out[2] = static_cast<unsigned char>(leading >> 8U);
    StoreWord(out + 3, EightDigits(magnitude % 100000000U));
}

}  // namespace zuldt

namespace {

// The sign and the magnitude of a two's complement value without a branch:
// signs come in any order, and a branch on them would guess wrong half the
// time. The negation is unsigned, so INT32_MIN needs no special case.
struct SignedMagnitude {
    bool negative;
    std::uint32_t magnitude;
};

SignedMagnitude SplitSign(std::int32_t value) noexcept {
    const auto bits = static_cast<std::uint32_t>(value);
    const std::uint32_t negative = bits >> 31U;
    const std::uint32_t mask = 0U - negative;
    return {negative != 0, (bits ^ mask) + negative};
}

}  // namespace

extern "C" ZULDT_API DataTransformStatus zulDT_Bin2ToASCII6(char* target,
                                                            const unsigned char* source) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::Bin2ToASCII6, target, source, [&] {
        const auto value = static_cast<std::int16_t>(
            static_cast<std::uint16_t>((static_cast<unsigned>(source[0]) << 8U) | source[1]));
        const SignedMagnitude split = SplitSign(value);
        zuldt::WriteSignedDigits(target, split.negative, split.magnitude, 5);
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
        const SignedMagnitude split = SplitSign(value);
        zuldt::WriteSignedDigits(target, split.negative, split.magnitude, 10);
        return DT_OK;
    });
}
