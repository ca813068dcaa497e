#include "utf8_codec.h"
#include "vector_support.h"

#include <zulcore.h>

#include <cstring>

#if ZULCORE_SSE2
#include <emmintrin.h>
#endif

namespace zulcore {
namespace utf8 {
namespace {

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
    if (targetUnits - out < 2) {
        return false;
    }
    codePoint -= 0x10000U;
    target[out++] = static_cast<char16_t>(0xD800U + (codePoint >> 10U));
    target[out++] = static_cast<char16_t>(0xDC00U + (codePoint & 0x3FFU));
    return true;
}

// Runs of ASCII, which callers hand over far more often than anything else:
// whole blocks of bytes below 80 become units, and back, at once. Each takes
// only blocks that lie wholly in the source and fit wholly in the target,
// and returns how many bytes or units it took; what follows is left to the
// code after it.
#if ZULCORE_SSE2
std::size_t WidenAsciiRun(const unsigned char* source, std::size_t bytes, char16_t* target,
                          std::size_t units) noexcept {
    const std::size_t most = bytes < units ? bytes : units;
    const __m128i zero = _mm_setzero_si128();
    std::size_t k = 0;
    for (; most - k >= 16; k += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + k));
        if (_mm_movemask_epi8(block) != 0) {
            break;
        }
        auto* out = reinterpret_cast<__m128i*>(target + k);
        _mm_storeu_si128(out, _mm_unpacklo_epi8(block, zero));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi8(block, zero));
    }
    return k;
}

std::size_t NarrowAsciiRun(const char16_t* source, std::size_t units, unsigned char* target,
                           std::size_t bytes) noexcept {
    const std::size_t most = bytes < units ? bytes : units;
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    std::size_t k = 0;
    for (; most - k >= 16; k += 16) {
        const auto* in = reinterpret_cast<const __m128i*>(source + k);
        const __m128i first = _mm_loadu_si128(in);
        const __m128i second = _mm_loadu_si128(in + 1);
        const __m128i above = _mm_and_si128(_mm_or_si128(first, second), high);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(above, zero)) != 0xFFFF) {
            break;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + k), _mm_packus_epi16(first, second));
    }
    return k;
}
#else
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

std::size_t WidenAsciiRun(const unsigned char* source, std::size_t bytes, char16_t* target,
                          std::size_t units) noexcept {
    std::size_t k = 0;
    while (bytes - k >= 8 && units - k >= 8) {
        std::uint64_t word;
        std::memcpy(&word, source + k, sizeof word);
        if ((word & kHighBits) != 0) {
            break;
        }
        for (std::size_t j = 0; j < 8; ++j) {
            target[k + j] = source[k + j];
        }
        k += 8;
    }
    return k;
}

std::size_t NarrowAsciiRun(const char16_t*, std::size_t, unsigned char*, std::size_t) noexcept {
    return 0;
}
#endif

}  // namespace

// The fast decoder checks each lead byte against the exact range its second
// byte may take, which rules out overlong forms, surrogates and values past
// U+10FFFF without computing the code point first.
std::uint32_t ToUtf16(const unsigned char* source, std::size_t sourceBytes, char16_t* target,
                      std::size_t targetUnits, std::size_t* written) noexcept {
    std::size_t in = 0;
    std::size_t out = 0;
    while (in < sourceBytes) {
        const std::size_t run =
            WidenAsciiRun(source + in, sourceBytes - in, target + out, targetUnits - out);
        in += run;
        out += run;
        if (in == sourceBytes) {
            break;
        }
        const unsigned char lead = source[in];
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
        if (lead >= 0xC2U && lead <= 0xDFU) {
            length = 2;
        } else if (lead >= 0xE0U && lead <= 0xEFU) {
            length = 3;
            if (lead == 0xE0U) {
                low = 0xA0U;
            } else if (lead == 0xEDU) {
                high = 0x9FU;
            }
        } else if (lead >= 0xF0U && lead <= 0xF4U) {
            length = 4;
            if (lead == 0xF0U) {
                low = 0x90U;
            } else if (lead == 0xF4U) {
                high = 0x8FU;
            }
        } else {
            return ZULCORE_ERR_UNMAPPABLE;
        }
        if (sourceBytes - in < length) {
            return ZULCORE_ERR_UNMAPPABLE;
        }
        const unsigned char second = source[in + 1];
        if (second < low || second > high) {
            return ZULCORE_ERR_UNMAPPABLE;
        }
        std::uint32_t codePoint = ((lead & (0x7FU >> length)) << 6U) | (second & 0x3FU);
        for (std::size_t k = 2; k < length; ++k) {
            const unsigned char next = source[in + k];
            if (!IsContinuation(next)) {
                return ZULCORE_ERR_UNMAPPABLE;
            }
            codePoint = (codePoint << 6U) | (next & 0x3FU);
        }
        if (!PutUtf16(codePoint, target, targetUnits, out)) {
            return ZULCORE_ERR_DESTINATION_TOO_SMALL;
        }
        in += length;
    }
    *written = out;
    return ZULCORE_OK;
}

// The reference decodes the code point first from the count of leading ones
// and then judges it by value.
std::uint32_t ToUtf16Reference(const unsigned char* source, std::size_t sourceBytes,
                               char16_t* target, std::size_t targetUnits,
                               std::size_t* written) noexcept {
    static constexpr std::uint32_t kSmallest[5] = {0, 0, 0x80U, 0x800U, 0x10000U};
    std::size_t in = 0;
    std::size_t out = 0;
    while (in < sourceBytes) {
        const unsigned char lead = source[in];
        std::size_t length = 0;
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
        if (!PutUtf16(codePoint, target, targetUnits, out)) {
            return ZULCORE_ERR_DESTINATION_TOO_SMALL;
        }
        in += length;
    }
    *written = out;
    return ZULCORE_OK;
}

std::uint32_t FromUtf16(const char16_t* source, std::size_t sourceUnits, unsigned char* target,
                        std::size_t targetBytes, std::size_t* written) noexcept {
    std::size_t in = 0;
    std::size_t out = 0;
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

std::uint32_t FromUtf16Reference(const char16_t* source, std::size_t sourceUnits,
                                 unsigned char* target, std::size_t targetBytes,
                                 std::size_t* written) noexcept {
    std::size_t in = 0;
    std::size_t out = 0;
    while (in < sourceUnits) {
        std::uint32_t codePoint = source[in++];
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
