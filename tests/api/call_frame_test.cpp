// The frame every narrow function runs: two trace records on every path, and
// a null pointer refused before any other parameter is looked at.
#include <zuldt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>

#include "support/trace_expect.h"
#include "support/zulcore_double.h"

namespace {

struct FrameCase {
    std::string name;
    std::uint8_t entryId;
    // Calls the function with the given target and source, and a length of
    // 0 where it takes one.
    std::function<DataTransformStatus(void* target, const void* source)> call;
};

const FrameCase kFrameCases[] = {
    {"Bin2ToBin2", 34,
     [](void* t, const void* s) {
         return zulDT_Bin2ToBin2(static_cast<unsigned char*>(t),
                                 static_cast<const unsigned char*>(s));
     }},
    {"Bin4ToBin4", 36,
     [](void* t, const void* s) {
         return zulDT_Bin4ToBin4(static_cast<unsigned char*>(t),
                                 static_cast<const unsigned char*>(s));
     }},
    {"Bin2ToASCII6", 0,
     [](void* t, const void* s) {
         return zulDT_Bin2ToASCII6(static_cast<char*>(t), static_cast<const unsigned char*>(s));
     }},
    {"Bin4ToASCII11", 2,
     [](void* t, const void* s) {
         return zulDT_Bin4ToASCII11(static_cast<char*>(t), static_cast<const unsigned char*>(s));
     }},
    {"HexToASCII", 8,
     [](void* t, const void* s) {
         return zulDT_HexToASCII(static_cast<char*>(t), static_cast<const unsigned char*>(s), 0);
     }},
    {"ASCIIToHex", 10,
     [](void* t, const void* s) {
         return zulDT_ASCIIToHex(static_cast<unsigned char*>(t), static_cast<const char*>(s), 0);
     }},
    {"EBCDICToEBCDIC", 32,
     [](void* t, const void* s) {
         return zulDT_EBCDICToEBCDIC(static_cast<unsigned char*>(t),
                                     static_cast<const unsigned char*>(s), 0);
     }},
};

void PrintTo(const FrameCase& frameCase, std::ostream* out) { *out << frameCase.name; }

class CallFrame : public ::testing::TestWithParam<FrameCase> {
protected:
    void SetUp() override { zulcore_double::Reset(); }
};

TEST_P(CallFrame, SuccessMakesOneEntryAndOneExitRecord) {
    unsigned char target[16] = {};
    const unsigned char source[16] = {0x40, 0x40, 0x40, 0x40};
    EXPECT_EQ(GetParam().call(target, source), DT_OK);
    zuldt_test::ExpectOnlyTraceRecords(GetParam().entryId);
}

TEST_P(CallFrame, NullPointersAreRefusedWithBothRecordsAndNothingWritten) {
    struct NullCase {
        bool nullTarget;
        bool nullSource;
    };
    for (const NullCase nulls :
         {NullCase{true, false}, NullCase{false, true}, NullCase{true, true}}) {
        SCOPED_TRACE(testing::Message()
                     << "null target " << nulls.nullTarget << ", null source " << nulls.nullSource);
        zulcore_double::Reset();
        unsigned char target[16];
        const unsigned char source[16] = {0x40, 0x40, 0x40, 0x40};
        std::fill(std::begin(target), std::end(target), 0xA5);
        EXPECT_EQ(GetParam().call(nulls.nullTarget ? nullptr : target,
                                  nulls.nullSource ? nullptr : source),
                  DT_ERR_NULL_POINTER);
        zuldt_test::ExpectOnlyTraceRecords(GetParam().entryId);
        for (const unsigned char byte : target) {
            EXPECT_EQ(byte, 0xA5);
        }
    }
}

std::string CaseName(const ::testing::TestParamInfo<FrameCase>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(EveryNarrowFunction, CallFrame, ::testing::ValuesIn(kFrameCases),
                         CaseName);

TEST(CallFrame, NullPointerComesBeforeALengthOfZero) {
    // With both pointers null and nothing to do, the null test still wins.
    EXPECT_EQ(zulDT_EBCDICToEBCDIC(nullptr, nullptr, 0), DT_ERR_NULL_POINTER);
    EXPECT_EQ(zulDT_HexToASCII(nullptr, nullptr, 0), DT_ERR_NULL_POINTER);
    EXPECT_EQ(zulDT_ASCIIToHex(nullptr, nullptr, 0), DT_ERR_NULL_POINTER);
}

TEST(CallFrame, ATraceFailureChangesNothing) {
    zulcore_double::Reset();
    zulcore_double::SetResult(zulcore_double::Operation::TraceEntry, 0x5A430001U);
    zulcore_double::SetResult(zulcore_double::Operation::TraceExit, 0x5A430001U);
    const unsigned char source[2] = {0x12, 0x34};
    unsigned char target[2] = {};
    EXPECT_EQ(zulDT_Bin2ToBin2(target, source), DT_OK);
    EXPECT_EQ(target[0], 0x34);
    EXPECT_EQ(target[1], 0x12);
    zuldt_test::ExpectOnlyTraceRecords(34);
    zulcore_double::Reset();
}

}  // namespace
