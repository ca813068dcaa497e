// SPDX-License-Identifier: MIT
#include <zulcore.h>

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "single_byte_page.h"
#include "support/bytes.h"
#include "support/guarded_buffer.h"
#include "user_code_page.h"
#include "utf8_codec.h"
#include "utf8_codec_reference.h"

namespace {

using Bytes = std::vector<unsigned char>;
using zuldt_test::GuardedBuffer;
using zuldt_test::Hex;

// A result could hold this value only if the text contained U+BEEF. The exhaustive tests do
// produce that unit, but inside the capacity, so a sentinel behind it is still told apart by its
// position.
constexpr char16_t kUnitSentinel = 0xBEEF;
constexpr unsigned char kByteSentinel = 0xA5;
// Counted in elements, so the margin is 16 bytes behind a wide target and 8 behind a narrow one.
constexpr std::size_t kSentinels = 8;

// Sets LC_ALL for as long as it lives; the converter reads the environment
// when it is created.
class LocaleScope {
public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may no longer be valid once the environment changes. The environment belongs to the whole
    // process, so no other thread may be using it while a scope opens or closes.
    explicit LocaleScope(const char* locale) {
        const char* saved = std::getenv("LC_ALL");
        hadValue_ = saved != nullptr;
        if (hadValue_) {
            saved_ = saved;
        }
        setenv("LC_ALL", locale, 1);
    }
    // A variable that was not set before is removed again instead of being left empty, since the
    // two states can differ for whoever reads it next.
    ~LocaleScope() {
        if (hadValue_) {
            setenv("LC_ALL", saved_.c_str(), 1);
        } else {
            unsetenv("LC_ALL");
        }
    }
    // A copy would restore the variable a second time, possibly after a later scope had changed
    // it.
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    // Tells an unset variable from one set to the empty string, which saved_ alone cannot do.
    bool hadValue_ = false;
    std::string saved_;
};

// The scope has to stay open across the create call, and it closes when the function returns; the
// handle is used afterwards under the restored environment. EXPECT is used because the ASSERT
// macros return without a value and so do not compile in a function that returns one.
uint32_t ConverterFor(const char* locale) {
    const LocaleScope scope(locale);
    uint32_t handle = ZULCORE_INVALID_CONVERTER;
    EXPECT_EQ(CoreConverterCreate(&handle, 0), ZULCORE_OK) << locale;
    return handle;
}

// The machine needs this locale. A name that cannot be loaded still creates an ASCII converter
// with ZULCORE_OK (see LocaleThatCannotBeLoadedMeansAscii), so a missing locale shows up as failed
// conversions and not as a failed creation.
uint32_t Utf8() { return ConverterFor("de_DE.UTF-8"); }
uint32_t Latin1() { return ConverterFor("de_DE.ISO-8859-1"); }

struct WideResult {
    uint32_t status;
    // The call reports no count, so positions the conversion left alone still hold the sentinel,
    // and tests can tell from that where the output ended.
    std::vector<char16_t> units;  // the whole capacity
};

// Converts into a buffer of `capacity` units followed by sentinels, and
// fails the test if any sentinel was written.
WideResult ToWide(uint32_t handle, const Bytes& source, std::size_t capacity) {
    std::vector<char16_t> target(capacity + kSentinels, kUnitSentinel);
    uint32_t state = 0;
    // Both sizes are passed in elements: bytes for the source and char16_t units for the target,
    // without the sentinels.
    const uint32_t status = CoreNarrowToWide(handle, reinterpret_cast<const char*>(source.data()),
                                             static_cast<uint32_t>(source.size()), target.data(),
                                             static_cast<uint32_t>(capacity), &state, nullptr);
    for (std::size_t i = capacity; i < target.size(); ++i) {
        EXPECT_EQ(target[i], kUnitSentinel) << "written past capacity at unit " << i;
    }
    // Checked after refused conversions as well, so a sequence cut off at the end of the source
    // must not leave anything behind in the state.
    EXPECT_EQ(state, 0U);
    target.resize(capacity);
    return {status, target};
}

struct NarrowResult {
    uint32_t status;
    Bytes bytes;  // the whole capacity
};

// The narrow counterpart of ToWide. Here the API takes the capacity before the target pointer, and
// there is no state argument. The source length is passed explicitly, so a NUL inside the text is
// converted like any other unit.
NarrowResult ToNarrow(uint32_t handle, const std::u16string& source, std::size_t capacity) {
    Bytes target(capacity + kSentinels, kByteSentinel);
    // The sentinel bytes are left out of the capacity, so the converter has no permission to touch
    // them.
    const uint32_t status = CoreWideToNarrowCounted(
        handle, source.data(), static_cast<uint32_t>(source.size()),
        static_cast<uint32_t>(capacity), reinterpret_cast<char*>(target.data()), nullptr);
    for (std::size_t i = capacity; i < target.size(); ++i) {
        EXPECT_EQ(target[i], kByteSentinel) << "written past capacity at byte " << i;
    }
    target.resize(capacity);
    return {status, target};
}

// Turns the units into a string that can be compared with a u"" literal, including its length.
std::u16string Units(const std::vector<char16_t>& units) { return {units.begin(), units.end()}; }

// A literal passed here ends at its first NUL, which is why the case with a NUL inside is written
// in hex.
Bytes Ascii(const std::string& text) { return {text.begin(), text.end()}; }

// The first part is taken by value, so the caller's copy stays unchanged while this one grows into
// the result.
Bytes Concat(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// ---- Creation --------------------------------------------------------------

TEST(ConverterCreate, RefusesBadArguments) {
    EXPECT_EQ(CoreConverterCreate(nullptr, 0), ZULCORE_ERR_INVALID_ARGUMENT);
    // An arbitrary value that shows the refused call leaves the caller's handle untouched.
    uint32_t handle = 1234;
    // The handle pointer is good here, so the nonzero second argument is the one reason to refuse.
    EXPECT_EQ(CoreConverterCreate(&handle, 1), ZULCORE_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(handle, 1234U);
}

TEST(ConverterCreate, OneHandlePerCodePageHoweverOftenCreated) {
    const uint32_t utf8 = Utf8();
    // Zero is ruled out along with the named invalid value, and the tests of refused handles count
    // on both.
    EXPECT_NE(utf8, 0U);
    EXPECT_NE(utf8, ZULCORE_INVALID_CONVERTER);
    // Far more creations than the table has room for: they must share.
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(Utf8(), utf8);
    }
    const uint32_t latin1 = Latin1();
    EXPECT_NE(latin1, utf8);
    // The handle follows the code page and not the locale name: another language and country with
    // the same page must get the same handle.
    EXPECT_EQ(ConverterFor("en_US.ISO-8859-1"), latin1);
    EXPECT_EQ(ConverterFor("ps_AF.UTF-8"), utf8);
}

// The handle must equal that of the "C" locale. Byte E4 and U+00E4 would both convert under
// Latin-1, so their refusal shows that the fallback really stops at 7F.
TEST(ConverterCreate, LocaleThatCannotBeLoadedMeansAscii) {
    const uint32_t fallback = ConverterFor("xx_YY.NO-SUCH-PAGE");
    EXPECT_EQ(ConverterFor("C"), fallback);
    const WideResult wide = ToWide(fallback, Ascii("abc"), 3);
    EXPECT_EQ(wide.status, ZULCORE_OK);
    EXPECT_EQ(Units(wide.units), u"abc");
    EXPECT_EQ(ToWide(fallback, {0xE4}, 1).status, ZULCORE_ERR_UNMAPPABLE);
    EXPECT_EQ(ToNarrow(fallback, u"\u00E4", 1).status, ZULCORE_ERR_UNMAPPABLE);
}

// ---- Statuses common to the three conversions ---------------------------------

TEST(ConverterCalls, RefuseHandlesThatNameNoConverter) {
    // Makes sure at least one converter exists, so the handles below are not refused merely
    // because none has been created.
    Utf8();
    // 0x10001 has 1 in its low sixteen bits, so a lookup that cut the handle down to sixteen bits
    // would see handle 1. The small values 9 and 100 count on this process never being given them
    // as real handles.
    const uint32_t handles[] = {0, 9, 100, ZULCORE_INVALID_CONVERTER, 0x10001U, 0xFFFFFFFFU};
    char16_t wide[4] = {u'a', 0, 0, 0};
    char narrow[4] = {'a', 0, 0, 0};
    uint32_t state = 0;
    for (const uint32_t handle : handles) {
        // Pointers, counts and capacities are all acceptable in these calls, which leaves the
        // handle as the cause of the refusal.
        EXPECT_EQ(CoreNarrowToWide(handle, narrow, 1, wide, 4, &state, nullptr),
                  ZULCORE_ERR_INVALID_HANDLE)
            << handle;
        EXPECT_EQ(CoreWideToNarrowCounted(handle, wide, 1, 4, narrow, nullptr),
                  ZULCORE_ERR_INVALID_HANDLE)
            << handle;
        EXPECT_EQ(CoreWideToNarrow(handle, wide, 4, narrow, nullptr), ZULCORE_ERR_INVALID_HANDLE)
            << handle;
    }
}

TEST(ConverterCalls, RefuseArgumentsOutsideTheContract) {
    const uint32_t handle = Utf8();
    char16_t wide[4] = {u'a', 0, 0, 0};
    char narrow[4] = {'a', 0, 0, 0};
    uint32_t state = 0;
    // Its address stands in for a non-null last argument; that parameter has to be null in all
    // three conversions.
    int reserved = 0;
    const uint32_t invalid = ZULCORE_ERR_INVALID_ARGUMENT;
    // Each call below breaks one argument and keeps the others usable, so a refusal can be traced
    // to that argument. When adding a case, keep to one fault per call, or the order of the checks
    // starts to matter.
    EXPECT_EQ(CoreNarrowToWide(handle, narrow, 1, wide, 4, &state, &reserved), invalid);
    EXPECT_EQ(CoreNarrowToWide(handle, narrow, 1, wide, 4, nullptr, nullptr), invalid);
    EXPECT_EQ(CoreNarrowToWide(handle, nullptr, 1, wide, 4, &state, nullptr), invalid);
    EXPECT_EQ(CoreNarrowToWide(handle, narrow, 1, nullptr, 4, &state, nullptr), invalid);
    EXPECT_EQ(CoreWideToNarrowCounted(handle, wide, 1, 4, narrow, &reserved), invalid);
    EXPECT_EQ(CoreWideToNarrowCounted(handle, nullptr, 1, 4, narrow, nullptr), invalid);
    EXPECT_EQ(CoreWideToNarrowCounted(handle, wide, 1, 4, nullptr, nullptr), invalid);
    EXPECT_EQ(CoreWideToNarrow(handle, wide, 4, narrow, &reserved), invalid);
    EXPECT_EQ(CoreWideToNarrow(handle, nullptr, 4, narrow, nullptr), invalid);
    EXPECT_EQ(CoreWideToNarrow(handle, wide, 4, nullptr, nullptr), invalid);
}

TEST(ConverterCalls, ZeroLengthWritesNothing) {
    for (const uint32_t handle : {Utf8(), Latin1()}) {
        uint32_t state = 0;
        // Null source and target pointers are accepted when their counts are zero, although the
        // same nulls are refused with nonzero counts. The state pointer is still supplied.
        EXPECT_EQ(CoreNarrowToWide(handle, nullptr, 0, nullptr, 0, &state, nullptr), ZULCORE_OK);
        EXPECT_EQ(CoreWideToNarrowCounted(handle, nullptr, 0, 0, nullptr, nullptr), ZULCORE_OK);

        // With two free places, both sentinels must survive: the counted conversions add no
        // terminator of their own.
        const WideResult wide = ToWide(handle, {}, 2);
        EXPECT_EQ(wide.status, ZULCORE_OK);
        EXPECT_EQ(Units(wide.units), std::u16string(2, kUnitSentinel));
        const NarrowResult narrow = ToNarrow(handle, u"", 2);
        EXPECT_EQ(narrow.status, ZULCORE_OK);
        EXPECT_EQ(narrow.bytes, Bytes(2, kByteSentinel));

        // Something to convert and no room at all.
        EXPECT_EQ(CoreNarrowToWide(handle, "a", 1, nullptr, 0, &state, nullptr),
                  ZULCORE_ERR_DESTINATION_TOO_SMALL);
        EXPECT_EQ(CoreWideToNarrowCounted(handle, u"a", 1, 0, nullptr, nullptr),
                  ZULCORE_ERR_DESTINATION_TOO_SMALL);
    }
}

// ---- UTF-8 --------------------------------------------------------------------

struct TextCase {
    // Appended to failure messages, so that a failing row can be found.
    const char* name;
    Bytes narrow;
    std::u16string wide;
};

// Each row holds the same text in both forms, so it serves both directions. The "bounds" rows take
// the first and last character of each encoded length; the three-byte row also stops at U+D7FF and
// resumes at U+E000, on either side of the surrogates. The row with a NUL passes the length 3,
// since the literal alone would end after "a". In the last row 17 ASCII bytes make two runs of
// eight and one left over, and the second ASCII part starts at byte 22, which is not a multiple of
// eight.
std::vector<TextCase> Utf8Cases() {
    return {
        {"ascii", Ascii("Hello"), u"Hello"},
        {"a-umlaut", zuldt_test::Bytes("C3 A4"), u"\u00E4"},
        {"euro sign", zuldt_test::Bytes("E2 82 AC"), u"\u20AC"},
        {"surrogate pair", zuldt_test::Bytes("F0 9F 98 80"), u"\U0001F600"},
        {"two-byte bounds", zuldt_test::Bytes("C2 80 DF BF"), u"\u0080\u07FF"},
        {"three-byte bounds", zuldt_test::Bytes("E0 A0 80 ED 9F BF EE 80 80 EF BF BF"),
         u"\u0800\uD7FF\uE000\uFFFF"},
        {"four-byte bounds", zuldt_test::Bytes("F0 90 80 80 F4 8F BF BF"), u"\U00010000\U0010FFFF"},
        {"nul inside", zuldt_test::Bytes("61 00 62"), std::u16string(u"a\0b", 3)},
        {"ascii runs around others",
         Concat(Concat(Ascii("0123456789abcdefX"), zuldt_test::Bytes("C3 A4 E2 82 AC")),
                Ascii("0123456789abcdef")),
         u"0123456789abcdefX\u00E4\u20AC0123456789abcdef"},
    };
}

TEST(Utf8Conversion, RoundTripsIntoExactlySizedTargets) {
    const uint32_t handle = Utf8();
    for (const TextCase& c : Utf8Cases()) {
        // The capacity is exactly the size of the expected result, so a converter that asked for
        // spare room would fail here.
        const WideResult wide = ToWide(handle, c.narrow, c.wide.size());
        EXPECT_EQ(wide.status, ZULCORE_OK) << c.name;
        EXPECT_EQ(Units(wide.units), c.wide) << c.name;
        const NarrowResult narrow = ToNarrow(handle, c.wide, c.narrow.size());
        EXPECT_EQ(narrow.status, ZULCORE_OK) << c.name;
        EXPECT_EQ(Hex(narrow.bytes), Hex(c.narrow)) << c.name;
    }
}

TEST(Utf8Conversion, RefusesMalformedSequencesWhereverTheyStand) {
    const uint32_t handle = Utf8();
    // The rows cover overlong forms, encoded surrogates, values above U+10FFFF, bytes that cannot
    // lead a sequence, lone continuation bytes, truncated sequences, and a wrong byte in each
    // continuation position. For example, C0 80 would decode to 0, which the single byte 00
    // already encodes.
    const char* malformed[] = {
        "C0 80",    "C1 BF",    "E0 80 80",    "E0 9F BF",    "F0 80 80 80",    "F0 8F BF BF",
        "ED A0 80", "ED BF BF", "F4 90 80 80", "F5 80 80 80", "F8 88 80 80 80", "FF",
        "80",       "BF",       "C3",          "E2 82",       "F0 9F 98",       "C3 41",
        "E2 41 AC", "E2 82 41", "F0 41 98 80", "F0 9F 41 80", "F0 9F 98 41",
    };
    // Ten bytes are one run of eight and two more, so the bad sequence is met after a fast run as
    // well as at the very start.
    const Bytes prefix = Ascii("0123456789");
    for (const char* hex : malformed) {
        const Bytes sequence = zuldt_test::Bytes(hex);
        for (const Bytes& source :
             {sequence, Concat(prefix, sequence), Concat(sequence, Ascii("abc"))}) {
            // 64 units are more than any of these sources could fill, so lack of room cannot be
            // what stops the conversion.
            EXPECT_EQ(ToWide(handle, source, 64).status, ZULCORE_ERR_UNMAPPABLE) << Hex(source);
        }
    }
}

TEST(WideConversion, RefusesUnpairedSurrogates) {
    const std::u16string unpaired[] = {
        u"\xD800",
        u"\xDBFF",
        u"\xDC00",
        u"\xDFFF",
        u"\xD800"
        u"A",
        u"A\xD800",
        u"\xDC00\xD800",
        u"\xD800\xD800\xDC00",
    };
    for (const uint32_t handle : {Utf8(), Latin1()}) {
        for (const std::u16string& source : unpaired) {
            EXPECT_EQ(ToNarrow(handle, source, 16).status, ZULCORE_ERR_UNMAPPABLE)
                << handle << " " << source.size();
        }
    }
}

// Every BMP unit alone, against an encoder written here from the definition.
TEST(Utf8Conversion, EveryUnitAgreesWithTheDefinition) {
    const uint32_t handle = Utf8();
    // The counter is wider than char16_t, which would wrap from FFFF to 0 and never end the loop.
    for (std::uint32_t u = 0; u <= 0xFFFFU; ++u) {
        const std::u16string unit(1, static_cast<char16_t>(u));
        const NarrowResult narrow = ToNarrow(handle, unit, 4);
        // A surrogate standing alone is no character, so there is no encoding to compare and the
        // rest of the round is skipped.
        if (u >= 0xD800U && u <= 0xDFFFU) {
            ASSERT_EQ(narrow.status, ZULCORE_ERR_UNMAPPABLE) << u;
            continue;
        }
        Bytes expected;
        if (u < 0x80U) {
            expected = {static_cast<unsigned char>(u)};
        } else if (u < 0x800U) {
            expected = {static_cast<unsigned char>(0xC0U + u / 64U),
                        static_cast<unsigned char>(0x80U + u % 64U)};
        } else {
            // For U+20AC, which is 8364: 8364 / 4096 is 2, giving E2; 8364 / 64 is 130 and 130 %
            // 64 is 2, giving 82; 8364 % 64 is 44, giving AC.
            expected = {static_cast<unsigned char>(0xE0U + u / 4096U),
                        static_cast<unsigned char>(0x80U + u / 64U % 64U),
                        static_cast<unsigned char>(0x80U + u % 64U)};
        }
        ASSERT_EQ(narrow.status, ZULCORE_OK) << u;
        // The target has room for four bytes and a single unit needs at most three, so the
        // comparison is limited to the length expected.
        ASSERT_EQ(
            Bytes(narrow.bytes.begin(), narrow.bytes.begin() + static_cast<long>(expected.size())),
            expected)
            << u;
        const WideResult wide = ToWide(handle, expected, 1);
        ASSERT_EQ(wide.status, ZULCORE_OK) << u;
        ASSERT_EQ(Units(wide.units), unit) << u;
    }
}

TEST(Utf8Conversion, EverySupplementaryCharacterRoundTrips) {
    const uint32_t handle = Utf8();
    for (std::uint32_t c = 0x10000U; c <= 0x10FFFFU; ++c) {
        // For U+1F600: 0x1F600 - 0x10000 is 0xF600, and shifted right by ten it is 0x3D, giving
        // D83D. The low ten bits are 0x200, giving DE00. They can be taken without the subtraction
        // because 0x10000 has no bits there.
        const std::u16string pair = {static_cast<char16_t>(0xD800U + ((c - 0x10000U) >> 10U)),
                                     static_cast<char16_t>(0xDC00U + (c & 0x3FFU))};
        // U+1F600 gives F0, 9F, 98, 80. The lead byte needs no upper limit of its own: the largest
        // character, 0x10FFFF, shifted right by 18 is 4, giving F4.
        const Bytes expected = {static_cast<unsigned char>(0xF0U + (c >> 18U)),
                                static_cast<unsigned char>(0x80U + (c >> 12U) % 64U),
                                static_cast<unsigned char>(0x80U + (c >> 6U) % 64U),
                                static_cast<unsigned char>(0x80U + c % 64U)};
        const NarrowResult narrow = ToNarrow(handle, pair, 4);
        ASSERT_EQ(narrow.status, ZULCORE_OK) << c;
        ASSERT_EQ(narrow.bytes, expected) << c;
        const WideResult wide = ToWide(handle, expected, 2);
        ASSERT_EQ(wide.status, ZULCORE_OK) << c;
        ASSERT_EQ(Units(wide.units), pair) << c;
    }
}

// Every two-byte input, and every three-byte input with a three-byte lead,
// against the C library's own decoder.
TEST(Utf8Conversion, ShortInputsAgreeWithIconv) {
    const uint32_t handle = Utf8();
    // Naming the byte order keeps iconv from writing a byte order mark and fixes how the output
    // bytes are put together below.
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    auto check = [&](const Bytes& source) {
        // Calling iconv without buffers returns the descriptor to its initial state, so an input
        // that failed has no influence on the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char in[4];
        std::memcpy(in, source.data(), source.size());
        char out[16];
        char* inPointer = in;
        char* outPointer = out;
        std::size_t inLeft = source.size();
        std::size_t outLeft = sizeof out;
        // iconv returns -1 for malformed and for truncated input, and both must be refused here.
        // Running out of room cannot be the cause: three source bytes yield at most three units,
        // or six of the sixteen bytes.
        const bool valid =
            iconv(cd, &inPointer, &inLeft, &outPointer, &outLeft) != static_cast<std::size_t>(-1);
        // Three source bytes give at most three units, so a capacity of four leaves at least one
        // sentinel to mark where the output stops.
        const WideResult wide = ToWide(handle, source, 4);
        if (!valid) {
            return wide.status == ZULCORE_ERR_UNMAPPABLE;
        }
        const std::size_t units = (sizeof out - outLeft) / 2;
        // The sentinel right behind the expected units proves that no extra unit was written; the
        // loop below then compares the units themselves.
        if (wide.status != ZULCORE_OK || wide.units[units] != kUnitSentinel) {
            return false;
        }
        for (std::size_t i = 0; i < units; ++i) {
            // The low byte comes first, so AC 20 becomes 0x20AC. The casts to unsigned char keep a
            // byte of 80 or above from being sign-extended where char is signed.
            const auto expected = static_cast<char16_t>(
                static_cast<unsigned char>(out[2 * i]) |
                (static_cast<unsigned>(static_cast<unsigned char>(out[2 * i + 1])) << 8U));
            if (wide.units[i] != expected) {
                return false;
            }
        }
        return true;
    };
    for (unsigned a = 0; a < 256; ++a) {
        for (unsigned b = 0; b < 256; ++b) {
            const Bytes source = {static_cast<unsigned char>(a), static_cast<unsigned char>(b)};
            ASSERT_TRUE(check(source)) << Hex(source);
        }
    }
    // The sixteen three-byte leads with two free bytes each make 1,048,576 inputs, covering wrong
    // continuations, overlong forms and encoded surrogates.
    for (unsigned a = 0xE0; a <= 0xEF; ++a) {
        for (unsigned b = 0; b < 256; ++b) {
            for (unsigned c = 0; c < 256; ++c) {
                const Bytes source = {static_cast<unsigned char>(a), static_cast<unsigned char>(b),
                                      static_cast<unsigned char>(c)};
                ASSERT_TRUE(check(source)) << Hex(source);
            }
        }
    }
    iconv_close(cd);
}

// The fast paths against the plain reference paths they sit beside, status
// and output, for random text and every capacity up to the one it needs.
TEST(Utf8Codec, FastPathsAgreeWithTheReference) {
    // The fixed seed gives the same cases in each run. The standard lays down the output of
    // mt19937, and plain remainders are used because the library's distributions may differ
    // between implementations.
    std::mt19937 random(20261222);
    // Values at the edges of the UTF-8 byte classes, so that random mixes often form sequences
    // that are almost valid.
    const unsigned char interesting[] = {0x00, 0x41, 0x7F, 0x80, 0xBF, 0xC0, 0xC2, 0xDF,
                                         0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF, 0xA0};
    const char16_t units[] = {0x0000, 0x0041, 0x007F, 0x0080, 0x07FF, 0x0800, 0xD7FF,
                              0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFF};
    for (int round = 0; round < 20000; ++round) {
        // Lengths run from 0 to 39, so empty input is included.
        const std::size_t length = random() % 40;
        Bytes narrow(length);
        std::u16string wide(length, u'\0');
        for (std::size_t i = 0; i < length; ++i) {
            // Mostly ASCII, so that the eight-byte runs are taken too.
            narrow[i] = random() % 2 == 0 ? static_cast<unsigned char>('a' + random() % 26)
                                          : interesting[random() % sizeof interesting];
            wide[i] = random() % 2 == 0 ? static_cast<char16_t>('a' + random() % 26)
                                        : units[random() % (sizeof units / sizeof units[0])];
        }
        // The step grows with the capacity: 0, 1, 2, 3, 4, 6, 8, 11, 14, 18 and so on. The upper
        // limit is generous, as a byte decodes to at most one unit and a unit encodes to at most
        // three bytes.
        for (std::size_t capacity = 0; capacity <= 4 * length + 1; capacity += 1 + capacity / 4) {
            // The extra element is the sentinel, and it also keeps the vector from being empty
            // when the capacity is 0.
            std::vector<char16_t> fast(capacity + 1, kUnitSentinel);
            std::vector<char16_t> plain(capacity + 1, kUnitSentinel);
            std::size_t fastWritten = 0;
            std::size_t plainWritten = 0;
            const uint32_t fastStatus =
                zulcore::utf8::ToUtf16(narrow.data(), length, fast.data(), capacity, &fastWritten);
            const uint32_t plainStatus = zulcore::utf8::ToUtf16Reference(
                narrow.data(), length, plain.data(), capacity, &plainWritten);
            ASSERT_EQ(fastStatus, plainStatus) << Hex(narrow) << " capacity " << capacity;
            // Holds whatever the status, so a conversion that is refused may not run past the
            // capacity either.
            ASSERT_EQ(fast[capacity], kUnitSentinel);
            // After a refusal, counts and contents are not compared: the two paths may have
            // written different amounts before giving up.
            if (fastStatus == ZULCORE_OK) {
                ASSERT_EQ(fastWritten, plainWritten);
                // Whole buffers are compared, so the fast path may not leave stray units between
                // the end of its result and the capacity, where the reference leaves sentinels.
                ASSERT_EQ(fast, plain) << Hex(narrow);
            }

            Bytes fastBytes(capacity + 1, kByteSentinel);
            Bytes plainBytes(capacity + 1, kByteSentinel);
            const uint32_t encodeStatus = zulcore::utf8::FromUtf16(
                wide.data(), length, fastBytes.data(), capacity, &fastWritten);
            const uint32_t encodePlainStatus = zulcore::utf8::FromUtf16Reference(
                wide.data(), length, plainBytes.data(), capacity, &plainWritten);
            ASSERT_EQ(encodeStatus, encodePlainStatus) << "capacity " << capacity;
            ASSERT_EQ(fastBytes[capacity], kByteSentinel);
            if (encodeStatus == ZULCORE_OK) {
                ASSERT_EQ(fastWritten, plainWritten);
                ASSERT_EQ(Hex(fastBytes), Hex(plainBytes));
            }
        }
    }
}

// ---- Single-byte code pages -----------------------------------------------------

TEST(Latin1Conversion, EveryByteRoundTrips) {
    // In this page each byte maps to the character with the same number, so both tables can be
    // filled from the loop counter.
    const uint32_t handle = Latin1();
    Bytes all(256);
    std::u16string expected(256, u'\0');
    for (unsigned b = 0; b < 256; ++b) {
        all[b] = static_cast<unsigned char>(b);
        expected[b] = static_cast<char16_t>(b);
        // Converting bytes one at a time lets a failure name the byte; the full 256 are then
        // converted in one call.
        const WideResult one = ToWide(handle, {all[b]}, 1);
        ASSERT_EQ(one.status, ZULCORE_OK) << b;
        ASSERT_EQ(one.units[0], expected[b]) << b;
    }
    const WideResult wide = ToWide(handle, all, 256);
    ASSERT_EQ(wide.status, ZULCORE_OK);
    EXPECT_EQ(Units(wide.units), expected);
    const NarrowResult narrow = ToNarrow(handle, expected, 256);
    ASSERT_EQ(narrow.status, ZULCORE_OK);
    EXPECT_EQ(narrow.bytes, all);
}

TEST(Latin1Conversion, CharactersOutsideThePageAreUnmappable) {
    const uint32_t handle = Latin1();
    // The first string fails after six units that do map. U+0100 is the first character beyond the
    // page, and its low byte is 0, so plain truncation would turn it into a NUL instead of
    // refusing it. The last is a valid surrogate pair, outside the page all the same.
    for (const std::u16string& source :
         {std::u16string(u"price \u20AC"), std::u16string(u"\u0100"), std::u16string(u"\uFFFF"),
          std::u16string(u"\U0001F600")}) {
        EXPECT_EQ(ToNarrow(handle, source, 16).status, ZULCORE_ERR_UNMAPPABLE);
    }
    const NarrowResult umlaut = ToNarrow(handle, u"\u00E4", 1);
    EXPECT_EQ(umlaut.status, ZULCORE_OK);
    EXPECT_EQ(umlaut.bytes, Bytes{0xE4});
}

TEST(SingleBytePage, BuildsTablesForOtherPages) {
    struct PageCase {
        const char* codeset;
        unsigned byte;
        bool mapped;
        char16_t unit;
    };
    // Byte A4 is the euro sign in one ISO page and U+00A4 in the other, which shows that the table
    // comes from the codeset named. CP1252 has a gap at 81, right after a mapped byte.
    const PageCase cases[] = {
        {"CP1252", 0x80, true, 0x20AC},       {"CP1252", 0x81, false, 0},
        {"ISO-8859-15", 0xA4, true, 0x20AC},  {"ISO-8859-1", 0xA4, true, 0x00A4},
        {"ANSI_X3.4-1968", 0x7F, true, 0x7F}, {"ANSI_X3.4-1968", 0x80, false, 0},
    };
    // One page object serves all cases, so each build must also clear entries of the previous one:
    // 80 is mapped under ISO-8859-1 and has to be unmapped again for ANSI_X3.4-1968.
    auto page = std::make_unique<zulcore::SingleBytePage>();
    for (const PageCase& c : cases) {
        ASSERT_EQ(zulcore::BuildSingleBytePage(c.codeset, *page), ZULCORE_OK) << c.codeset;
        EXPECT_EQ(page->mapped[c.byte], c.mapped) << c.codeset << " " << c.byte;
        const unsigned char byte = static_cast<unsigned char>(c.byte);
        char16_t unit = 0;
        std::size_t written = 0;
        // A gap in the table must give the unmappable status, not success with a substitute unit.
        EXPECT_EQ(zulcore::SingleByteToUtf16(*page, &byte, 1, &unit, 1, &written),
                  c.mapped ? ZULCORE_OK : ZULCORE_ERR_UNMAPPABLE);
        if (c.mapped) {
            EXPECT_EQ(unit, c.unit) << c.codeset;
            unsigned char back = 0;
            EXPECT_EQ(zulcore::SingleByteFromUtf16(*page, &unit, 1, &back, 1, &written),
                      ZULCORE_OK);
            EXPECT_EQ(back, byte) << c.codeset;
        }
    }
}

// The list mixes multi-byte pages, a page of two-byte units, one that switches sets by escape
// sequences, and a name that does not exist. The caller gets the same status for each.
TEST(SingleBytePage, RefusesPagesThatAreNotSingleByte) {
    auto page = std::make_unique<zulcore::SingleBytePage>();
    for (const char* codeset :
         {"EUC-JP", "GB18030", "BIG5", "UTF-16", "ISO-2022-JP", "NO-SUCH-CODE-PAGE"}) {
        EXPECT_EQ(zulcore::BuildSingleBytePage(codeset, *page), ZULCORE_ERR_UNSUPPORTED_CODE_PAGE)
            << codeset;
    }
}

// Case does not matter, and the separator may be a hyphen, an underscore or absent. The whole name
// has to match: "UTF" is too short and "UTF-8X" has one character too many.
TEST(CodeSetName, RecognisesTheSpellingsOfUtf8) {
    for (const char* name : {"UTF-8", "utf8", "UTF8", "utf-8", "Utf_8"}) {
        EXPECT_TRUE(zulcore::IsUtf8CodeSet(name)) << name;
    }
    for (const char* name : {"UTF-16", "UTF-8X", "UTF", "ISO-8859-1", ""}) {
        EXPECT_FALSE(zulcore::IsUtf8CodeSet(name)) << name;
    }
}

// ---- Capacity ---------------------------------------------------------------------

enum class Page { Utf8, Latin1 };

struct TightCase {
    const char* name;
    Page page;
    Bytes narrow;
    std::u16string wide;
};

// No row may be empty, because the test subtracts one from both sizes and 0 would wrap to a huge
// capacity. In "pair after a run" one unit short leaves room for the high surrogate alone, and one
// byte short leaves room for three of the four bytes.
std::vector<TightCase> TightCases() {
    return {
        {"ascii", Page::Utf8, Ascii("Hello"), u"Hello"},
        {"long ascii", Page::Utf8, Ascii("0123456789abcdefghij"), u"0123456789abcdefghij"},
        {"two-byte last", Page::Utf8, zuldt_test::Bytes("41 C3 A4"), u"A\u00E4"},
        {"three-byte last", Page::Utf8, zuldt_test::Bytes("41 42 E2 82 AC"), u"AB\u20AC"},
        {"pair after a run", Page::Utf8,
         Concat(Ascii("012345678"), zuldt_test::Bytes("F0 9F 98 80")), u"012345678\U0001F600"},
        {"latin1", Page::Latin1, zuldt_test::Bytes("47 72 FC DF 65"), u"Gr\u00FC\u00DFe"},
    };
}

// One unit or byte short of the whole result is refused, nothing written past
// the capacity (sentinels); the exact size fits. In guarded buffers too, so
// that a stray access faults.
TEST(ConverterCapacity, RefusesTargetsOneShortAndNeverWritesPastThem) {
    for (const TightCase& c : TightCases()) {
        const uint32_t handle = c.page == Page::Utf8 ? Utf8() : Latin1();
        EXPECT_EQ(ToWide(handle, c.narrow, c.wide.size() - 1).status,
                  ZULCORE_ERR_DESTINATION_TOO_SMALL)
            << c.name;
        EXPECT_EQ(ToNarrow(handle, c.wide, c.narrow.size() - 1).status,
                  ZULCORE_ERR_DESTINATION_TOO_SMALL)
            << c.name;

        for (const std::size_t units : {c.wide.size() - 1, c.wide.size()}) {
            // The buffer is sized in bytes, while the call below takes the capacity in units.
            GuardedBuffer target(units * sizeof(char16_t));
            GuardedBuffer source(c.narrow);
            uint32_t state = 0;
            const uint32_t status =
                CoreNarrowToWide(handle, source.chars(), static_cast<uint32_t>(c.narrow.size()),
                                 reinterpret_cast<char16_t*>(target.bytes()),
                                 static_cast<uint32_t>(units), &state, nullptr);
            EXPECT_EQ(status,
                      units == c.wide.size() ? ZULCORE_OK : ZULCORE_ERR_DESTINATION_TOO_SMALL)
                << c.name;
        }
        for (const std::size_t bytes : {c.narrow.size() - 1, c.narrow.size()}) {
            GuardedBuffer target(bytes);
            GuardedBuffer source(c.wide.size() * sizeof(char16_t));
            // Here source.size() is the byte count the buffer was made with, twice the number of
            // units.
            std::memcpy(source.bytes(), c.wide.data(), source.size());
            const uint32_t status =
                CoreWideToNarrowCounted(handle, reinterpret_cast<const char16_t*>(source.bytes()),
                                        static_cast<uint32_t>(c.wide.size()),
                                        static_cast<uint32_t>(bytes), target.chars(), nullptr);
            EXPECT_EQ(status,
                      bytes == c.narrow.size() ? ZULCORE_OK : ZULCORE_ERR_DESTINATION_TOO_SMALL)
                << c.name;
            // The bytes are compared after a success alone; what a refused conversion leaves in
            // the target is not laid down here.
            if (status == ZULCORE_OK) {
                EXPECT_EQ(target.contents(), c.narrow) << c.name;
            }
        }
    }
}

// Sources that end right at an inaccessible page: the eight-byte ASCII runs
// and the checks of a truncated sequence must not look past the last byte.
TEST(ConverterCapacity, ReadsNoFurtherThanTheSource) {
    const uint32_t handle = Utf8();
    std::vector<char16_t> target(64);
    uint32_t state = 0;
    // Lengths 1 to 20 put the end of the ASCII text before, at and after the eight-byte steps at 8
    // and 16.
    for (std::size_t length = 1; length <= 20; ++length) {
        const Bytes ascii = Ascii(std::string(length, 'x'));
        for (const Bytes& bytes : {ascii, Concat(ascii, zuldt_test::Bytes("E2 82")),
                                   Concat(ascii, zuldt_test::Bytes("F0 9F 98"))}) {
            GuardedBuffer source(bytes);
            const uint32_t status =
                CoreNarrowToWide(handle, source.chars(), static_cast<uint32_t>(bytes.size()),
                                 target.data(), 64, &state, nullptr);
            // With length 8 the sources have 8, 10 and 11 bytes. The first is pure ASCII and
            // succeeds; the other two end in a cut-off sequence, which must be noticed from the
            // count and not by reading on.
            EXPECT_EQ(status, bytes.size() == length ? ZULCORE_OK : ZULCORE_ERR_UNMAPPABLE);
        }
    }
    GuardedBuffer wide(2 * sizeof(char16_t));
    // The high surrogate is the last unit of the source, so looking for its partner without
    // checking the count would read beyond the buffer.
    const char16_t highAtEnd[2] = {u'A', 0xD83D};
    std::memcpy(wide.bytes(), highAtEnd, sizeof highAtEnd);
    char narrow[16];
    EXPECT_EQ(CoreWideToNarrowCounted(handle, reinterpret_cast<const char16_t*>(wide.bytes()), 2,
                                      16, narrow, nullptr),
              ZULCORE_ERR_UNMAPPABLE);
}

// ---- NUL-terminated ------------------------------------------------------------------

TEST(WideToNarrow, WritesTextAndTerminatorWithinTheCapacity) {
    const uint32_t handle = Utf8();
    const char16_t* source = u"Gr\u00FC\u00DFe";  // 7 bytes and the NUL
    Bytes target(8 + kSentinels, kByteSentinel);
    char* out = reinterpret_cast<char*>(target.data());
    ASSERT_EQ(CoreWideToNarrow(handle, source, 8, out, nullptr), ZULCORE_OK);
    EXPECT_EQ(Hex(Bytes(target.begin(), target.begin() + 8)), "47 72 C3 BC C3 9F 65 00");
    // Nothing may follow the terminator, which is the eighth and last byte allowed.
    EXPECT_EQ(Bytes(target.begin() + 8, target.end()), Bytes(kSentinels, kByteSentinel));

    GuardedBuffer exact(8);
    EXPECT_EQ(CoreWideToNarrow(handle, source, 8, exact.chars(), nullptr), ZULCORE_OK);
    // The text alone fills seven bytes. The terminator is part of the required size, so this is
    // refused rather than left unterminated.
    GuardedBuffer short1(7);
    EXPECT_EQ(CoreWideToNarrow(handle, source, 7, short1.chars(), nullptr),
              ZULCORE_ERR_DESTINATION_TOO_SMALL);

    GuardedBuffer terminatorOnly(1);
    terminatorOnly.Fill(kByteSentinel);
    EXPECT_EQ(CoreWideToNarrow(handle, u"", 1, terminatorOnly.chars(), nullptr), ZULCORE_OK);
    EXPECT_EQ(terminatorOnly.bytes()[0], 0);
    // With capacity 0 a null target gives the status for lack of room; with capacity 4 the same
    // null is an invalid argument.
    EXPECT_EQ(CoreWideToNarrow(handle, u"", 0, nullptr, nullptr),
              ZULCORE_ERR_DESTINATION_TOO_SMALL);
    EXPECT_EQ(CoreWideToNarrow(handle, u"\xDC00", 8, out, nullptr), ZULCORE_ERR_UNMAPPABLE);
    EXPECT_EQ(CoreWideToNarrow(Latin1(), u"\u20AC", 8, out, nullptr), ZULCORE_ERR_UNMAPPABLE);
}

// ---- Threads -------------------------------------------------------------------------

TEST(ConverterThreads, ManyThreadsConvertOnOneHandle) {
    // Both handles are made before any thread starts, because ConverterFor changes LC_ALL for the
    // whole process.
    const uint32_t utf8 = Utf8();
    const uint32_t latin1 = Latin1();
    const Bytes utf8Text = zuldt_test::Bytes("47 72 C3 BC C3 9F 65 20 E2 82 AC 20 F0 9F 98 80");
    const std::u16string utf8Wide = u"Gr\u00FC\u00DFe \u20AC \U0001F600";
    const Bytes latin1Text = zuldt_test::Bytes("47 72 FC DF 65");
    const std::u16string latin1Wide = u"Gr\u00FC\u00DFe";
    std::vector<std::thread> threads;
    // Each thread counts in an element of its own, so no lock is needed.
    std::vector<int> failures(8, 0);
    for (std::size_t t = 0; t < failures.size(); ++t) {
        // The index is copied because the loop changes it while threads are running. Everything
        // else is captured by reference and lives until after the join.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                // The parity of t + i picks the page, so neighbouring threads start on different
                // pages and each thread switches on every round.
                const bool useUtf8 = (t + static_cast<std::size_t>(i)) % 2 == 0;
                const uint32_t handle = useUtf8 ? utf8 : latin1;
                const Bytes& narrow = useUtf8 ? utf8Text : latin1Text;
                const std::u16string& wide = useUtf8 ? utf8Wide : latin1Wide;
                char16_t units[32];
                char bytes[32];
                uint32_t state = 0;
                // The order matters: each buffer is read only after its conversion has succeeded,
                // since until then it is uninitialised.
                if (CoreNarrowToWide(handle, reinterpret_cast<const char*>(narrow.data()),
                                     static_cast<uint32_t>(narrow.size()), units, 32, &state,
                                     nullptr) != ZULCORE_OK ||
                    std::u16string(units, wide.size()) != wide ||
                    CoreWideToNarrowCounted(handle, wide.data(), static_cast<uint32_t>(wide.size()),
                                            32, bytes, nullptr) != ZULCORE_OK ||
                    std::memcmp(bytes, narrow.data(), narrow.size()) != 0) {
                    ++failures[t];
                }
            }
        });
    }
    // The joins come before failures is read, so all counts are final and visible to this thread.
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, std::vector<int>(8, 0));
}

}  // namespace
