// SPDX-License-Identifier: MIT
#include "hex/text_to_hex.h"

#include <cstdint>

#include <zuldt.h>

#include "frame/call_frame.h"
#include "kernel/cpu_features.h"

#if ZULDT_X86_SIMD
#include <immintrin.h>
#endif

namespace zuldt {

namespace {

constexpr int kNotHex = -1;

// 0-9, A-F and a-f; every other byte, blank and NUL included, is refused.
// Upper-casing with toupper and then testing for 0-9 and A-F gives exactly
// this set in every locale whose first 128 bytes are ASCII, without touching
// the locale on every character.
constexpr int HexValue(unsigned char character) noexcept {
    if (character >= '0' && character <= '9') {
        return character - '0';
    }
    if (character >= 'A' && character <= 'F') {
        return character - 'A' + 10;
    }
    if (character >= 'a' && character <= 'f') {
        return character - 'a' + 10;
    }
    return kNotHex;
}

#if ZULDT_X86_SIMD

// The blocks below take 32 or 64 characters a round and store a round's
// bytes only when every character of it is hex; at the first round that
// holds another character they stop and return how many bytes they wrote,
// and the plain path takes over at that round, so that what it writes before
// the refusal, the half pair included, is what it always writes.

// Each character's value, and in `valid` FF where it is a hex digit. The
// unsigned minimum tests a range: x lies in 0..n exactly when min(x, n) = x.
inline __m128i HexValues16(__m128i text, __m128i& valid) noexcept {
    const __m128i digit = _mm_sub_epi8(text, _mm_set1_epi8('0'));
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit);
    const __m128i letter =
        _mm_sub_epi8(_mm_or_si128(text, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    const __m128i isLetter = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(5)), letter);
    valid = _mm_or_si128(isDigit, isLetter);
    return _mm_or_si128(_mm_and_si128(isDigit, digit),
                        _mm_and_si128(isLetter, _mm_add_epi8(letter, _mm_set1_epi8(10))));
}

// Pairs of values, high first, as 16-bit lanes (high in the low byte) to one
// byte in each lane's low half.
inline __m128i JoinPairs16(__m128i values) noexcept {
    return _mm_or_si128(_mm_and_si128(_mm_slli_epi16(values, 4), _mm_set1_epi16(0x00F0)),
                        _mm_srli_epi16(values, 8));
}

std::size_t ReadBlocksSse2(unsigned char* target, const unsigned char* text,
                           std::size_t length) noexcept {
    std::size_t k = 0;
    for (; length - k >= 16; k += 16) {
        const auto* in = reinterpret_cast<const __m128i*>(text + 2 * k);
        __m128i validFirst;
        __m128i validSecond;
        const __m128i first = HexValues16(_mm_loadu_si128(in), validFirst);
        const __m128i second = HexValues16(_mm_loadu_si128(in + 1), validSecond);
        if (_mm_movemask_epi8(_mm_and_si128(validFirst, validSecond)) != 0xFFFF) {
            break;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + k),
                         _mm_packus_epi16(JoinPairs16(first), JoinPairs16(second)));
    }
    return k;
}

__attribute__((target("avx2"))) inline __m256i HexValues32(__m256i text, __m256i& valid) noexcept {
    const __m256i digit = _mm256_sub_epi8(text, _mm256_set1_epi8('0'));
    const __m256i isDigit = _mm256_cmpeq_epi8(_mm256_min_epu8(digit, _mm256_set1_epi8(9)), digit);
    const __m256i letter =
        _mm256_sub_epi8(_mm256_or_si256(text, _mm256_set1_epi8(0x20)), _mm256_set1_epi8('a'));
    const __m256i isLetter =
        _mm256_cmpeq_epi8(_mm256_min_epu8(letter, _mm256_set1_epi8(5)), letter);
    valid = _mm256_or_si256(isDigit, isLetter);
    return _mm256_or_si256(
        _mm256_and_si256(isDigit, digit),
        _mm256_and_si256(isLetter, _mm256_add_epi8(letter, _mm256_set1_epi8(10))));
}

// Multiplies each high value by 16 and adds its low value into one 16-bit lane.
__attribute__((target("avx2"))) inline __m256i JoinPairs32(__m256i values) noexcept {
    return _mm256_maddubs_epi16(values, _mm256_set1_epi16(0x0110));
}

// The pack works within each 128-bit half, so its 64-bit quarters are put
// back in order before the store.
__attribute__((target("avx2"))) std::size_t ReadBlocksAvx2(unsigned char* target,
                                                           const unsigned char* text,
                                                           std::size_t length) noexcept {
    std::size_t k = 0;
    for (; length - k >= 32; k += 32) {
        const auto* in = reinterpret_cast<const __m256i*>(text + 2 * k);
        __m256i validFirst;
        __m256i validSecond;
        const __m256i first = HexValues32(_mm256_loadu_si256(in), validFirst);
        const __m256i second = HexValues32(_mm256_loadu_si256(in + 1), validSecond);
        if (_mm256_movemask_epi8(_mm256_and_si256(validFirst, validSecond)) != -1) {
            break;
        }
        const __m256i packed = _mm256_packus_epi16(JoinPairs32(first), JoinPairs32(second));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + k),
                            _mm256_permute4x64_epi64(packed, 0xD8));
    }
    return k;
}

#endif

}  // namespace

// The characters after the vector blocks, and the whole text where there
// are none, one pair at a time, writing as it goes: a refusal leaves the
// bytes assembled before it, and a pair cut short after its first character
// leaves that nibble high with a low nibble of 0. The position is counted as
// 2 x (pairs done) + 1 or + 2 in 32 bits; it stays below 2^32 because
// `length` stays below 2^31.
DataTransformStatus ReadHexPairs(unsigned char* target, const char* source,
                                 std::uint32_t length) noexcept {
    const auto* text = reinterpret_cast<const unsigned char*>(source);
    for (std::uint32_t k = 0; k < length; ++k) {
        const int high = HexValue(text[0]);
        if (high == kNotHex) {
            return 2U * k + 1U;
        }
        target[k] = static_cast<unsigned char>(high << 4);
        const int low = HexValue(text[1]);
        if (low == kNotHex) {
            return 2U * k + 2U;
        }
        target[k] = static_cast<unsigned char>(target[k] | low);
        text += 2;
    }
    return DT_OK;
}

DataTransformStatus ReadHexText(unsigned char* target, const char* source,
                                std::uint32_t length) noexcept {
    std::size_t done = 0;
#if ZULDT_X86_SIMD
    const auto* text = reinterpret_cast<const unsigned char*>(source);
    if (length >= 32 && HasAvx2()) {
        done = ReadBlocksAvx2(target, text, length);
    }
    done += ReadBlocksSse2(target + done, text + 2 * done, length - done);
#endif
    const DataTransformStatus status =
        ReadHexPairs(target + done, source + 2 * done, static_cast<std::uint32_t>(length - done));
    return status == DT_OK ? DT_OK : status + 2U * static_cast<std::uint32_t>(done);
}

}  // namespace zuldt

extern "C" ZULDT_API DataTransformStatus zulDT_ASCIIToHex(unsigned char* target, const char* source,
                                                          std::uint32_t length) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::ASCIIToHex, target, source,
                               [&] { return zuldt::ReadHexText(target, source, length); });
}
