// SPDX-License-Identifier: MIT
// The block-at-a-time ASCII runs of the converter against the plain
// reference paths: ASCII texts of every length up to a few blocks (the
// short ones are taken as two overlapping pieces) with a character outside
// ASCII at every offset, and every capacity from none to past the one the
// text needs, so that each way out of a run is taken. In guarded buffers
// too, so that a piece read or written past the text faults.
#include <gtest/gtest.h>

#include <zulcore.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ascii_run.h"
#include "cpu_features.h"
#include "single_byte_page.h"
#include "single_byte_page_reference.h"
#include "support/guarded_buffer.h"
#include "utf8_codec.h"
#include "utf8_codec_reference.h"

namespace {

using zuldt_test::GuardedBuffer;

constexpr char16_t kUnitSentinel = 0xEEEE;
constexpr unsigned char kByteSentinel = 0xEE;

struct Texts {
    std::vector<unsigned char> narrow;
    std::vector<char16_t> wide;
};

// ASCII throughout, but for `odd` at `offset` (none when offset >= length).
Texts AsciiWith(std::size_t length, std::size_t offset, unsigned char oddByte, char16_t oddUnit) {
    Texts texts;
    for (std::size_t k = 0; k < length; ++k) {
        const auto ascii = static_cast<unsigned char>(0x20 + (k * 7) % 0x5F);
        texts.narrow.push_back(k == offset ? oddByte : ascii);
        texts.wide.push_back(k == offset ? oddUnit : ascii);
    }
    return texts;
}

// Every capacity for the short texts, a few around the length for the long.
std::vector<std::size_t> CapacitiesFor(std::size_t length) {
    std::vector<std::size_t> capacities;
    if (length <= 40) {
        for (std::size_t c = 0; c <= length + 2; ++c) {
            capacities.push_back(c);
        }
    } else {
        capacities = {length - length / 3, length - 1, length, length + 3};
    }
    return capacities;
}

// Lengths of the short pieces, of whole blocks and of blocks with a tail.
std::vector<std::size_t> Lengths() {
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 40; ++n) {
        lengths.push_back(n);
    }
    lengths.insert(lengths.end(), {47, 48, 49, 63, 64, 65, 95, 96, 97, 100, 130});
    return lengths;
}

template <typename Fast, typename Plain>
void ExpectSameWidening(const std::vector<unsigned char>& narrow, Fast fast, Plain plain) {
    for (std::size_t capacity : CapacitiesFor(narrow.size())) {
        std::vector<char16_t> fastOut(capacity + 1, kUnitSentinel);
        std::vector<char16_t> plainOut(capacity + 1, kUnitSentinel);
        std::size_t fastWritten = 0;
        std::size_t plainWritten = 0;
        ASSERT_EQ(fast(narrow.data(), narrow.size(), fastOut.data(), capacity, &fastWritten),
                  plain(narrow.data(), narrow.size(), plainOut.data(), capacity, &plainWritten))
            << "length " << narrow.size() << " capacity " << capacity;
        ASSERT_EQ(fastWritten, plainWritten);
        ASSERT_EQ(fastOut, plainOut) << "length " << narrow.size() << " capacity " << capacity;
    }
}

template <typename Fast, typename Plain>
void ExpectSameNarrowing(const std::vector<char16_t>& wide, Fast fast, Plain plain) {
    std::vector<std::size_t> capacities = CapacitiesFor(wide.size());
    capacities.push_back(4 * wide.size());
    for (std::size_t capacity : capacities) {
        std::vector<unsigned char> fastOut(capacity + 1, kByteSentinel);
        std::vector<unsigned char> plainOut(capacity + 1, kByteSentinel);
        std::size_t fastWritten = 0;
        std::size_t plainWritten = 0;
        ASSERT_EQ(fast(wide.data(), wide.size(), fastOut.data(), capacity, &fastWritten),
                  plain(wide.data(), wide.size(), plainOut.data(), capacity, &plainWritten))
            << "length " << wide.size() << " capacity " << capacity;
        ASSERT_EQ(fastWritten, plainWritten);
        ASSERT_EQ(fastOut, plainOut) << "length " << wide.size() << " capacity " << capacity;
    }
}

// Each case runs with the wider loops allowed and again with them off, so
// that the SSE2 loops meet long runs on a processor that has AVX2 as well.
class AsciiRuns : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { zulcore::g_widerVectorsAllowed.store(GetParam()); }
    void TearDown() override { zulcore::g_widerVectorsAllowed.store(true); }
};

INSTANTIATE_TEST_SUITE_P(WiderVectors, AsciiRuns, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& run) {
                             return run.param ? "Allowed" : "Off";
                         });

