// SPDX-License-Identifier: MIT
#include "zoned/zoned_to_text.h"

#include <cstddef>
#include <cstdint>

#include <zuldt.h>

#include "frame/call_frame.h"
#include "kernel/field_words.h"
#include "zoned/find_bad_zoned_byte.h"
#include "zoned/zoned_kernel.h"
#include "zoned/zoned_text_length.h"

namespace zuldt {

namespace {

// The digit nibble of each checked byte as its character.
inline std::uint64_t DigitCharacters(std::uint64_t word) noexcept {
    return (word & (0x0F * kEachByte)) | (0x30 * kEachByte);
}

inline void PutDigits(unsigned char* out, const unsigned char* source,
                      std::uint32_t count) noexcept {
    CopyFieldWords(out, source, count, DigitCharacters);
}

// No digit has this index: the digits are written in one run.
constexpr std::uint32_t kNoGap = UINT32_MAX;

// The kernel's one pass, for both its callers: the check before any digit is
// written, so that a refusal leaves `out` as it was, then the digits, with
// `separator` before digit `gap` when `gap` is below `length`. The text
// form's separator is written in its place that way, for a later pass that
// moved the fraction up would have to read back digits still on their way
// to memory, and wait for them. A field of at most seven digits is one word
// with or without its separator, written at once. The digits of the result
// are one run only when no gap was asked for.
inline DecimalResult CheckAndPutDigits(unsigned char* out, const unsigned char* source,
                                       std::uint32_t length, std::int32_t scale, std::uint32_t gap,
                                       char separator) noexcept {
    auto* digits = reinterpret_cast<char*>(out);
    if (length == 0) {
        return {DT_OK, {false, digits, 0, scale}};
    }
    const std::uint32_t bad = FindBadZonedByte(source, length);
    if (bad != length) {
        return {bad + 1U, {false, digits, 0, scale}};
    }
    const bool negative = IsNegativeZone(static_cast<unsigned>(source[length - 1U]) >> 4U);
    if (length < 8U) {
        std::uint64_t text = DigitCharacters(LoadShortField(source, length));
        std::uint32_t characters = length;
        if (gap < length) {
            text = InsertSeparator(text, gap, separator);
            ++characters;
        }
        StoreFieldWord(out, text, characters);
    } else if (gap < length) {
        PutDigits(out, source, gap);
        out[gap] = static_cast<unsigned char>(separator);
        PutDigits(out + std::size_t{gap} + 1U, source + gap, length - gap);
    } else {
        PutDigits(out, source, length);
    }
    return {DT_OK, {negative, digits, length, scale}};
}

}  // namespace

DecimalResult ConvertZoned(char* digits, const unsigned char* source, std::uint32_t length,
                           std::int32_t scale) noexcept {
    return CheckAndPutDigits(reinterpret_cast<unsigned char*>(digits), source, length, scale,
                             kNoGap, 0);
}

// The kernel writes the digits one place after the sign, the separator among
// them where it is placed: only for a `decimalPosition` from 1 to `length`,
// since outside that range there is no slot for it among the digits, so the
// text is then the sign and the digits alone. A bad byte gets the raw copies
// of the bytes before it, which is what the check-and-copy leaves, since no
// digit was written. The sign character is chosen without a branch.
DataTransformStatus WriteZonedText(char* target, const unsigned char* source, std::uint32_t length,
                                   std::int32_t decimalPosition, char separator) noexcept {
    if (length == 0) {
        return DT_OK;
    }
    const std::uint32_t gap = ZonedTextHasSeparator(length, decimalPosition)
                                  ? length - static_cast<std::uint32_t>(decimalPosition)
                                  : kNoGap;
    auto* out = reinterpret_cast<unsigned char*>(target);
    const DecimalResult result =
        CheckAndPutDigits(out + 1, source, length, decimalPosition, gap, separator);
    if (result.status != DT_OK) {
        CopyFieldBytes(out, source, result.status - 1U);
        return result.status;
    }
    out[0] = static_cast<unsigned char>('0' - ('0' - '-') * (result.value.negative ? 1U : 0U));
    return DT_OK;
}

}  // namespace zuldt

extern "C" ZULDT_API DataTransformStatus zulDT_ZonedToASCII(char* target,
                                                            const unsigned char* source,
                                                            std::uint32_t length,
                                                            std::int32_t decimalPosition) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::ZonedToASCII, target, source, [&] {
        return zuldt::WriteZonedText(target, source, length, decimalPosition,
                                     zuldt::g_moduleState.DecimalSeparator);
    });
}
