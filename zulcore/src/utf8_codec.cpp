// SPDX-License-Identifier: MIT
#include "utf8_codec.h"

#include <zulcore.h>

#include "ascii_run.h"

namespace zulcore {
namespace utf8 {
namespace {

// Converts between UTF-8 and UTF-16 in two stages. ToUtf16 and FromUtf16 first take the leading
// run of ASCII and return at once if that was the whole text; otherwise DecodeFrom or EncodeFrom
// carries on from the same index in source and target. Their loops alternate between further ASCII
// runs and single characters, and return at the first malformed sequence or lack of room. *written
// is set only on success.
bool IsContinuation(unsigned char byte) noexcept { return (byte & 0xC0U) == 0x80U; }

// Puts one code point as one or two units; false when it does not fit.
bool PutUtf16(std::uint32_t codePoint, char16_t* target, std::size_t targetUnits,
              std::size_t& out) noexcept {
    if (codePoint < 0x10000U) {
        if (out == targetUnits) {
            return false;
        }
        target[out++] = static_cast<char16_t>(codePoint);
        return true;
    }
    // out never passes targetUnits, so the difference cannot wrap. A pair is written whole or not
    // at all.
    if (targetUnits - out < 2) {
        return false;
    }
    codePoint -= 0x10000U;
    // U+1F600 leaves 0xF600 here: the upper bits, 0x3D, give 0xD83D and the low ten, 0x200, give
    // 0xDE00.
    target[out++] = static_cast<char16_t>(0xD800U + (codePoint >> 10U));
    target[out++] = static_cast<char16_t>(0xDC00U + (codePoint & 0x3FFU));
    return true;
}

// From the first character that is not ASCII on, `start` bytes and units
// being done. Each lead byte is checked against the exact range its second
// byte may take, which rules out overlong forms, surrogates and values past
// U+10FFFF without computing the code point first. Kept out of line, so that
// a text of ASCII alone pays for none of it.
[[gnu::noinline]] std::uint32_t DecodeFrom(std::size_t start, const unsigned char* source,
                                           std::size_t sourceBytes, char16_t* target,
                                           std::size_t targetUnits, std::size_t* written) noexcept {
    std::size_t in = start;
    std::size_t out = start;
    while (in < sourceBytes) {
        const std::size_t run =
            WidenAsciiRun(source + in, sourceBytes - in, target + out, targetUnits - out);
        in += run;
        out += run;
        if (in == sourceBytes) {
            break;
        }
        const unsigned char lead = source[in];
        // With target full the run can take nothing, so an ASCII byte may still stand here, and
        // the lack of room is reported.
        if (lead < 0x80U) {
            if (out == targetUnits) {
                return ZULCORE_ERR_DESTINATION_TOO_SMALL;
            }
            target[out++] = lead;
            ++in;
            continue;
        }
        std::size_t length;
        unsigned char low = 0x80U;
        unsigned char high = 0xBFU;
        // 0xC0 and 0xC1 could only begin overlong forms, 0x80 to 0xBF are continuation bytes, and
        // leads from 0xF5 on would pass U+10FFFF; all of these end in the last branch.
        if (lead >= 0xC2U && lead <= 0xDFU) {
            length = 2;
        } else if (lead >= 0xE0U && lead <= 0xEFU) {
            length = 3;
            if (lead == 0xE0U) {
                // 0xE0 with a second byte below 0xA0 would encode a value under U+0800, which two
                // bytes can hold.
                low = 0xA0U;
            } else if (lead == 0xEDU) {
                // 0xED 0xA0 would begin U+D800, the first surrogate.
                high = 0x9FU;
            }
        } else if (lead >= 0xF0U && lead <= 0xF4U) {
            length = 4;
            if (lead == 0xF0U) {
                // A smaller second byte would give a value under U+10000, which three bytes can
                // hold.
                low = 0x90U;
            } else if (lead == 0xF4U) {
                // 0xF4 0x90 would begin U+110000, one past the last code point.
                high = 0x8FU;
            }
        } else {
            return ZULCORE_ERR_UNMAPPABLE;
        }
        // Must precede the reads below, which rely on the whole sequence lying inside source.
        if (sourceBytes - in < length) {
            return ZULCORE_ERR_UNMAPPABLE;
        }
        const unsigned char second = source[in + 1];
        if (second < low || second > high) {
            return ZULCORE_ERR_UNMAPPABLE;
        }
        // The mask keeps the payload of the lead: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For
        // 0xE2 0x82 0xAC this line gives 0x82, and the loop then makes 0x20AC.
        std::uint32_t codePoint = ((lead & (0x7FU >> length)) << 6U) | (second & 0x3FU);
        for (std::size_t k = 2; k < length; ++k) {
            const unsigned char next = source[in + k];
            if (!IsContinuation(next)) {
                return ZULCORE_ERR_UNMAPPABLE;
            }
            codePoint = (codePoint << 6U) | (next & 0x3FU);
        }
        // Room is checked only after the sequence proved valid, so a malformed one is unmappable
        // even when target is full.
        if (!PutUtf16(codePoint, target, targetUnits, out)) {
            return ZULCORE_ERR_DESTINATION_TOO_SMALL;
        }
        in += length;
    }
    *written = out;
    return ZULCORE_OK;
}

// From the first unit that is not ASCII on, `start` units and bytes being
// done; out of line as the decoder is.
[[gnu::noinline]] std::uint32_t EncodeFrom(std::size_t start, const char16_t* source,
                                           std::size_t sourceUnits, unsigned char* target,
                                           std::size_t targetBytes, std::size_t* written) noexcept {
    std::size_t in = start;
    std::size_t out = start;
    while (in < sourceUnits) {
        const std::size_t run =
            NarrowAsciiRun(source + in, sourceUnits - in, target + out, targetBytes - out);
        in += run;
        out += run;
        if (in == sourceUnits) {
            break;
        }
        const std::uint32_t unit = source[in];
        if (unit < 0x80U) {
            if (out == targetBytes) {
                return ZULCORE_ERR_DESTINATION_TOO_SMALL;
            }
            target[out++] = static_cast<unsigned char>(unit);
            ++in;
        } else if (unit < 0x800U) {
            if (targetBytes - out < 2) {
                return ZULCORE_ERR_DESTINATION_TOO_SMALL;
            }
            // U+00E9 becomes 0xC3 0xA9: the upper bits, 3, go into the lead and the low six, 0x29,
            // into the continuation byte.
            target[out++] = static_cast<unsigned char>(0xC0U | (unit >> 6U));
            target[out++] = static_cast<unsigned char>(0x80U | (unit & 0x3FU));
            ++in;
        } else if (unit < 0xD800U || unit > 0xDFFFU) {
            if (targetBytes - out < 3) {
                return ZULCORE_ERR_DESTINATION_TOO_SMALL;
            }
            target[out++] = static_cast<unsigned char>(0xE0U | (unit >> 12U));
            target[out++] = static_cast<unsigned char>(0x80U | ((unit >> 6U) & 0x3FU));
            target[out++] = static_cast<unsigned char>(0x80U | (unit & 0x3FU));
            ++in;
        } else {
            // Only surrogates get here. One above 0xDBFF is a trail without its lead, and a lead
            // as the last unit has no trail to read.
            if (unit > 0xDBFFU || sourceUnits - in < 2) {
                return ZULCORE_ERR_UNMAPPABLE;
            }
            const std::uint32_t trail = source[in + 1];
            if (trail < 0xDC00U || trail > 0xDFFFU) {
                return ZULCORE_ERR_UNMAPPABLE;
            }
            if (targetBytes - out < 4) {
                return ZULCORE_ERR_DESTINATION_TOO_SMALL;
            }
            // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written as 0xF0 0x9F 0x98
            // 0x80.
            const std::uint32_t codePoint =
                0x10000U + ((unit - 0xD800U) << 10U) + (trail - 0xDC00U);
            target[out++] = static_cast<unsigned char>(0xF0U | (codePoint >> 18U));
            target[out++] = static_cast<unsigned char>(0x80U | ((codePoint >> 12U) & 0x3FU));
            target[out++] = static_cast<unsigned char>(0x80U | ((codePoint >> 6U) & 0x3FU));
            target[out++] = static_cast<unsigned char>(0x80U | (codePoint & 0x3FU));
            in += 2;
        }
    }
    *written = out;
    return ZULCORE_OK;
}

}  // namespace

// A text of ASCII alone, the common case, is one run.
std::uint32_t ToUtf16(const unsigned char* source, std::size_t sourceBytes, char16_t* target,
                      std::size_t targetUnits, std::size_t* written) noexcept {
    const std::size_t run = WidenAsciiRun(source, sourceBytes, target, targetUnits);
    if (run == sourceBytes) {
        *written = run;
        return ZULCORE_OK;
    }
    // The run wrote one unit per byte, so a single index tells where both sides resume.
    return DecodeFrom(run, source, sourceBytes, target, targetUnits, written);
}

std::uint32_t FromUtf16(const char16_t* source, std::size_t sourceUnits, unsigned char* target,
                        std::size_t targetBytes, std::size_t* written) noexcept {
    const std::size_t run = NarrowAsciiRun(source, sourceUnits, target, targetBytes);
    if (run == sourceUnits) {
        *written = run;
        return ZULCORE_OK;
    }
    return EncodeFrom(run, source, sourceUnits, target, targetBytes, written);
}

}  // namespace utf8
}  // namespace zulcore
