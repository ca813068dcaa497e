// The heap use of every function over the real core, tracing off: the
// scratch buffers of the design and nothing else, counted at operator new
// and, where the build allows, at malloc itself.
#include <gtest/gtest.h>

#include <zuldt.h>

#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/heap_count.h"

namespace {

using zuldt_test::CurrentHeapCounts;
using zuldt_test::HeapCounts;

struct Call {
    const char* name;
    std::size_t scratch;  // heap scratch buffers the design gives one call
    std::function<DataTransformStatus()> run;
};

unsigned char g_bytes[64];
char g_text[64];
DataTransformWideChar g_wide[128];

const unsigned char kPacked[] = {0x12, 0x34, 0x5D};
const unsigned char kZoned[] = {0xF1, 0xF2, 0xD3};
const unsigned char kPcPacked[] = {0x12, 0x34, 0x5B};
const unsigned char kPcZoned[] = {0x31, 0x32, 0xB3};
const unsigned char kBin[] = {0x80, 0x00, 0x00, 0x01};
const unsigned char kEbcdic[] = {0xC1, 0xC2, 0x40};
const DataTransformWideChar kWide6[] = {u'-', u'0', u'1', u'2', u'3', u'4'};
const DataTransformWideChar kWide11[] = {u' ', u' ', u' ', u' ', u' ', u' ',
                                         u' ', u' ', u' ', u'4', u'2'};
const DataTransformWideChar kWideHex[] = {u'1', u'a', u'F', u'0'};
const DataTransformWideChar kWideNumber[] = {u'-', u'1', u'2', u',', u'5', 0};

const std::vector<Call>& Calls() {
    static const std::vector<Call> calls = {
        {"Bin2ToBin2", 0, [] { return zulDT_Bin2ToBin2(g_bytes, kBin); }},
        {"Bin4ToBin4", 0, [] { return zulDT_Bin4ToBin4(g_bytes, kBin); }},
        {"Bin2ToASCII6", 0, [] { return zulDT_Bin2ToASCII6(g_text, kBin); }},
        {"Bin4ToASCII11", 0, [] { return zulDT_Bin4ToASCII11(g_text, kBin); }},
        {"ASCII6ToBin2", 0, [] { return zulDT_ASCII6ToBin2(g_bytes, "-01234"); }},
        {"ASCII11ToBin4", 0, [] { return zulDT_ASCII11ToBin4(g_bytes, "         42"); }},
        {"HexToASCII", 0, [] { return zulDT_HexToASCII(g_text, kEbcdic, 3); }},
        {"ASCIIToHex", 0, [] { return zulDT_ASCIIToHex(g_bytes, "1aF0", 2); }},
        {"EBCDICToEBCDIC", 0, [] { return zulDT_EBCDICToEBCDIC(g_bytes, kEbcdic, 3); }},
        {"PackedToPacked", 0, [] { return zulDT_PackedToPacked(g_bytes, kPacked, 3); }},
        {"ASCIIPackedToPacked", 0, [] { return zulDT_ASCIIPackedToPacked(g_bytes, kPcPacked, 3); }},
        {"PackedToASCIIPacked", 0, [] { return zulDT_PackedToASCIIPacked(g_bytes, kPacked, 3); }},
        {"PackedToASCII", 0, [] { return zulDT_PackedToASCII(g_text, kPacked, 3, 2); }},
        {"ASCIIToPacked", 1, [] { return zulDT_ASCIIToPacked(g_bytes, "-12,5", 3, 1); }},
        {"ZonedToZoned", 0, [] { return zulDT_ZonedToZoned(g_bytes, kZoned, 3); }},
        {"ZonedToASCIIZoned", 0, [] { return zulDT_ZonedToASCIIZoned(g_bytes, kZoned, 3); }},
        {"ASCIIZonedToZoned", 0, [] { return zulDT_ASCIIZonedToZoned(g_bytes, kPcZoned, 3); }},
        {"ZonedToASCII", 0, [] { return zulDT_ZonedToASCII(g_text, kZoned, 3, 1); }},
        {"ASCIIToZoned", 1, [] { return zulDT_ASCIIToZoned(g_bytes, "-12,5", 3, 1); }},
        // A UTF-16 output function takes the copy its converter reads; an
        // input function the narrow copy, and its counterpart's own scratch.
        {"Bin2ToWide6", 1, [] { return zulDT_Bin2ToWide6(g_wide, kBin); }},
        {"Bin4ToWide11", 1, [] { return zulDT_Bin4ToWide11(g_wide, kBin); }},
        {"HexToWide", 1, [] { return zulDT_HexToWide(g_wide, kEbcdic, 3); }},
        {"PackedToWide", 1, [] { return zulDT_PackedToWide(g_wide, kPacked, 3, 2); }},
        {"ZonedToWide", 1, [] { return zulDT_ZonedToWide(g_wide, kZoned, 3, 1); }},
        {"Wide6ToBin2", 1, [] { return zulDT_Wide6ToBin2(g_bytes, kWide6); }},
        {"Wide11ToBin4", 1, [] { return zulDT_Wide11ToBin4(g_bytes, kWide11); }},
        {"WideToHex", 1, [] { return zulDT_WideToHex(g_bytes, kWideHex, 2); }},
        {"WideToPacked", 2, [] { return zulDT_WideToPacked(g_bytes, kWideNumber, 3, 1); }},
        {"WideToZoned", 2, [] { return zulDT_WideToZoned(g_bytes, kWideNumber, 3, 1); }},
    };
    return calls;
}

constexpr std::size_t kRounds = 100;

TEST(HeapUse, EveryFunctionTakesItsScratchAndNothingElse) {
    ASSERT_EQ(Calls().size(), 29U);
    for (const Call& call : Calls()) {
        ASSERT_EQ(call.run(), DT_OK) << call.name;  // and anything done once is done
        const HeapCounts before = CurrentHeapCounts();
        for (std::size_t round = 0; round < kRounds; ++round) {
            call.run();
        }
        const HeapCounts after = CurrentHeapCounts();
        EXPECT_EQ(after.operatorNew - before.operatorNew, kRounds * call.scratch) << call.name;
        if (zuldt_test::HeapCountCoversMalloc()) {
            EXPECT_EQ(after.malloc - before.malloc, kRounds * call.scratch) << call.name;
        }
    }
}

// The core keeps no state per thread: a thread that calls every function
// and ends leaves no allocation behind it, and takes none beyond the
// scratch. The thread itself is started before the counts are read.
TEST(HeapUse, AThreadTakesNoMoreThanItsCallsScratch) {
    std::size_t expected = 0;
    for (const Call& call : Calls()) {
        expected += call.scratch;
    }
    HeapCounts before{};
    HeapCounts after{};
    std::thread worker([&] {
        before = CurrentHeapCounts();
        for (const Call& call : Calls()) {
            call.run();
        }
        after = CurrentHeapCounts();
    });
    worker.join();
    EXPECT_EQ(after.operatorNew - before.operatorNew, expected);
    if (zuldt_test::HeapCountCoversMalloc()) {
        EXPECT_EQ(after.malloc - before.malloc, expected);
    }
}

}  // namespace
