#include "zoned/zoned_to_text.h"

#include <cstdint>
#include <cstring>

#include <zuldt.h>

#include "frame/call_frame.h"
#include "zoned/zoned_check_and_copy.h"
#include "zoned/zoned_text_length.h"

namespace zuldt {

namespace {

constexpr std::uint64_t kLowNibbles = 0x0F0F0F0F0F0F0F0FULL;
constexpr std::uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0ULL;
constexpr std::uint64_t kSix = 0x0606060606060606ULL;
constexpr std::uint64_t kDigitZones = 0x3030303030303030ULL;

// Eight bytes at once, each F0 to F9: zone F, and a digit n whose n + 6
// stays below 16.
inline bool AllHostDigits(std::uint64_t word) noexcept {
    return (word & kHighNibbles) == kHighNibbles &&
           (((word & kLowNibbles) + kSix) & kHighNibbles) == 0;
}

// The index of the first bad byte of a field of at least one byte, or
// `length` when there is none.
std::uint32_t FindBadZonedByte(const unsigned char* source, std::uint32_t length) noexcept {
    const std::uint32_t last = length - 1U;
    std::uint32_t k = 0;
    for (; last - k >= 8U; k += 8U) {
        std::uint64_t word;
        std::memcpy(&word, source + k, sizeof word);
        if (!AllHostDigits(word)) {
            break;
        }
    }
    for (; k < last; ++k) {
        if (source[k] < 0xF0U || source[k] > 0xF9U) {
            return k;
        }
    }
    return (source[last] & 0x0FU) > 9U ? last : length;
}

// The digit nibbles of checked bytes as characters, eight at a time.
inline char* PutDigits(char* out, const unsigned char* source, std::uint64_t count) noexcept {
    std::uint64_t k = 0;
    for (; count - k >= 8U; k += 8U) {
        std::uint64_t word;
        std::memcpy(&word, source + k, sizeof word);
        word = (word & kLowNibbles) | kDigitZones;
        std::memcpy(out + k, &word, sizeof word);
    }
    for (; k < count; ++k) {
        out[k] = static_cast<char>('0' + (source[k] & 0x0FU));
    }
    return out + count;
}

}  // namespace

// The field is checked first; the text then overwrites the raw copy that the
// check left, reading the digits from the source. A separator is placed only
// for a `decimalPosition` from 1 to `length`: outside that range there is no
// slot for it among the digits, and taking one anyway would read a byte past
// the field, so the text is then the sign and the digits alone.
DataTransformStatus WriteZonedTextReference(char* target, const unsigned char* source,
                                            std::uint32_t length, std::int32_t decimalPosition,
                                            char separator) noexcept {
    const std::uint32_t status =
        CheckAndCopyZoned(reinterpret_cast<unsigned char*>(target), source, length);
    if (status != 0 || length == 0) {
        return status;
    }
    const std::uint32_t separatorBefore = ZonedTextHasSeparator(length, decimalPosition)
                                              ? length - static_cast<std::uint32_t>(decimalPosition)
                                              : length;
    char* out = target;
    *out++ = IsNegativeZone(static_cast<unsigned>(source[length - 1U]) >> 4U) ? '-' : '0';
    for (std::uint32_t k = 0; k < length; ++k) {
        if (k == separatorBefore) {
            *out++ = separator;
        }
        *out++ = static_cast<char>('0' + (source[k] & 0x0FU));
    }
    return DT_OK;
}

// Checks before it writes: a bad byte then gets the raw copies of the bytes
// before it, which is all the check-and-copy leaves, since the text that
// would have overwritten them is never written.
DataTransformStatus WriteZonedText(char* target, const unsigned char* source, std::uint32_t length,
                                   std::int32_t decimalPosition, char separator) noexcept {
    if (length == 0) {
        return DT_OK;
    }
    const std::uint32_t bad = FindBadZonedByte(source, length);
    if (bad != length) {
        std::memcpy(target, source, bad);
        return bad + 1U;
    }
    char* out = target;
    *out++ = IsNegativeZone(static_cast<unsigned>(source[length - 1U]) >> 4U) ? '-' : '0';
    if (ZonedTextHasSeparator(length, decimalPosition)) {
        const std::uint32_t separatorBefore = length - static_cast<std::uint32_t>(decimalPosition);
        out = PutDigits(out, source, separatorBefore);
        *out++ = separator;
        PutDigits(out, source + separatorBefore, length - separatorBefore);
    } else {
        PutDigits(out, source, length);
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
