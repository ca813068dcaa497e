// The converter on Windows: the narrow side is the process's ANSI code page,
// converted by the system's own functions. Each registration runs under a
// user locale and states the code page it gives.
#include <windows.h>

#include <zulcore.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// Per code page: text outside ASCII, a character the page lacks, and (for a
// multi-byte page) a lead byte with nothing after it.
struct PageCases {
    std::vector<Pair> pairs;
    std::u16string lacking;
    Bytes malformed;
};

PageCases CasesFor(UINT codePage) {
    if (codePage == 932) {
        return {{{"hiragana a", zuldt_test::Bytes("82 A0"), u"\u3042"},
                 {"kanji and digits", zuldt_test::Bytes("31 93 FA 32"), u"1\u65E52"},
                 {"half-width katakana", zuldt_test::Bytes("B1"), u"\uFF71"}},
                u"\u00E4",  // a best fit would give a
                zuldt_test::Bytes("31 82")};
    }
    return {{{"umlaut", zuldt_test::Bytes("E4"), u"\u00E4"},
             {"euro sign", zuldt_test::Bytes("80"), u"\u20AC"},
             {"text", zuldt_test::Bytes("47 72 FC DF 65"), u"Gr\u00FC\u00DFe"}},
            u"\u0100",  // a best fit would give A
            {}};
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
// refused rather than replaced; the target keeps what it held.
TEST(WindowsConverter, RefusesWhatThePageCannotCarry) {
    const uint32_t handle = Converter();
    const PageCases cases = CasesFor(StatedCodePage());
    const std::u16string refused[] = {u"a" + cases.lacking, u"a\xD800", u"\xDC00z"};
    for (const std::u16string& text : refused) {
        char target[16];
        std::memset(target, 0x5A, sizeof target);
        EXPECT_EQ(CoreWideToNarrowCounted(handle, text.data(), static_cast<uint32_t>(text.size()),
                                          sizeof target, target, nullptr),
                  ZULCORE_ERR_UNMAPPABLE);
        EXPECT_EQ(target[0], 0x5A);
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

TEST(WindowsConverter, WideToNarrowWritesTheTerminatorWithinTheCapacity) {
    const uint32_t handle = Converter();
    const Pair pair = CasesFor(StatedCodePage()).pairs.back();
    const auto exact = static_cast<uint32_t>(pair.narrow.size() + 1);
    GuardedBuffer target(exact);
    ASSERT_EQ(CoreWideToNarrow(handle, pair.wide.c_str(), exact, target.chars(), nullptr),
              ZULCORE_OK);
    Bytes expected = pair.narrow;
    expected.push_back(0);
    EXPECT_EQ(Hex(target.contents()), Hex(expected));
    GuardedBuffer short1(exact - 1U);
    EXPECT_EQ(CoreWideToNarrow(handle, pair.wide.c_str(), exact - 1U, short1.chars(), nullptr),
              ZULCORE_ERR_DESTINATION_TOO_SMALL);
}

}  // namespace
