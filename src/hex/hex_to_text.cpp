// SPDX-License-Identifier: MIT
#include "hex/hex_to_text.h"

#include <cstdint>

#include <zuldt.h>

#include "frame/call_frame.h"
#include "kernel/cpu_features.h"

#if ZULDT_X86_SIMD
#include <immintrin.h>
#endif

namespace zuldt {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

#if ZULDT_X86_SIMD

// A nibble n becomes '0' + n, and 7 more from A up.
inline __m128i HexCharacters16(__m128i nibbles) noexcept {
    const __m128i letters = _mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9));
    return _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')),
                        _mm_and_si128(letters, _mm_set1_epi8(7)));
}

// 16 bytes a round; returns how many bytes it took.
std::size_t WriteBlocksSse2(char* target, const unsigned char* source,
                            std::size_t length) noexcept {
    const __m128i low = _mm_set1_epi8(0x0F);
    std::size_t k = 0;
    for (; length - k >= 16; k += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + k));
        const __m128i high = HexCharacters16(_mm_and_si128(_mm_srli_epi16(bytes, 4), low));
        const __m128i lowCharacters = HexCharacters16(_mm_and_si128(bytes, low));
        auto* out = reinterpret_cast<__m128i*>(target + 2 * k);
        _mm_storeu_si128(out, _mm_unpacklo_epi8(high, lowCharacters));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi8(high, lowCharacters));
    }
    return k;
}

__attribute__((target("avx2"))) inline __m256i HexCharacters32(__m256i nibbles) noexcept {
    const __m256i letters = _mm256_cmpgt_epi8(nibbles, _mm256_set1_epi8(9));
    return _mm256_add_epi8(_mm256_add_epi8(nibbles, _mm256_set1_epi8('0')),
                           _mm256_and_si256(letters, _mm256_set1_epi8(7)));
}

// 32 bytes a round. The unpacks work within each 128-bit half, so the halves
// of the two results are put back in order before they are stored.
__attribute__((target("avx2"))) std::size_t WriteBlocksAvx2(char* target,
                                                            const unsigned char* source,
                                                            std::size_t length) noexcept {
    const __m256i low = _mm256_set1_epi8(0x0F);
    std::size_t k = 0;
    for (; length - k >= 32; k += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + k));
        const __m256i high = HexCharacters32(_mm256_and_si256(_mm256_srli_epi16(bytes, 4), low));
        const __m256i lowCharacters = HexCharacters32(_mm256_and_si256(bytes, low));
        const __m256i first = _mm256_unpacklo_epi8(high, lowCharacters);
        const __m256i second = _mm256_unpackhi_epi8(high, lowCharacters);
        auto* out = reinterpret_cast<__m256i*>(target + 2 * k);
        _mm256_storeu_si256(out, _mm256_permute2x128_si256(first, second, 0x20));
        _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(first, second, 0x31));
    }
    return k;
}

#endif

}  // namespace

// The bytes after the vector blocks, and the whole field where there are
// none, one pair of characters at a time. The pointer walks in steps of two,
// so no character index is ever computed as 2 x length.
void WriteHexPairs(char* target, const unsigned char* source, std::size_t count) noexcept {
    for (std::size_t k = 0; k < count; ++k) {
        const unsigned byte = source[k];
        target[0] = kHexDigits[byte >> 4U];
        target[1] = kHexDigits[byte & 0x0FU];
        target += 2;
    }
}

// Offsets are size_t, so 2 x length cannot wrap.
DataTransformStatus WriteHexText(char* target, const unsigned char* source,
                                 std::uint32_t length) noexcept {
    std::size_t done = 0;
#if ZULDT_X86_SIMD
    if (length >= 64 && HasAvx2()) {
        done = WriteBlocksAvx2(target, source, length);
    }
    done += WriteBlocksSse2(target + 2 * done, source + done, length - done);
#endif
    WriteHexPairs(target + 2 * done, source + done, length - done);
    return DT_OK;
}

}  // namespace zuldt

extern "C" ZULDT_API DataTransformStatus zulDT_HexToASCII(char* target, const unsigned char* source,
                                                          std::uint32_t length) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::HexToASCII, target, source,
                               [&] { return zuldt::WriteHexText(target, source, length); });
}
