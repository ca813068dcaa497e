#include "packed/packed_to_text.h"

#include <cstdint>
#include <cstring>

#include <zuldt.h>

#include "frame/call_frame.h"
#include "packed/packed_check_and_copy.h"
#include "packed/packed_text_length.h"

namespace zuldt {

namespace {

constexpr unsigned HighNibble(unsigned char byte) noexcept {
    return static_cast<unsigned>(byte) >> 4U;
}
constexpr unsigned LowNibble(unsigned char byte) noexcept { return byte & 0x0FU; }

struct DigitPairs {
    char characters[256][2];
};

// The two digit characters of every byte; bytes with a nibble above 9 never
// get this far.
constexpr DigitPairs MakeDigitPairs() noexcept {
    DigitPairs pairs{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        pairs.characters[byte][0] = static_cast<char>('0' + (byte >> 4U) % 10U);
        pairs.characters[byte][1] = static_cast<char>('0' + (byte & 0x0FU) % 10U);
    }
    return pairs;
}

constexpr DigitPairs kDigitPairs = MakeDigitPairs();

constexpr std::uint64_t kLowNibbles = 0x0F0F0F0F0F0F0F0FULL;
constexpr std::uint64_t kSix = 0x0606060606060606ULL;
constexpr std::uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0ULL;

// Eight bytes at once: a nibble n is above 9 exactly when n + 6 carries into
// the high half of its byte, and no sum leaves its byte.
inline bool HasBadNibble(std::uint64_t word) noexcept {
    const std::uint64_t low = word & kLowNibbles;
    const std::uint64_t high = (word >> 4U) & kLowNibbles;
    return (((low + kSix) | (high + kSix)) & kHighNibbles) != 0;
}

inline bool IsBadDigitByte(unsigned char byte) noexcept {
    return HighNibble(byte) > 9U || LowNibble(byte) > 9U;
}

// The index of the first bad byte of a field of at least one byte, or
// `length` when there is none.
std::uint32_t FindBadPackedByte(const unsigned char* source, std::uint32_t length) noexcept {
    const std::uint32_t last = length - 1U;
    std::uint32_t k = 0;
    for (; last - k >= 8U; k += 8U) {
        std::uint64_t word;
        std::memcpy(&word, source + k, sizeof word);
        if (HasBadNibble(word)) {
            break;
        }
    }
    for (; k < last; ++k) {
        if (IsBadDigitByte(source[k])) {
            return k;
        }
    }
    return HighNibble(source[last]) > 9U ? last : length;
}

inline char* PutPairs(char* out, const unsigned char* source, std::uint64_t from,
                      std::uint64_t to) noexcept {
    for (std::uint64_t k = from; k < to; ++k) {
        std::memcpy(out, kDigitPairs.characters[source[k]], 2);
        out += 2;
    }
    return out;
}

}  // namespace

// The field is checked first; the text then overwrites the raw copy that the
// check left, reading the digits from the source. The digit count and the
// separator's place are 64-bit, so that no `length` makes them wrap; a
// `decimalPosition` outside 1 to the digit count places no separator.
DataTransformStatus WritePackedTextReference(char* target, const unsigned char* source,
                                             std::uint32_t length, std::int32_t decimalPosition,
                                             char separator) noexcept {
    const std::uint32_t status =
        CheckAndCopyPacked(reinterpret_cast<unsigned char*>(target), source, length);
    if (status != 0 || length == 0) {
        return status;
    }
    const std::uint32_t last = length - 1U;
    const std::uint64_t digits = 2U * std::uint64_t{length} - 1U;
    const std::uint64_t separatorBefore = PackedTextHasSeparator(length, decimalPosition)
                                              ? digits - static_cast<std::uint64_t>(decimalPosition)
                                              : digits;

    char* out = target;
    *out++ = IsNegativePackedSign(LowNibble(source[last])) ? '-' : '0';
    std::uint64_t digit = 0;
    const auto put = [&](unsigned nibble) noexcept {
        if (digit == separatorBefore) {
            *out++ = separator;
        }
        *out++ = static_cast<char>('0' + nibble);
        ++digit;
    };
    for (std::uint32_t k = 0; k < last; ++k) {
        put(HighNibble(source[k]));
        put(LowNibble(source[k]));
    }
    // The low nibble of the last byte is the sign, never a digit.
    put(HighNibble(source[last]));
    return DT_OK;
}

// Checks before it writes: a bad byte then gets the raw copies of the bytes
// before it, which is all the check-and-copy leaves, since the text that
// would have overwritten them is never written. Digits go two to a byte from
// a table, around the byte that the separator falls in or before.
DataTransformStatus WritePackedText(char* target, const unsigned char* source, std::uint32_t length,
                                    std::int32_t decimalPosition, char separator) noexcept {
    if (length == 0) {
        return DT_OK;
    }
    const std::uint32_t bad = FindBadPackedByte(source, length);
    if (bad != length) {
        std::memcpy(target, source, bad);
        return bad + 1U;
    }
    const std::uint32_t last = length - 1U;
    char* out = target;
    *out++ = IsNegativePackedSign(LowNibble(source[last])) ? '-' : '0';
    if (PackedTextHasSeparator(length, decimalPosition)) {
        const std::uint64_t digits = 2U * std::uint64_t{length} - 1U;
        const std::uint64_t separatorBefore = digits - static_cast<std::uint64_t>(decimalPosition);
        const std::uint64_t split = separatorBefore / 2U;
        out = PutPairs(out, source, 0, split);
        if (separatorBefore % 2U == 0U) {
            *out++ = separator;
            out = PutPairs(out, source, split, last);
        } else {
            // Between the two digits of a byte before the last.
            out[0] = kDigitPairs.characters[source[split]][0];
            out[1] = separator;
            out[2] = kDigitPairs.characters[source[split]][1];
            out = PutPairs(out + 3, source, split + 1U, last);
        }
    } else {
        out = PutPairs(out, source, 0, last);
    }
    *out = kDigitPairs.characters[source[last]][0];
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
