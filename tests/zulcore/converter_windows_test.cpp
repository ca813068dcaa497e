// SPDX-License-Identifier: MIT
// The converter on Windows: the narrow side is the process's ANSI code page,
// converted by the system's own functions, or by zulcore's own UTF-8 codec
// when the page is 65001. Each registration runs under a user locale and
// states the code page it gives.
#include <windows.h>

#include <zulcore.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "narrow_page.h"
#include "support/bytes.h"
#include "support/guarded_buffer.h"

namespace {

using Bytes = std::vector<unsigned char>;
using zuldt_test::GuardedBuffer;
using zuldt_test::Hex;

UINT StatedCodePage() {
    const char* stated = std::getenv("ZULDT_TEST_ANSI_CODE_PAGE");
    EXPECT_NE(stated, nullptr) << "ZULDT_TEST_ANSI_CODE_PAGE must be set";
    return stated == nullptr ? 0 : static_cast<UINT>(std::strtoul(stated, nullptr, 10));
}

uint32_t Converter() {
    uint32_t handle = ZULCORE_INVALID_CONVERTER;
    EXPECT_EQ(CoreConverterCreate(&handle, 0), ZULCORE_OK);
    return handle;
}

// A text of the code page and its UTF-16 form.
struct Pair {
    const char* name;
    Bytes narrow;
    std::u16string wide;
};

// Per code page: text outside ASCII, a character the page lacks (UTF-8 lacks
// none), and (for a multi-byte page) a lead byte with nothing after it. The
// system's pages are measured before anything is written, so a refusal
// leaves the target as it was; the UTF-8 codec writes as it goes, and what
// stands in the target after a refusal is not promised.
struct PageCases {
    std::vector<Pair> pairs;
    std::u16string lacking;
    Bytes malformed;
    bool refusalKeepsTheTarget;
};

PageCases CasesFor(UINT codePage) {
    if (codePage == CP_UTF8) {
        return {{{"umlaut", zuldt_test::Bytes("C3 A4"), u"\u00E4"},
                 {"euro sign", zuldt_test::Bytes("E2 82 AC"), u"\u20AC"},
                 // Its two units and four bytes fit whole or not at all.
                 {"beyond the BMP", zuldt_test::Bytes("31 F0 9F 98 80"), u"1\U0001F600"}},
                u"",
                zuldt_test::Bytes("31 E2 82"),
                false};
    }
    if (codePage == 932) {
        return {{{"hiragana a", zuldt_test::Bytes("82 A0"), u"\u3042"},
                 {"kanji and digits", zuldt_test::Bytes("31 93 FA 32"), u"1\u65E52"},
                 {"half-width katakana", zuldt_test::Bytes("B1"), u"\uFF71"}},
                u"\u00E4",  // a best fit would give a
                zuldt_test::Bytes("31 82"),
                true};
    }
    return {{{"umlaut", zuldt_test::Bytes("E4"), u"\u00E4"},
             {"euro sign", zuldt_test::Bytes("80"), u"\u20AC"},
             {"text", zuldt_test::Bytes("47 72 FC DF 65"), u"Gr\u00FC\u00DFe"}},
            u"\u0100",  // a best fit would give A
            {},
            true};
}

TEST(WindowsConverter, ServesTheAnsiCodePage) {
    ASSERT_EQ(GetACP(), StatedCodePage()) << "the registration's locale gives another code page";
    const uint32_t handle = Converter();
    EXPECT_NE(handle, ZULCORE_INVALID_CONVERTER);
    uint32_t again = 0;
    ASSERT_EQ(CoreConverterCreate(&again, 0), ZULCORE_OK);
    EXPECT_EQ(again, handle) << "one converter per code page";
}

// Both directions into targets of exactly the result's size, guarded so
// that an access past them faults; one unit or byte less is refused.
TEST(WindowsConverter, RoundTripsIntoExactTargetsAndRefusesOneLess) {
    const uint32_t handle = Converter();
    for (const Pair& pair : CasesFor(StatedCodePage()).pairs) {
        SCOPED_TRACE(pair.name);
        const auto narrowBytes = static_cast<uint32_t>(pair.narrow.size());
        const auto wideUnits = static_cast<uint32_t>(pair.wide.size());
        GuardedBuffer source(pair.narrow);
        for (const uint32_t units : {wideUnits - 1U, wideUnits}) {
            GuardedBuffer target(units * sizeof(char16_t));
            auto* wide = reinterpret_cast<char16_t*>(target.bytes());
            uint32_t state = 0;
            const uint32_t status =
                CoreNarrowToWide(handle, source.chars(), narrowBytes, wide, units, &state, nullptr);
            if (units < wideUnits) {
                EXPECT_EQ(status, ZULCORE_ERR_DESTINATION_TOO_SMALL);
                continue;
            }
            ASSERT_EQ(status, ZULCORE_OK);
            EXPECT_EQ(std::u16string(wide, wide + units), pair.wide);
        }
        GuardedBuffer wideSource(pair.wide.size() * sizeof(char16_t));
        std::memcpy(wideSource.bytes(), pair.wide.data(), wideSource.size());
        const auto* units = reinterpret_cast<const char16_t*>(wideSource.bytes());
        for (const uint32_t bytes : {narrowBytes - 1U, narrowBytes}) {
            GuardedBuffer target(bytes);
            const uint32_t status =
                CoreWideToNarrowCounted(handle, units, wideUnits, bytes, target.chars(), nullptr);
            if (bytes < narrowBytes) {
                EXPECT_EQ(status, ZULCORE_ERR_DESTINATION_TOO_SMALL);
                continue;
            }
            ASSERT_EQ(status, ZULCORE_OK);
            EXPECT_EQ(Hex(target.contents()), Hex(pair.narrow));
        }
    }
}

// No best fit: a character the page lacks, or an unpaired surrogate, is
// refused rather than replaced.
TEST(WindowsConverter, RefusesWhatThePageCannotCarry) {
    const uint32_t handle = Converter();
    const PageCases cases = CasesFor(StatedCodePage());
    std::vector<std::u16string> refused = {u"a\xD800", u"\xDC00z"};
    if (!cases.lacking.empty()) {
        refused.push_back(u"a" + cases.lacking);
    }
    for (const std::u16string& text : refused) {
        char target[16];
        std::memset(target, 0x5A, sizeof target);
        EXPECT_EQ(CoreWideToNarrowCounted(handle, text.data(), static_cast<uint32_t>(text.size()),
                                          sizeof target, target, nullptr),
                  ZULCORE_ERR_UNMAPPABLE);
        if (cases.refusalKeepsTheTarget) {
            EXPECT_EQ(target[0], 0x5A);
        }
        EXPECT_EQ(CoreWideToNarrow(handle, text.c_str(), sizeof target, target, nullptr),
                  ZULCORE_ERR_UNMAPPABLE);
    }
    if (!cases.malformed.empty()) {
        char16_t wide[8] = {};
        uint32_t state = 0;
        EXPECT_EQ(CoreNarrowToWide(handle, reinterpret_cast<const char*>(cases.malformed.data()),
                                   static_cast<uint32_t>(cases.malformed.size()), wide, 8, &state,
                                   nullptr),
                  ZULCORE_ERR_UNMAPPABLE);
    }
}

// The terminated form needs room for the text and its NUL, no more: the
// empty text takes exactly one byte, and no room at all is refused.
TEST(WindowsConverter, WideToNarrowWritesTheTerminatorWithinTheCapacity) {
    const uint32_t handle = Converter();
    std::vector<Pair> pairs = CasesFor(StatedCodePage()).pairs;
    pairs.push_back({"empty text", {}, u""});
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        const auto exact = static_cast<uint32_t>(pair.narrow.size() + 1);
        GuardedBuffer target(exact);
        target.Fill(0x5A);
        ASSERT_EQ(CoreWideToNarrow(handle, pair.wide.c_str(), exact, target.chars(), nullptr),
                  ZULCORE_OK);
        Bytes expected = pair.narrow;
        expected.push_back(0);
        EXPECT_EQ(Hex(target.contents()), Hex(expected));
        GuardedBuffer short1(exact - 1U);
        EXPECT_EQ(CoreWideToNarrow(handle, pair.wide.c_str(), exact - 1U, short1.chars(), nullptr),
                  ZULCORE_ERR_DESTINATION_TOO_SMALL);
    }
}

