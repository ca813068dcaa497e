// The block-at-a-time ASCII runs of the converter against the plain
// reference paths beside them: long ASCII texts with a character outside
// ASCII at every offset of a block and of the tail, and every capacity
// around the one the text needs, so that each way out of a run is taken.
#include <gtest/gtest.h>

#include <zulcore.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "single_byte_page.h"
#include "utf8_codec.h"

namespace {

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

template <typename Fast, typename Plain>
void ExpectSameWidening(const std::vector<unsigned char>& narrow, Fast fast, Plain plain) {
    for (std::size_t capacity :
         {narrow.size() - narrow.size() / 3, narrow.size(), narrow.size() + 3}) {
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
    for (std::size_t capacity : {wide.size() - wide.size() / 3, wide.size(), 4 * wide.size()}) {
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

TEST(AsciiRuns, Utf8CodecMatchesItsReference) {
    // A lead byte, a lone continuation byte; a unit of two UTF-8 bytes and a
    // lone surrogate.
    for (const std::size_t length : {15U, 16U, 17U, 31U, 32U, 33U, 64U, 100U}) {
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

TEST(AsciiRuns, SingleBytePageMatchesItsReference) {
    static zulcore::SingleBytePage page;  // 64 KiB: not on the stack
    ASSERT_EQ(zulcore::BuildSingleBytePage("ISO-8859-1", page), ZULCORE_OK);
    ASSERT_TRUE(page.asciiIdentity);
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
    // E9 maps; U+0100 has no byte in the page.
    for (const std::size_t length : {15U, 16U, 17U, 31U, 32U, 33U, 64U, 100U}) {
        for (std::size_t offset = 0; offset <= length; ++offset) {
            for (const char16_t odd : {char16_t{0x00E9}, char16_t{0x0100}}) {
                const Texts texts = AsciiWith(length, offset, 0xE9, odd);
                ExpectSameWidening(texts.narrow, fastIn, plainIn);
                ExpectSameNarrowing(texts.wide, fastOut, plainOut);
            }
        }
    }
}

}  // namespace
