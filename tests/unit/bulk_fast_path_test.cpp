// SPDX-License-Identifier: MIT
// The vector paths of the hex and EBCDIC kernels against their plain
// reference paths: same status, same bytes written, for every length around
// the block sizes and a refused byte at every offset of a block and of the
// tail. The fast path runs on guarded buffers, so a read or write past the
// contract faults.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "ebcdic/ebcdic_check.h"
#include "ebcdic/ebcdic_check_reference.h"
#include "hex/hex_to_text.h"
#include "hex/text_to_hex.h"
#include "kernel/cpu_features.h"
#include "support/guarded_buffer.h"

namespace {

using zuldt_test::GuardedBuffer;

constexpr unsigned char kUnwritten = 0xEE;

// Each test runs twice: with the widest vectors the processor has, and with
// the baseline ones alone.
class VectorWidth : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { zuldt::g_widerVectorsAllowed.store(GetParam()); }
    void TearDown() override { zuldt::g_widerVectorsAllowed.store(true); }
};

std::mt19937& Random() {
    static std::mt19937 engine(7);
    return engine;
}

unsigned char RandomByte(unsigned from, unsigned to) {
    return static_cast<unsigned char>(std::uniform_int_distribution<unsigned>(from, to)(Random()));
}

// Lengths that end at every place of a 128-byte round, of the 32- and
// 16-byte blocks after it, and in the tail, and a few longer ones.
std::vector<std::uint32_t> Lengths() {
    std::vector<std::uint32_t> lengths;
    for (std::uint32_t length = 0; length <= 300; ++length) {
        lengths.push_back(length);
    }
    for (const std::uint32_t length : {511U, 1024U, 4099U}) {
        lengths.push_back(length);
    }
    return lengths;
}

void ExpectSameEbcdicCheck(const std::vector<unsigned char>& source) {
    const auto length = static_cast<std::uint32_t>(source.size());
    GuardedBuffer guardedSource(source);
    GuardedBuffer fastTarget(source.size());
    fastTarget.Fill(kUnwritten);
    std::vector<unsigned char> referenceTarget(source.size(), kUnwritten);
    const DataTransformStatus fast =
        zuldt::CheckAndCopyEbcdic(fastTarget.bytes(), guardedSource.bytes(), length);
    const DataTransformStatus reference =
        zuldt::CheckAndCopyEbcdicReference(referenceTarget.data(), source.data(), length);
    ASSERT_EQ(fast, reference) << "length " << length;
    ASSERT_EQ(fastTarget.contents(), referenceTarget) << "length " << length;
}

class EbcdicFastPath : public VectorWidth {};
class HexTextFastPath : public VectorWidth {};
class HexReadFastPath : public VectorWidth {};

TEST_P(EbcdicFastPath, MatchesTheReferenceWithAControlCodeAtEveryOffset) {
    for (const std::uint32_t length : Lengths()) {
        std::vector<unsigned char> source(length);
        for (auto& byte : source) {
            byte = RandomByte(0x40, 0xFF);
        }
        ExpectSameEbcdicCheck(source);
        const std::uint32_t step = length > 160 ? 3 : 1;
        for (std::uint32_t bad = 0; bad < length; bad += step) {
            std::vector<unsigned char> withControl = source;
            withControl[bad] = RandomByte(0x00, 0x3F);
            // A second control code further on must not change the answer.
            if (bad + 5 < length) {
                withControl[bad + 5] = 0x00;
            }
            ExpectSameEbcdicCheck(withControl);
        }
    }
}

TEST_P(EbcdicFastPath, TheBoundaryBytesAreJudgedLikeTheReference) {
    // 3F and 40 are the edges, 7F/80 and FF the values that a signed
    // comparison would get wrong.
    for (const unsigned edge : {0x00U, 0x3FU, 0x40U, 0x41U, 0x7FU, 0x80U, 0xBFU, 0xC0U, 0xFFU}) {
        for (std::uint32_t offset = 0; offset < 160; ++offset) {
            std::vector<unsigned char> source(160, 0xC1);
            source[offset] = static_cast<unsigned char>(edge);
            ExpectSameEbcdicCheck(source);
        }
    }
}

TEST_P(HexTextFastPath, WritesWhatTheReferenceWritesAtEveryLength) {
    for (const std::uint32_t length : Lengths()) {
        std::vector<unsigned char> source(length);
        for (auto& byte : source) {
            byte = RandomByte(0x00, 0xFF);
        }
        GuardedBuffer guardedSource(source);
        GuardedBuffer fastTarget(2 * std::size_t{length});
        fastTarget.Fill(kUnwritten);
        std::vector<unsigned char> referenceTarget(2 * std::size_t{length}, kUnwritten);
        ASSERT_EQ(zuldt::WriteHexText(fastTarget.chars(), guardedSource.bytes(), length), DT_OK);
        zuldt::WriteHexPairs(reinterpret_cast<char*>(referenceTarget.data()), source.data(),
                             length);
        ASSERT_EQ(fastTarget.contents(), referenceTarget) << "length " << length;
    }
}

void ExpectSameHexRead(const std::vector<unsigned char>& text) {
    const auto length = static_cast<std::uint32_t>(text.size() / 2);
    GuardedBuffer guardedText(text);
    GuardedBuffer fastTarget(length);
    fastTarget.Fill(kUnwritten);
    std::vector<unsigned char> referenceTarget(length, kUnwritten);
    const DataTransformStatus fast =
        zuldt::ReadHexText(fastTarget.bytes(), guardedText.chars(), length);
    const DataTransformStatus reference = zuldt::ReadHexPairs(
        referenceTarget.data(), reinterpret_cast<const char*>(text.data()), length);
    ASSERT_EQ(fast, reference) << "length " << length;
    ASSERT_EQ(fastTarget.contents(), referenceTarget) << "length " << length;
}

std::vector<unsigned char> RandomHexText(std::size_t characters) {
    static constexpr char kDigits[] = "0123456789ABCDEFabcdef";
    std::vector<unsigned char> text(characters);
    for (auto& character : text) {
        character = static_cast<unsigned char>(kDigits[RandomByte(0, 21)]);
    }
    return text;
}

TEST_P(HexReadFastPath, MatchesTheReferenceWithAForeignCharacterAtEveryOffset) {
    for (const std::uint32_t length : Lengths()) {
        const std::vector<unsigned char> text = RandomHexText(2 * std::size_t{length});
        ExpectSameHexRead(text);
        const std::size_t step = length > 80 ? 3 : 1;
        for (std::size_t bad = 0; bad < text.size(); bad += step) {
            std::vector<unsigned char> withForeign = text;
            withForeign[bad] = 'g';
            ExpectSameHexRead(withForeign);
        }
    }
}

TEST_P(HexReadFastPath, JudgesEveryByteValueLikeTheReference) {
    // Every value, at the high and the low place of a pair, in the first
    // block, the last full block and the tail.
    const std::vector<unsigned char> text = RandomHexText(2 * 75);
    for (unsigned value = 0; value < 256; ++value) {
        for (const std::size_t offset : {0U, 1U, 30U, 31U, 63U, 64U, 95U, 128U, 129U, 149U}) {
            std::vector<unsigned char> withValue = text;
            withValue[offset] = static_cast<unsigned char>(value);
            ExpectSameHexRead(withValue);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, EbcdicFastPath, testing::Bool());
INSTANTIATE_TEST_SUITE_P(Widths, HexTextFastPath, testing::Bool());
INSTANTIATE_TEST_SUITE_P(Widths, HexReadFastPath, testing::Bool());

}  // namespace
