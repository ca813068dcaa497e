// Every allocation of a call made to fail in turn, the first, then the
// second..., for each function that allocates: the status, the reports and
// what the target holds depend on whose scratch it was, the wide layer's
// (one report) or the narrow counterpart's (none).
#include <zuldt.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/failing_allocation.h"
#include "support/zulcore_double.h"

namespace {

using zulcore_double::Operation;

enum class Layer { Wide, Counterpart };

struct Allocating {
    const char* name;
    std::function<DataTransformStatus(unsigned char*)> call;
    std::size_t targetSize;
    // The allocations of one call, in order: whose scratch each is.
    std::vector<Layer> allocations;
    // What the target holds when the wide layer's scratch fails: the narrow
    // text an output function's counterpart wrote (an input function leaves
    // the target untouched); and the fill the counterpart leaves when its
    // own scratch fails.
    std::string afterWideFailure;
    int counterpartFill;
    std::uint8_t entryId;
};

std::size_t Reports() {
    std::size_t reports = 0;
    for (const zulcore_double::Call& call : zulcore_double::Calls()) {
        reports += call.operation == Operation::LogMessage ? 1U : 0U;
    }
    return reports;
}

const unsigned char kPacked[3] = {0x12, 0x34, 0x5D};
const unsigned char kZoned[3] = {0xF1, 0xF2, 0xD3};
const unsigned char kBin4[4] = {0x80, 0x00, 0x00, 0x00};

TEST(AllocationsInTurn, EachFailsWithItsOwnStatusReportAndTarget) {
    const Allocating functions[] = {
        {"ASCIIToPacked",
         [](unsigned char* t) { return zulDT_ASCIIToPacked(t, "-12,5", 3, 1); },
         3,
         {Layer::Counterpart},
         "",
         0x00,
         20},
        {"ASCIIToZoned",
         [](unsigned char* t) { return zulDT_ASCIIToZoned(t, "-12,5", 3, 1); },
         3,
         {Layer::Counterpart},
         "",
         0xF0,
         30},
        {"WideToPacked",
         [](unsigned char* t) { return zulDT_WideToPacked(t, u"-12,5", 3, 1); },
         3,
         {Layer::Wide, Layer::Counterpart},
         "",
         0x00,
         20},
        {"WideToZoned",
         [](unsigned char* t) { return zulDT_WideToZoned(t, u"-12,5", 3, 1); },
         3,
         {Layer::Wide, Layer::Counterpart},
         "",
         0xF0,
         30},
        {"Wide6ToBin2",
         [](unsigned char* t) { return zulDT_Wide6ToBin2(t, u"-00012"); },
         2,
         {Layer::Wide},
         "",
         -1,
         4},
        {"Wide11ToBin4",
         [](unsigned char* t) { return zulDT_Wide11ToBin4(t, u"00000000012"); },
         4,
         {Layer::Wide},
         "",
         -1,
         6},
        {"WideToHex",
         [](unsigned char* t) { return zulDT_WideToHex(t, u"0a1B", 2); },
         2,
         {Layer::Wide},
         "",
         -1,
         10},
        {"PackedToWide",
         [](unsigned char* t) {
             return zulDT_PackedToWide(reinterpret_cast<DataTransformWideChar*>(t), kPacked, 3, 2);
         },
         14,
         {Layer::Wide},
         "-123,45",
         -1,
         18},
        {"ZonedToWide",
         [](unsigned char* t) {
             return zulDT_ZonedToWide(reinterpret_cast<DataTransformWideChar*>(t), kZoned, 3, 1);
         },
         10,
         {Layer::Wide},
         "-12,3",
         -1,
         28},
        {"Bin4ToWide11",
         [](unsigned char* t) {
             return zulDT_Bin4ToWide11(reinterpret_cast<DataTransformWideChar*>(t), kBin4);
         },
         22,
         {Layer::Wide},
         "-2147483648",
         -1,
         2},
        {"HexToWide",
         [](unsigned char* t) {
             return zulDT_HexToWide(reinterpret_cast<DataTransformWideChar*>(t), kPacked, 3);
         },
         12,
         {Layer::Wide},
         "12345D",
         -1,
         8},
    };
    for (const Allocating& f : functions) {
        SCOPED_TRACE(f.name);
        {
            // The allocations of one good call, counted.
            std::vector<unsigned char> target(f.targetSize);
            const zuldt_test::ScratchAllocationWatch watch;
            ASSERT_EQ(f.call(target.data()), DT_OK);
            ASSERT_EQ(watch.Count(), f.allocations.size());
        }
        for (std::size_t k = 0; k < f.allocations.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "allocation " << k + 1 << " fails");
            zulcore_double::Reset();
            std::vector<unsigned char> target(f.targetSize, 0xEE);
            zuldt_test::FailOneScratchAllocationOnThisThread(static_cast<unsigned>(k));
            EXPECT_EQ(f.call(target.data()), DT_ERR_NO_MEMORY);
            EXPECT_FALSE(zuldt_test::DisarmScratchFailureOnThisThread()) << "the failure was used";

            std::vector<unsigned char> expected(f.targetSize, 0xEE);
            const bool wide = f.allocations[k] == Layer::Wide;
            if (!wide) {
                expected.assign(f.targetSize, static_cast<unsigned char>(f.counterpartFill));
            } else {
                std::copy(f.afterWideFailure.begin(), f.afterWideFailure.end(), expected.begin());
            }
            EXPECT_EQ(target, expected);
            EXPECT_EQ(Reports(), wide ? 1U : 0U);
            // An input function whose own copy failed never reaches its
            // counterpart; everything else leaves the counterpart's records.
            const bool inputCopyFailed = wide && f.afterWideFailure.empty();
            const std::vector<std::string> records = zulcore_double::TraceRecords();
            if (inputCopyFailed) {
                EXPECT_TRUE(records.empty());
            } else {
                EXPECT_EQ(records,
                          (std::vector<std::string>{"entry " + std::to_string(f.entryId),
                                                    "exit " + std::to_string(f.entryId + 1)}));
            }
        }
        // The next call has all its scratch again.
        std::vector<unsigned char> target(f.targetSize);
        EXPECT_EQ(f.call(target.data()), DT_OK);
    }
}

}  // namespace
