// SPDX-License-Identifier: MIT
// Runs of ASCII, which callers hand over far more often than anything else,
// widened to UTF-16 units and narrowed back a block at a time. Both code-page
// kinds use them: UTF-8, and single-byte pages that map 00 to 7F to
// themselves.
//
// Each takes the longest run of ASCII at the start of the source that fits
// the target, of any length, and returns how many bytes or units it took.
// It writes exactly those and reads nothing outside the source: texts
// shorter than a block are taken as two overlapping pieces that lie wholly
// inside the text, so a six-character text costs no more than a sixteen.
// The code after a run goes on from where it stopped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cpu_features.h"

#if ZULCORE_SSE2
#include <emmintrin.h>
#endif
#if ZULCORE_AVX2
#include <immintrin.h>
#endif

namespace zulcore {

namespace ascii_run_detail {

// Once a piece is known to hold something else, the run ends at the first
// such byte or unit; the pieces are at most a block long.
inline std::size_t TakeBytesOneByOne(const unsigned char* source, std::size_t count,
                                     char16_t* target) noexcept {
    std::size_t k = 0;
    for (; k < count && source[k] < 0x80U; ++k) {
        target[k] = source[k];
    }
    return k;
}

inline std::size_t TakeUnitsOneByOne(const char16_t* source, std::size_t count,
                                     unsigned char* target) noexcept {
    std::size_t k = 0;
    for (; k < count && source[k] < 0x80U; ++k) {
        target[k] = static_cast<unsigned char>(source[k]);
    }
    return k;
}

}  // namespace ascii_run_detail

#if ZULCORE_SSE2

inline std::size_t WidenAsciiRunSse2(const unsigned char* source, std::size_t bytes,
                                     char16_t* target, std::size_t units) noexcept {
    using namespace ascii_run_detail;
    const std::size_t most = bytes < units ? bytes : units;
    const __m128i zero = _mm_setzero_si128();
    if (most >= 16) {
        std::size_t k = 0;
        for (; most - k >= 16; k += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + k));
            if (_mm_movemask_epi8(block) != 0) {
                return k + TakeBytesOneByOne(source + k, 16, target + k);
            }
            auto* out = reinterpret_cast<__m128i*>(target + k);
            _mm_storeu_si128(out, _mm_unpacklo_epi8(block, zero));
            _mm_storeu_si128(out + 1, _mm_unpackhi_epi8(block, zero));
        }
        if (k == most) {
            return k;
        }
        // The last block ends at the run's end and overlaps what is done,
        // which it writes again with the same units.
        const std::size_t last = most - 16;
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + last));
        if (_mm_movemask_epi8(block) != 0) {
            return k + TakeBytesOneByOne(source + k, most - k, target + k);
        }
        auto* out = reinterpret_cast<__m128i*>(target + last);
        _mm_storeu_si128(out, _mm_unpacklo_epi8(block, zero));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi8(block, zero));
        return most;
    }
    if (most >= 8) {
        // The first eight bytes and the last eight, overlapping.
        const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source));
        const __m128i second = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + most - 8));
        if (_mm_movemask_epi8(_mm_or_si128(first, second)) != 0) {
            return TakeBytesOneByOne(source, most, target);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target), _mm_unpacklo_epi8(first, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + most - 8),
                         _mm_unpacklo_epi8(second, zero));
        return most;
    }
    if (most >= 4) {
        std::uint32_t head;
        std::uint32_t tail;
        std::memcpy(&head, source, sizeof head);
        std::memcpy(&tail, source + most - 4, sizeof tail);
        if (((head | tail) & 0x80808080U) != 0) {
            return TakeBytesOneByOne(source, most, target);
        }
        const __m128i first = _mm_cvtsi32_si128(static_cast<int>(head));
        const __m128i second = _mm_cvtsi32_si128(static_cast<int>(tail));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(target), _mm_unpacklo_epi8(first, zero));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(target + most - 4),
                         _mm_unpacklo_epi8(second, zero));
        return most;
    }
    return TakeBytesOneByOne(source, most, target);
}

inline std::size_t NarrowAsciiRunSse2(const char16_t* source, std::size_t units,
                                      unsigned char* target, std::size_t bytes) noexcept {
    using namespace ascii_run_detail;
    const std::size_t most = bytes < units ? bytes : units;
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    // All lanes of `units` below 80.
    const auto ascii = [&](__m128i lanes) {
        return _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(lanes, high), zero)) == 0xFFFF;
    };
    if (most >= 16) {
        std::size_t k = 0;
        const auto take16 = [&](std::size_t at) {
            const auto* in = reinterpret_cast<const __m128i*>(source + at);
            const __m128i first = _mm_loadu_si128(in);
            const __m128i second = _mm_loadu_si128(in + 1);
            if (!ascii(_mm_or_si128(first, second))) {
                return false;
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target + at),
                             _mm_packus_epi16(first, second));
            return true;
        };
        for (; most - k >= 16; k += 16) {
            if (!take16(k)) {
                return k + TakeUnitsOneByOne(source + k, 16, target + k);
            }
        }
        if (k == most || take16(most - 16)) {
            return most;
        }
        return k + TakeUnitsOneByOne(source + k, most - k, target + k);
    }
    if (most >= 8) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + most - 8));
        if (!ascii(_mm_or_si128(first, second))) {
            return TakeUnitsOneByOne(source, most, target);
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(target), _mm_packus_epi16(first, zero));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(target + most - 8),
                         _mm_packus_epi16(second, zero));
        return most;
    }
    if (most >= 4) {
        const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source));
        const __m128i second = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + most - 4));
        if (!ascii(_mm_or_si128(first, second))) {
            return TakeUnitsOneByOne(source, most, target);
        }
        const auto head =
            static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(first, zero)));
        const auto tail =
            static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(second, zero)));
        std::memcpy(target, &head, sizeof head);
        std::memcpy(target + most - 4, &tail, sizeof tail);
        return most;
    }
    return TakeUnitsOneByOne(source, most, target);
}

