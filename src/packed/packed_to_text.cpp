// SPDX-License-Identifier: MIT
#include "packed/packed_to_text.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <zuldt.h>

#include "frame/call_frame.h"
#include "kernel/field_words.h"
#include "packed/find_bad_packed_byte.h"
#include "packed/packed_kernel.h"
#include "packed/packed_text_length.h"

namespace zuldt {

namespace {

constexpr std::uint64_t kDigitZones = 0x30 * kEachByte;
constexpr std::uint64_t kLowNibbles = 0x0F * kEachByte;

// The eight digit characters of four checked bytes, high nibble first: each
// byte is spread into a 16-bit lane of its own, and its two nibbles become
// the lane's two characters.
inline std::uint64_t DigitCharacters(std::uint64_t fourBytes) noexcept {
    std::uint64_t lanes = (fourBytes | fourBytes << 16U) & 0x0000FFFF0000FFFFULL;
    lanes = (lanes | lanes << 8U) & 0x00FF00FF00FF00FFULL;
    return ((lanes >> 4U) & kLowNibbles) | ((lanes << 8U) & (kLowNibbles << 8U)) | kDigitZones;
}

struct DigitPairs {
    unsigned char characters[256][2];
};

// The two digit characters of every byte; bytes with a nibble above 9 never
// get this far.
constexpr DigitPairs MakeDigitPairs() noexcept {
    DigitPairs pairs{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        pairs.characters[byte][0] = static_cast<unsigned char>('0' + (byte >> 4U) % 10U);
        pairs.characters[byte][1] = static_cast<unsigned char>('0' + (byte & 0x0FU) % 10U);
    }
    return pairs;
}

constexpr DigitPairs kDigitPairs = MakeDigitPairs();

// The 2 x `count` digit characters of the checked bytes at `source`: four
// bytes a word, the last word overlapping the one before it rather than going
// past either end; fewer than four bytes from a table, which is quicker for
// them than spreading a word. Character offsets are size_t, so 2 x count
// cannot wrap.
inline unsigned char* PutPairs(unsigned char* out, const unsigned char* source,
                               std::uint32_t count) noexcept {
    if (count >= 4U) {
        const std::uint32_t lastWord = count - 4U;
        for (std::uint32_t k = 0; k < lastWord; k += 4U) {
            StoreWord(out + 2 * std::size_t{k}, DigitCharacters(LoadHalfWord(source + k)));
        }
        StoreWord(out + 2 * std::size_t{lastWord},
                  DigitCharacters(LoadHalfWord(source + lastWord)));
    } else {
        for (std::uint32_t k = 0; k < count; ++k) {
            std::memcpy(out + 2 * std::size_t{k}, kDigitPairs.characters[source[k]], 2);
        }
    }
    return out + 2 * std::size_t{count};
}

inline unsigned char HighDigit(unsigned char byte) noexcept {
    return static_cast<unsigned char>('0' + (byte >> 4U));
}
inline unsigned char LowDigit(unsigned char byte) noexcept {
    return static_cast<unsigned char>('0' + (byte & 0x0FU));
}

// No digit has this index: the digits are written in one run.
constexpr std::uint64_t kNoGap = UINT64_MAX;

// The kernel's one pass, for both its callers: the check before any digit is
// written, so that a refusal leaves `out` as it was, then the digits, with
// `separator` before digit `gap` when `gap` is below the digit count. The
// text form's separator is written in its place that way, for a later pass
// that moved the fraction up would have to read back digits that are still
// on their way to memory in pieces of other sizes, and wait for them. The
// digits of the result are one run only when no gap was asked for. The sign
// is chosen without a branch.
inline DecimalResult CheckAndPutDigits(unsigned char* out, const unsigned char* source,
                                       std::uint32_t length, std::int32_t scale, std::uint64_t gap,
                                       char separator) noexcept {
    auto* digits = reinterpret_cast<char*>(out);
    if (length == 0) {
        return {DT_OK, {false, digits, 0, scale}};
    }
    const std::uint32_t bad = FindBadPackedByte(source, length);
    if (bad != length) {
        return {bad + 1U, {false, digits, 0, scale}};
    }
    const std::uint32_t last = length - 1U;
    const std::uint64_t count = PackedDigitCount(length);
    if (gap < count) {
        // Around the byte that the gap falls in or before.
        const auto split = static_cast<std::uint32_t>(gap / 2U);
        out = PutPairs(out, source, split);
        if (gap % 2U == 0U) {
            *out++ = static_cast<unsigned char>(separator);
            out = PutPairs(out, source + split, last - split);
        } else {
            // Between the two digits of a byte before the last.
            out[0] = HighDigit(source[split]);
            out[1] = static_cast<unsigned char>(separator);
            out[2] = LowDigit(source[split]);
            out = PutPairs(out + 3, source + split + 1U, last - split - 1U);
        }
    } else {
        out = PutPairs(out, source, last);
    }
    *out = HighDigit(source[last]);
    const bool negative = IsNegativePackedSign(source[last] & 0x0FU);
    return {DT_OK, {negative, digits, count, scale}};
}

}  // namespace

DecimalResult ConvertPacked(char* digits, const unsigned char* source, std::uint32_t length,
                            std::int32_t scale) noexcept {
    return CheckAndPutDigits(reinterpret_cast<unsigned char*>(digits), source, length, scale,
                             kNoGap, 0);
}

// The kernel writes the digits one place after the sign, the separator among
// them where it is placed. A bad byte gets the raw copies of the bytes
// before it, which is what the check-and-copy leaves, since no digit was
// written.
DataTransformStatus WritePackedText(char* target, const unsigned char* source, std::uint32_t length,
                                    std::int32_t decimalPosition, char separator) noexcept {
    if (length == 0) {
        return DT_OK;
    }
    const std::uint64_t gap =
        PackedTextHasSeparator(length, decimalPosition)
            ? PackedDigitCount(length) - static_cast<std::uint64_t>(decimalPosition)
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

extern "C" ZULDT_API DataTransformStatus zulDT_PackedToASCII(char* target,
                                                             const unsigned char* source,
                                                             std::uint32_t length,
                                                             std::int32_t decimalPosition) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::PackedToASCII, target, source, [&] {
        return zuldt::WritePackedText(target, source, length, decimalPosition,
                                      zuldt::g_moduleState.DecimalSeparator);
    });
}
