// SPDX-License-Identifier: MIT
#include "ebcdic/ebcdic_check.h"

#include <cstdint>
#include <cstring>

#include <zuldt.h>

#include "frame/call_frame.h"
#include "kernel/cpu_features.h"
#include "kernel/field_words.h"

#if ZULDT_X86_SIMD
#include <immintrin.h>
#endif

namespace zuldt {

namespace {

#if ZULDT_X86_SIMD

// EBCDIC gives 00 to 3F to control codes; the space (40) and every byte
// above it is text.
constexpr unsigned char kFirstTextByte = 0x40;

// Blocks are checked whole before they are stored, so a block with a control
// code in it stores nothing: the bytes before the code are then copied alone
// and the code's position returned. Each returns how many bytes it took,
// every one of them good, or sets `bad` to the position of the first control
// code.

// Unsigned byte < 40 is, with the top bit flipped, signed byte < C0.
inline int ControlMask16(__m128i bytes) noexcept {
    const __m128i flipped = _mm_xor_si128(bytes, _mm_set1_epi8(static_cast<char>(0x80)));
    return _mm_movemask_epi8(
        _mm_cmplt_epi8(flipped, _mm_set1_epi8(static_cast<char>(kFirstTextByte ^ 0x80U))));
}

std::size_t CopyBlocksSse2(unsigned char* target, const unsigned char* source, std::size_t length,
                           std::uint32_t& bad) noexcept {
    std::size_t k = 0;
    for (; length - k >= 16; k += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + k));
        const int mask = ControlMask16(bytes);
        if (mask != 0) {
            const auto first = static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
            std::memcpy(target + k, source + k, first);
            bad = static_cast<std::uint32_t>(k + first + 1U);
            return k;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + k), bytes);
    }
    return k;
}

__attribute__((target("avx2"))) inline unsigned ControlMask32(__m256i bytes) noexcept {
    const __m256i flipped = _mm256_xor_si256(bytes, _mm256_set1_epi8(static_cast<char>(0x80)));
    return static_cast<unsigned>(_mm256_movemask_epi8(
        _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(kFirstTextByte ^ 0x80U)), flipped)));
}

__attribute__((target("avx2"))) std::size_t CopyBlocksAvx2(unsigned char* target,
                                                           const unsigned char* source,
                                                           std::size_t length,
                                                           std::uint32_t& bad) noexcept {
    std::size_t k = 0;
    // Four vectors a round while none of them holds a control code.
    for (; length - k >= 128; k += 128) {
        const auto* in = reinterpret_cast<const __m256i*>(source + k);
        const __m256i a = _mm256_loadu_si256(in);
        const __m256i b = _mm256_loadu_si256(in + 1);
        const __m256i c = _mm256_loadu_si256(in + 2);
        const __m256i d = _mm256_loadu_si256(in + 3);
        const __m256i least = _mm256_min_epu8(_mm256_min_epu8(a, b), _mm256_min_epu8(c, d));
        if (ControlMask32(least) != 0) {
            break;
        }
        auto* out = reinterpret_cast<__m256i*>(target + k);
        _mm256_storeu_si256(out, a);
        _mm256_storeu_si256(out + 1, b);
        _mm256_storeu_si256(out + 2, c);
        _mm256_storeu_si256(out + 3, d);
    }
    for (; length - k >= 32; k += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + k));
        const unsigned mask = ControlMask32(bytes);
        if (mask != 0) {
            const auto first = static_cast<std::size_t>(__builtin_ctz(mask));
            std::memcpy(target + k, source + k, first);
            bad = static_cast<std::uint32_t>(k + first + 1U);
            return k;
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + k), bytes);
    }
    return k;
}

#endif

// Flags in every byte of `word` below 40: those whose top two bits are
// both clear. The shift carries a byte's top bit into the next byte's lowest,
// which the flag bit never looks at.
inline std::uint64_t ControlBytes(std::uint64_t word) noexcept {
    return ~(word | word << 1U) & (0x80 * kEachByte);
}

// The bytes after the vector blocks, and the whole field where there are
// none: judged eight at a time, the last word overlapping the one before it
// and a short run read in two overlapping halves; then the good bytes are
// copied. Returns the 0-based index of the first control code, or `count`.
std::uint32_t CheckAndCopyEbcdicWords(unsigned char* target, const unsigned char* source,
                                      std::uint32_t count) noexcept {
    std::uint32_t bad = count;
    if (count >= 8U) {
        const std::uint32_t lastWord = count - 8U;
        std::uint32_t k = 0;
        for (; k < lastWord; k += 8U) {
            const std::uint64_t flags = ControlBytes(LoadWord(source + k));
            if (flags != 0) {
                bad = k + FirstFlaggedByte(flags);
                break;
            }
        }
        if (k >= lastWord) {
            const std::uint64_t flags = ControlBytes(LoadWord(source + lastWord));
            bad = flags != 0 ? lastWord + FirstFlaggedByte(flags) : count;
        }
    } else if (count != 0) {
        const std::uint64_t flags = ControlBytes(LoadShortField(source, count)) & BytesBelow(count);
        bad = flags != 0 ? FirstFlaggedByte(flags) : count;
    }
    CopyFieldBytes(target, source, bad);
    return bad;
}

}  // namespace

DataTransformStatus CheckAndCopyEbcdic(unsigned char* target, const unsigned char* source,
                                       std::uint32_t length) noexcept {
    std::size_t done = 0;
#if ZULDT_X86_SIMD
    std::uint32_t bad = 0;
    if (length >= 32 && HasAvx2()) {
        done = CopyBlocksAvx2(target, source, length, bad);
    }
    if (bad == 0) {
        const std::size_t start = done;
        done += CopyBlocksSse2(target + start, source + start, length - start, bad);
        if (bad != 0) {
            bad += static_cast<std::uint32_t>(start);
        }
    }
    if (bad != 0) {
        return bad;
    }
#endif
    const auto rest = static_cast<std::uint32_t>(length - done);
    const std::uint32_t firstControl = CheckAndCopyEbcdicWords(target + done, source + done, rest);
    return firstControl == rest ? DT_OK : firstControl + static_cast<std::uint32_t>(done) + 1U;
}

}  // namespace zuldt

extern "C" ZULDT_API DataTransformStatus zulDT_EBCDICToEBCDIC(unsigned char* target,
                                                              const unsigned char* source,
                                                              std::uint32_t length) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::EBCDICToEBCDIC, target, source,
                               [&] { return zuldt::CheckAndCopyEbcdic(target, source, length); });
}
