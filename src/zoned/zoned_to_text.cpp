// SPDX-License-Identifier: MIT
#include "zoned/zoned_to_text.h"

#include <cstddef>
#include <cstdint>

#include <zuldt.h>

#include "frame/call_frame.h"
#include "kernel/field_words.h"
#include "zoned/find_bad_zoned_byte.h"
#include "zoned/zoned_check_and_copy.h"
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

// Checks before it writes: a bad byte then gets the raw copies of the bytes
// before it, which is all the check-and-copy leaves, since the text that
// would have overwritten them is never written. A separator is placed only
// for a `decimalPosition` from 1 to `length`: outside that range there is no
// slot for it among the digits, so the text is then the sign and the digits
// alone. The sign character is chosen without a branch.
DataTransformStatus WriteZonedText(char* target, const unsigned char* source, std::uint32_t length,
                                   std::int32_t decimalPosition, char separator) noexcept {
    if (length == 0) {
        return DT_OK;
    }
    auto* out = reinterpret_cast<unsigned char*>(target);
    const std::uint32_t bad = FindBadZonedByte(source, length);
    if (bad != length) {
        CopyFieldBytes(out, source, bad);
        return bad + 1U;
    }
    const unsigned negative =
        IsNegativeZone(static_cast<unsigned>(source[length - 1U]) >> 4U) ? 1U : 0U;
    out[0] = static_cast<unsigned char>('0' - ('0' - '-') * negative);
    if (length < 8U) {
        // At most seven digits: they and the separator make one word, written
        // at once.
        std::uint64_t text = DigitCharacters(LoadShortField(source, length));
        std::uint32_t characters = length;
        if (ZonedTextHasSeparator(length, decimalPosition)) {
            text = InsertSeparator(text, length - static_cast<std::uint32_t>(decimalPosition),
                                   separator);
            ++characters;
        }
        StoreFieldWord(out + 1, text, characters);
        return DT_OK;
    }
    if (ZonedTextHasSeparator(length, decimalPosition)) {
        const std::uint32_t separatorBefore = length - static_cast<std::uint32_t>(decimalPosition);
        unsigned char* fraction = out + 1 + std::size_t{separatorBefore};
        PutDigits(out + 1, source, separatorBefore);
        *fraction = static_cast<unsigned char>(separator);
        PutDigits(fraction + 1, source + separatorBefore, length - separatorBefore);
    } else {
        PutDigits(out + 1, source, length);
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
