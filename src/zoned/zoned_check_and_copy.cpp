// SPDX-License-Identifier: MIT
#include "zoned/zoned_kernel.h"

#include <cstdint>

#include <zuldt.h>

#include "frame/call_frame.h"
#include "kernel/field_words.h"
#include "zoned/find_bad_zoned_byte.h"

namespace zuldt {

// The field is judged before anything is written; the good bytes before a
// bad one are then copied, which leaves what a byte-by-byte copy would.
std::uint32_t CheckAndCopyZoned(unsigned char* target, const unsigned char* source,
                                std::uint32_t length) noexcept {
    const std::uint32_t bad = FindBadZonedByte(source, length);
    CopyFieldBytes(target, source, bad);
    return bad == length ? 0 : bad + 1U;
}

}  // namespace zuldt

namespace {

using zuldt::kEachByte;

constexpr std::uint64_t kPcZones = 0x30 * kEachByte;

// PC digits 30 to 39 in every byte; in the last, B0 to B9 as well. Clearing
// the top bit of the last byte turns exactly B0 to B9 into 30 to 39, and the
// empty bytes above a short field are made 30.
std::uint64_t BadPcZonedBytes(std::uint64_t word) noexcept {
    constexpr std::uint64_t kZones = 0xF0 * kEachByte;
    constexpr std::uint64_t kDigits = 0x0F * kEachByte;
    constexpr std::uint64_t kSix = 0x06 * kEachByte;
    constexpr std::uint64_t kCarries = 0x10 * kEachByte;
    return ((word & kZones) ^ kPcZones) | (((word & kDigits) + kSix) & kCarries);
}

std::uint32_t FindBadPcZonedByte(const unsigned char* source, std::uint32_t length) noexcept {
    if (length >= 8U) {
        const std::uint32_t lastWord = length - 8U;
        for (std::uint32_t k = 0; k < lastWord; k += 8U) {
            const std::uint64_t bad = BadPcZonedBytes(zuldt::LoadWord(source + k));
            if (bad != 0) {
                return k + zuldt::FirstFlaggedByte(bad);
            }
        }
        const std::uint64_t bad =
            BadPcZonedBytes(zuldt::LoadWord(source + lastWord) & ~(std::uint64_t{0x80} << 56U));
        return bad != 0 ? lastWord + zuldt::FirstFlaggedByte(bad) : length;
    }
    const std::uint32_t last = length - 1U;
    const std::uint64_t word =
        (zuldt::LoadShortField(source, length) & ~(std::uint64_t{0x80} << (8U * last))) |
        (kPcZones & ~zuldt::BytesBelow(length));
    const std::uint64_t bad = BadPcZonedBytes(word);
    return bad != 0 ? zuldt::FirstFlaggedByte(bad) : length;
}

}  // namespace

namespace zuldt {

// Converts only once the whole field has passed, so that a refusal leaves
// the plain copies of the bytes before the bad one. The last byte is written
// again after the word that covered it, with its sign zone.
DataTransformStatus CopyToPcZoned(unsigned char* target, const unsigned char* source,
                                  std::uint32_t length) noexcept {
    if (length == 0) {
        return DT_OK;
    }
    const std::uint32_t bad = FindBadZonedByte(source, length);
    if (bad != length) {
        CopyFieldBytes(target, source, bad);
        return bad + 1U;
    }
    CopyFieldWords(target, source, length,
                   [](std::uint64_t word) noexcept { return word & (0x3F * kEachByte); });
    const unsigned char last = source[length - 1U];
    const unsigned negative = IsNegativeZone(static_cast<unsigned>(last) >> 4U) ? 1U : 0U;
    // Zone 3, or B when negative.
    target[length - 1U] = static_cast<unsigned char>((0x30U + 0x80U * negative) | (last & 0x0FU));
    return DT_OK;
}

// PC digits 30 to 39 become F0 to F9, and a last byte with the negative zone
// B keeps it. Judged first like the host form; what a refusal leaves is the
// converted bytes before the bad one, as a byte-by-byte pass would leave.
DataTransformStatus CopyFromPcZoned(unsigned char* target, const unsigned char* source,
                                    std::uint32_t length) noexcept {
    if (length == 0) {
        return DT_OK;
    }
    const std::uint32_t bad = FindBadPcZonedByte(source, length);
    CopyFieldWords(target, source, bad,
                   [](std::uint64_t word) noexcept { return word | (0xC0 * kEachByte); });
    if (bad != length) {
        return bad + 1U;
    }
    // 3 becomes F, B stays: the top bit of the zone decides, without a branch.
    const unsigned char last = source[length - 1U];
    const unsigned keepsZone = static_cast<unsigned>(last) >> 7U;
    target[length - 1U] = static_cast<unsigned char>(last | (0xC0U * (1U - keepsZone)));
    return DT_OK;
}

}  // namespace zuldt

extern "C" ZULDT_API DataTransformStatus zulDT_ZonedToZoned(unsigned char* target,
                                                            const unsigned char* source,
                                                            std::uint32_t length) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::ZonedToZoned, target, source,
                               [&] { return zuldt::CheckAndCopyZoned(target, source, length); });
}

extern "C" ZULDT_API DataTransformStatus zulDT_ZonedToASCIIZoned(unsigned char* target,
                                                                 const unsigned char* source,
                                                                 std::uint32_t length) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::ZonedToASCIIZoned, target, source,
                               [&] { return zuldt::CopyToPcZoned(target, source, length); });
}

extern "C" ZULDT_API DataTransformStatus zulDT_ASCIIZonedToZoned(unsigned char* target,
                                                                 const unsigned char* source,
                                                                 std::uint32_t length) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::ASCIIZonedToZoned, target, source,
                               [&] { return zuldt::CopyFromPcZoned(target, source, length); });
}
