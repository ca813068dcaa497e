// SPDX-License-Identifier: MIT
#include "zoned/zoned_to_text.h"

#include <cstddef>
#include <cstdint>

#include <zuldt.h>

#include "frame/call_frame.h"
#include "kernel/field_words.h"
#include "kernel/separator_slot.h"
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

}  // namespace

// The check runs before any digit is written, so that a refusal leaves the
// digits' buffer as it was.
DecimalResult ConvertZoned(char* digits, const unsigned char* source, std::uint32_t length,
                           std::int32_t scale) noexcept {
    if (length == 0) {
        return {DT_OK, {false, digits, 0, scale}};
    }
    const std::uint32_t bad = FindBadZonedByte(source, length);
    if (bad != length) {
        return {bad + 1U, {false, digits, 0, scale}};
    }
    PutDigits(reinterpret_cast<unsigned char*>(digits), source, length);
    const bool negative = IsNegativeZone(static_cast<unsigned>(source[length - 1U]) >> 4U);
    return {DT_OK, {negative, digits, length, scale}};
}

// The kernel writes the digits one place after the sign, and the separator
// then takes its place among them. A separator is placed only for a
// `decimalPosition` from 1 to `length`: outside that range there is no slot
// for it among the digits, so the text is then the sign and the digits
// alone. A bad byte gets the raw copies of the bytes before it, which is
// what the check-and-copy leaves, since no digit was written. The sign
// character is chosen without a branch.
DataTransformStatus WriteZonedText(char* target, const unsigned char* source, std::uint32_t length,
                                   std::int32_t decimalPosition, char separator) noexcept {
    if (length == 0) {
        return DT_OK;
    }
    const DecimalResult result = ConvertZoned(target + 1, source, length, decimalPosition);
    if (result.status != DT_OK) {
        CopyFieldBytes(reinterpret_cast<unsigned char*>(target), source, result.status - 1U);
        return result.status;
    }
    target[0] = static_cast<char>('0' - ('0' - '-') * (result.value.negative ? 1 : 0));
    if (ZonedTextHasSeparator(length, decimalPosition)) {
        OpenSeparator(target + 1, length, static_cast<std::uint32_t>(decimalPosition), separator);
    }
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