// Zero units or bytes convert to nothing, successfully, whatever the page:
// the system's own functions refuse a length of 0, so it never reaches them.
TEST(WindowsConverter, CountedFormsConvertZeroCharactersToNothing) {
    const uint32_t handle = Converter();
    char16_t wide[2] = {u'#', u'#'};
    char narrow[2] = {0x5A, 0x5A};
    const char16_t source[1] = {u'1'};
    uint32_t state = 9;
    EXPECT_EQ(CoreNarrowToWide(handle, narrow, 0, wide, 2, &state, nullptr), ZULCORE_OK);
    EXPECT_EQ(state, 0U);
    EXPECT_EQ(CoreNarrowToWide(handle, nullptr, 0, nullptr, 0, &state, nullptr), ZULCORE_OK);
    EXPECT_EQ(CoreWideToNarrowCounted(handle, source, 0, 2, narrow, nullptr), ZULCORE_OK);
    EXPECT_EQ(CoreWideToNarrowCounted(handle, nullptr, 0, 0, nullptr, nullptr), ZULCORE_OK);
    EXPECT_EQ(wide[0], u'#');
    EXPECT_EQ(narrow[0], 0x5A);
}

// The same beneath the converter, in the page's own routines, which the
// terminated form calls with an empty text.
TEST(WindowsNarrowPage, ConvertsAnEmptyTextInBothDirections) {
    const std::string codeset = "CP" + std::to_string(StatedCodePage());
    zulcore::NarrowPage page{};
    ASSERT_EQ(zulcore::BuildNarrowPage(codeset.c_str(), page), ZULCORE_OK);
    const unsigned char bytes[1] = {'1'};
    const char16_t units[1] = {u'1'};
    for (const std::size_t capacity : {0U, 1U}) {
        SCOPED_TRACE(capacity);
        char16_t wide[1] = {u'#'};
        unsigned char narrow[1] = {0x5A};
        std::size_t written = 7;
        EXPECT_EQ(zulcore::NarrowPageToUtf16(page, bytes, 0, wide, capacity, &written), ZULCORE_OK);
        EXPECT_EQ(written, 0U);
        written = 7;
        EXPECT_EQ(zulcore::NarrowPageFromUtf16(page, units, 0, narrow, capacity, &written),
                  ZULCORE_OK);
        EXPECT_EQ(written, 0U);
        EXPECT_EQ(wide[0], u'#');
        EXPECT_EQ(narrow[0], 0x5A);
    }
}

}  // namespace