TEST_P(AsciiRuns, Utf8CodecMatchesItsReference) {
    // A lead byte, a lone continuation byte; a unit of two UTF-8 bytes and a
    // lone surrogate.
    for (const std::size_t length : Lengths()) {
        for (std::size_t offset = 0; offset <= length; ++offset) {
            for (const unsigned odd : {0xC3U, 0x80U}) {
                const Texts texts = AsciiWith(length, offset, static_cast<unsigned char>(odd),
                                              odd == 0xC3U ? char16_t{0x00E9} : char16_t{0xD800});
                ExpectSameWidening(texts.narrow, zulcore::utf8::ToUtf16,
                                   zulcore::utf8::ToUtf16Reference);
                ExpectSameNarrowing(texts.wide, zulcore::utf8::FromUtf16,
                                    zulcore::utf8::FromUtf16Reference);
            }
        }
    }
}

// ISO-8859-1 maps ASCII to itself and takes the runs; IBM037, an EBCDIC
// page, does not, and goes through the tables for every byte.
TEST_P(AsciiRuns, SingleBytePageMatchesItsReference) {
    static zulcore::SingleBytePage page;  // 64 KiB: not on the stack
    const auto fastIn = [](const unsigned char* s, std::size_t n, char16_t* t, std::size_t c,
                           std::size_t* w) {
        return zulcore::SingleByteToUtf16(page, s, n, t, c, w);
    };
    const auto plainIn = [](const unsigned char* s, std::size_t n, char16_t* t, std::size_t c,
                            std::size_t* w) {
        return zulcore::SingleByteToUtf16Reference(page, s, n, t, c, w);
    };
    const auto fastOut = [](const char16_t* s, std::size_t n, unsigned char* t, std::size_t c,
                            std::size_t* w) {
        return zulcore::SingleByteFromUtf16(page, s, n, t, c, w);
    };
    const auto plainOut = [](const char16_t* s, std::size_t n, unsigned char* t, std::size_t c,
                             std::size_t* w) {
        return zulcore::SingleByteFromUtf16Reference(page, s, n, t, c, w);
    };
    for (const bool identity : {true, false}) {
        ASSERT_EQ(zulcore::BuildSingleBytePage(identity ? "ISO-8859-1" : "IBM037", page),
                  ZULCORE_OK);
        ASSERT_EQ(page.asciiIdentity, identity);
        // E9 maps in both; U+0100 has no byte in either.
        for (const std::size_t length : Lengths()) {
            for (std::size_t offset = 0; offset <= length; ++offset) {
                for (const char16_t odd : {char16_t{0x00E9}, char16_t{0x0100}}) {
                    const Texts texts = AsciiWith(length, offset, 0xE9, odd);
                    ExpectSameWidening(texts.narrow, fastIn, plainIn);
                    ExpectSameNarrowing(texts.wide, fastOut, plainOut);
                }
            }
        }
    }
}

// The runs alone, source and target each ending at a guard page: a run
// takes exactly the ASCII that fits, whatever the length, and touches
// nothing past either end.
TEST_P(AsciiRuns, TakeExactlyTheAsciiThatFitsAndStayInside) {
    for (const std::size_t length : Lengths()) {
        for (std::size_t offset = 0; offset <= length; ++offset) {
            const Texts texts = AsciiWith(length, offset, 0x80, 0x0080);
            for (const std::size_t capacity : {length, offset, length / 2}) {
                const std::size_t expected = std::min(offset, capacity);
                GuardedBuffer narrow(texts.narrow);
                GuardedBuffer wideOut(capacity * sizeof(char16_t));
                wideOut.Fill(0xEE);
                auto* units = reinterpret_cast<char16_t*>(wideOut.bytes());
                ASSERT_EQ(zulcore::WidenAsciiRun(narrow.bytes(), length, units, capacity), expected)
                    << "length " << length << " offset " << offset << " capacity " << capacity;
                for (std::size_t k = 0; k < capacity; ++k) {
                    ASSERT_EQ(units[k], k < expected ? texts.wide[k] : kUnitSentinel)
                        << "length " << length << " offset " << offset << " unit " << k;
                }

                GuardedBuffer wide(length * sizeof(char16_t));
                if (length != 0) {
                    std::memcpy(wide.bytes(), texts.wide.data(), wide.size());
                }
                GuardedBuffer narrowOut(capacity);
                narrowOut.Fill(kByteSentinel);
                ASSERT_EQ(zulcore::NarrowAsciiRun(reinterpret_cast<const char16_t*>(wide.bytes()),
                                                  length, narrowOut.bytes(), capacity),
                          expected)
                    << "length " << length << " offset " << offset << " capacity " << capacity;
                for (std::size_t k = 0; k < capacity; ++k) {
                    ASSERT_EQ(narrowOut.bytes()[k], k < expected ? texts.narrow[k] : kByteSentinel)
                        << "length " << length << " offset " << offset << " byte " << k;
                }
            }
        }
    }
}

}  // namespace
