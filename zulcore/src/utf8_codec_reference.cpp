// SPDX-License-Identifier: MIT
#include "utf8_codec_reference.h"

#include <zulcore.h>

namespace zulcore {
namespace utf8 {
namespace {

// Converts between UTF-8 and UTF-16 one character at a time, working out each code point before
// choosing its output form. ToUtf16Reference gathers a sequence, judges the value and leaves the
// units to PutUnits; FromUtf16Reference joins surrogate pairs, then sizes and writes the bytes.
// Both judge a character before checking the room for it, so malformed input takes precedence over
// a full target. *written is set only on success.
bool IsContinuation(unsigned char byte) noexcept { return (byte & 0xC0U) == 0x80U; }

// One code point as one unit or a surrogate pair; false when it does not fit.
bool PutUnits(std::uint32_t codePoint, char16_t* target, std::size_t targetUnits,
              std::size_t& out) noexcept {
    const std::size_t needed = codePoint < 0x10000U ? 1 : 2;
    if (targetUnits - out < needed) {
        return false;
    }
    if (needed == 1) {
        target[out++] = static_cast<char16_t>(codePoint);
        return true;
    }
    // The offset is at most 0xFFFFF, so each half fits ten bits and cannot disturb the surrogate
    // marks.
    const std::uint32_t offset = codePoint - 0x10000U;
    target[out++] = static_cast<char16_t>(0xD800U | (offset >> 10U));
    target[out++] = static_cast<char16_t>(0xDC00U | (offset & 0x3FFU));
    return true;
}

}  // namespace

// The reference decodes the code point first from the count of leading ones
// and then judges it by value.
std::uint32_t ToUtf16Reference(const unsigned char* source, std::size_t sourceBytes,
                               char16_t* target, std::size_t targetUnits,
                               std::size_t* written) noexcept {
    // Indexed by sequence length: the least value that needs that many bytes. 0xC0 0x80 decodes to
    // 0, below 0x80, and is refused as overlong.
    static constexpr std::uint32_t kSmallest[5] = {0, 0, 0x80U, 0x800U, 0x10000U};
    std::size_t in = 0;
    std::size_t out = 0;
    while (in < sourceBytes) {
        const unsigned char lead = source[in];
        std::size_t length = 0;
        // 0xE2, binary 11100010, gives 3; an ASCII byte gives 0 and a stray continuation byte 1.
        while (length < 8 && (lead & (0x80U >> length)) != 0) {
            ++length;
        }
        std::uint32_t codePoint;
        if (length == 0) {
            codePoint = lead;
            length = 1;
        } else if (length == 1 || length > 4) {
            return ZULCORE_ERR_UNMAPPABLE;
        } else {
            codePoint = lead & (0xFFU >> (length + 1));
            for (std::size_t k = 1; k < length; ++k) {
                // The bounds test stands first, so a truncated sequence is refused without reading
                // past source.
                if (in + k >= sourceBytes || !IsContinuation(source[in + k])) {
                    return ZULCORE_ERR_UNMAPPABLE;
                }
                codePoint = (codePoint << 6U) | (source[in + k] & 0x3FU);
            }
            if (codePoint < kSmallest[length] || codePoint > 0x10FFFFU ||
                (codePoint >= 0xD800U && codePoint <= 0xDFFFU)) {
                return ZULCORE_ERR_UNMAPPABLE;
            }
        }
        if (!PutUnits(codePoint, target, targetUnits, out)) {
            return ZULCORE_ERR_DESTINATION_TOO_SMALL;
        }
        in += length;
    }
    *written = out;
    return ZULCORE_OK;
}

std::uint32_t FromUtf16Reference(const char16_t* source, std::size_t sourceUnits,
                                 unsigned char* target, std::size_t targetBytes,
                                 std::size_t* written) noexcept {
    std::size_t in = 0;
    std::size_t out = 0;
    while (in < sourceUnits) {
        std::uint32_t codePoint = source[in++];
        // A trail that follows its lead is consumed with it below, so one met here is unpaired.
        if (codePoint >= 0xDC00U && codePoint <= 0xDFFFU) {
            return ZULCORE_ERR_UNMAPPABLE;
        }
        if (codePoint >= 0xD800U && codePoint <= 0xDBFFU) {
            if (in == sourceUnits || source[in] < 0xDC00U || source[in] > 0xDFFFU) {
                return ZULCORE_ERR_UNMAPPABLE;
            }
            codePoint = 0x10000U + ((codePoint & 0x3FFU) << 10U) + (source[in++] & 0x3FFU);
        }
        const std::size_t length = codePoint < 0x80U      ? 1
                                   : codePoint < 0x800U   ? 2
                                   : codePoint < 0x10000U ? 3
                                                          : 4;
        if (targetBytes - out < length) {
            return ZULCORE_ERR_DESTINATION_TOO_SMALL;
        }
        if (length == 1) {
            target[out++] = static_cast<unsigned char>(codePoint);
            continue;
        }
        static constexpr unsigned kLeadMarks[5] = {0, 0, 0xC0U, 0xE0U, 0xF0U};
        // Filled from the last byte back, six bits at a time, until only the lead's bits remain.
        // U+20AC gives 0xAC, then 0x82, and leaves 2 for the lead 0xE2.
        for (std::size_t k = length - 1; k > 0; --k) {
            target[out + k] = static_cast<unsigned char>(0x80U | (codePoint & 0x3FU));
            codePoint >>= 6U;
        }
        target[out] = static_cast<unsigned char>(kLeadMarks[length] | codePoint);
        out += length;
    }
    *written = out;
    return ZULCORE_OK;
}

}  // namespace utf8
}  // namespace zulcore