#if ZULCORE_AVX2
// Long runs, 64 bytes or 32 units at a time, up to the first block that
// holds something else or the last whole block; the SSE2 run takes it from
// there. Widening is bound by the stores of twice its input, so the bytes
// are tested a block at a time and each quarter widened straight into one
// store.
__attribute__((target("avx2"))) inline std::size_t WidenAsciiBlocksAvx2(const unsigned char* source,
                                                                        std::size_t most,
                                                                        char16_t* target) noexcept {
    std::size_t k = 0;
    for (; most - k >= 64; k += 64) {
        const auto* in = reinterpret_cast<const __m128i*>(source + k);
        const __m128i a = _mm_loadu_si128(in);
        const __m128i b = _mm_loadu_si128(in + 1);
        const __m128i c = _mm_loadu_si128(in + 2);
        const __m128i d = _mm_loadu_si128(in + 3);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0) {
            break;
        }
        auto* out = reinterpret_cast<__m256i*>(target + k);
        _mm256_storeu_si256(out, _mm256_cvtepu8_epi16(a));
        _mm256_storeu_si256(out + 1, _mm256_cvtepu8_epi16(b));
        _mm256_storeu_si256(out + 2, _mm256_cvtepu8_epi16(c));
        _mm256_storeu_si256(out + 3, _mm256_cvtepu8_epi16(d));
    }
    return k;
}

__attribute__((target("avx2"))) inline std::size_t NarrowAsciiBlocksAvx2(
    const char16_t* source, std::size_t most, unsigned char* target) noexcept {
    const __m256i high = _mm256_set1_epi16(static_cast<short>(0xFF80));
    std::size_t k = 0;
    for (; most - k >= 32; k += 32) {
        const auto* in = reinterpret_cast<const __m256i*>(source + k);
        const __m256i first = _mm256_loadu_si256(in);
        const __m256i second = _mm256_loadu_si256(in + 1);
        if (_mm256_testz_si256(_mm256_or_si256(first, second), high) == 0) {
            break;
        }
        // The pack works within each 128-bit lane; the permute puts the
        // four quarters back in order.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + k), packed);
    }
    return k;
}
#endif

// Runs long enough to repay the question to the processor take the wider
// loops where it has them.
constexpr std::size_t kWiderRunFrom = 64;

inline std::size_t WidenAsciiRun(const unsigned char* source, std::size_t bytes, char16_t* target,
                                 std::size_t units) noexcept {
    std::size_t done = 0;
#if ZULCORE_AVX2
    const std::size_t most = bytes < units ? bytes : units;
    if (most >= kWiderRunFrom && HasAvx2()) {
        done = WidenAsciiBlocksAvx2(source, most, target);
    }
#endif
    return done + WidenAsciiRunSse2(source + done, bytes - done, target + done, units - done);
}

inline std::size_t NarrowAsciiRun(const char16_t* source, std::size_t units, unsigned char* target,
                                  std::size_t bytes) noexcept {
    std::size_t done = 0;
#if ZULCORE_AVX2
    const std::size_t most = bytes < units ? bytes : units;
    if (most >= kWiderRunFrom && HasAvx2()) {
        done = NarrowAsciiBlocksAvx2(source, most, target);
    }
#endif
    return done + NarrowAsciiRunSse2(source + done, units - done, target + done, bytes - done);
}

#else

// Without SIMD: eight bytes are tested at once and widened one by one; the
// rest of the run is taken byte by byte.
inline std::size_t WidenAsciiRun(const unsigned char* source, std::size_t bytes, char16_t* target,
                                 std::size_t units) noexcept {
    using namespace ascii_run_detail;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    const std::size_t most = bytes < units ? bytes : units;
    std::size_t k = 0;
    for (; most - k >= 8; k += 8) {
        std::uint64_t word;
        std::memcpy(&word, source + k, sizeof word);
        if ((word & kHighBits) != 0) {
            break;
        }
        for (std::size_t j = 0; j < 8; ++j) {
            target[k + j] = source[k + j];
        }
    }
    return k + TakeBytesOneByOne(source + k, most - k, target + k);
}

inline std::size_t NarrowAsciiRun(const char16_t* source, std::size_t units, unsigned char* target,
                                  std::size_t bytes) noexcept {
    using namespace ascii_run_detail;
    const std::size_t most = bytes < units ? bytes : units;
    return TakeUnitsOneByOne(source, most, target);
}

#endif

}  // namespace zulcore
