// The scratch of the UTF-16 functions: one allocation of the size the narrow
// text needs, and when it cannot be had, one out-of-memory report and
// DT_ERR_NO_MEMORY. The allocation is made to fail through the program's
// replacement of the nothrow array new.
#include <zuldt.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/bytes.h"
#include "support/failing_allocation.h"
#include "support/wide_text.h"
#include "support/zulcore_double.h"

namespace {

using zulcore_double::Operation;
using zuldt_test::Bytes;
using zuldt_test::Narrow;
using zuldt_test::ScratchAllocationWatch;
using zuldt_test::Wide;

class WideScratch : public ::testing::Test {
protected:
    void SetUp() override { zulcore_double::Reset(); }
    void TearDown() override {
        zuldt_test::FailNextScratchAllocations(0);
        zulcore_double::Reset();
    }

    // The one report, with the arguments every out-of-memory report has.
    static void ExpectOneReport(const std::vector<zulcore_double::Call>& calls) {
        std::size_t reports = 0;
        for (const zulcore_double::Call& call : calls) {
            if (call.operation == Operation::LogMessage) {
                ++reports;
                EXPECT_EQ(call.componentName, "Data Transforms");
                EXPECT_EQ(call.message, 8U);
                EXPECT_EQ(call.reference, zulcore_double::LogReferenceAddress());
            }
            EXPECT_NE(call.operation, Operation::NarrowToWide) << "no conversion without scratch";
            EXPECT_NE(call.operation, Operation::WideToNarrow);
            EXPECT_NE(call.operation, Operation::WideToNarrowCounted);
        }
        EXPECT_EQ(reports, 1U);
    }
};

struct InputFunction {
    const char* name;
    std::function<DataTransformStatus(unsigned char*, const DataTransformWideChar*)> call;
    std::string text;
    std::size_t scratchBytes;
};

const InputFunction kInputFunctions[] = {
    {"Wide6ToBin2", zulDT_Wide6ToBin2, "-00012", 12},
    {"Wide11ToBin4", zulDT_Wide11ToBin4, "00000000012", 22},
    {"WideToHex", [](auto t, auto s) { return zulDT_WideToHex(t, s, 2); }, "0a1B", 8},
    {"WideToPacked", [](auto t, auto s) { return zulDT_WideToPacked(t, s, 4, 2); }, "-123,45", 15},
    {"WideToZoned", [](auto t, auto s) { return zulDT_WideToZoned(t, s, 6, 2); }, "-123,45", 15},
};

TEST_F(WideScratch, InputFunctionsReportAFailedAllocationAndLeaveNoRecords) {
    for (const InputFunction& f : kInputFunctions) {
        SCOPED_TRACE(f.name);
        zulcore_double::Reset();
        const std::u16string source = Wide(f.text);
        unsigned char target[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
        zuldt_test::FailNextScratchAllocations(1);
        EXPECT_EQ(f.call(target, source.c_str()), DT_ERR_NO_MEMORY);
        EXPECT_EQ(zuldt_test::ScratchFailuresLeft(), 0U);
        const std::vector<zulcore_double::Call> calls = zulcore_double::Calls();
        ASSERT_EQ(calls.size(), 1U) << "the report and nothing else";
        ExpectOneReport(calls);
        for (const unsigned char byte : target) {
            EXPECT_EQ(byte, 0xEE);
        }
    }
}

// The first allocation is the wide layer's copy; a packed or zoned
// counterpart takes its own scratch after it.
TEST_F(WideScratch, InputFunctionsTakeTwoBytesPerUnit) {
    for (const InputFunction& f : kInputFunctions) {
        SCOPED_TRACE(f.name);
        const std::u16string source = Wide(f.text);
        unsigned char target[8];
        const ScratchAllocationWatch watch;
        EXPECT_EQ(f.call(target, source.c_str()), DT_OK);
        ASSERT_GE(watch.Count(), 1U);
        EXPECT_EQ(watch.Sizes()[0], f.scratchBytes);
    }
}

TEST_F(WideScratch, ANullSourceTakesNoScratch) {
    for (const InputFunction& f : kInputFunctions) {
        SCOPED_TRACE(f.name);
        unsigned char target[8];
        zuldt_test::FailNextScratchAllocations(1);
        const ScratchAllocationWatch watch;
        EXPECT_EQ(f.call(target, nullptr), DT_ERR_NULL_POINTER);
        EXPECT_EQ(watch.Count(), 0U);
        EXPECT_EQ(zuldt_test::ScratchFailuresLeft(), 1U);
        zuldt_test::FailNextScratchAllocations(0);
    }
}

struct OutputFunction {
    const char* name;
    std::function<DataTransformStatus(DataTransformWideChar*, const unsigned char*)> call;
    const char* source;
    std::uint8_t entryId;
    std::string text;  // the narrow text the counterpart writes
};

const OutputFunction kOutputFunctions[] = {
    {"Bin2ToWide6", zulDT_Bin2ToWide6, "FF FE", 0, "-00002"},
    {"Bin4ToWide11", zulDT_Bin4ToWide11, "00 00 00 0C", 2, "00000000012"},
    {"HexToWide", [](auto t, auto s) { return zulDT_HexToWide(t, s, 2); }, "12 AB", 8, "12AB"},
    {"PackedToWide", [](auto t, auto s) { return zulDT_PackedToWide(t, s, 3, 2); }, "12 34 5D", 18,
     "-123,45"},
    {"ZonedToWide", [](auto t, auto s) { return zulDT_ZonedToWide(t, s, 3, 1); }, "F1 F2 D3", 28,
     "-12,3"},
};

// The counterpart has run, so its records are there and the target holds its
// narrow text.
TEST_F(WideScratch, OutputFunctionsReportAFailedAllocationAndKeepTheNarrowText) {
    for (const OutputFunction& f : kOutputFunctions) {
        SCOPED_TRACE(f.name);
        zulcore_double::Reset();
        const std::vector<unsigned char> source = Bytes(f.source);
        DataTransformWideChar target[16];
        zuldt_test::FailNextScratchAllocations(1);
        EXPECT_EQ(f.call(target, source.data()), DT_ERR_NO_MEMORY);
        EXPECT_EQ(zuldt_test::ScratchFailuresLeft(), 0U);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(target), f.text.size()), f.text);
        const std::vector<zulcore_double::Call> calls = zulcore_double::Calls();
        ASSERT_EQ(calls.size(), 3U);
        EXPECT_EQ(calls[0].id, f.entryId);
        EXPECT_EQ(calls[1].id, f.entryId + 1);
        ExpectOneReport(calls);
    }
}

TEST_F(WideScratch, OutputFunctionsCopyExactlyTheNarrowText) {
    for (const OutputFunction& f : kOutputFunctions) {
        SCOPED_TRACE(f.name);
        const std::vector<unsigned char> source = Bytes(f.source);
        DataTransformWideChar target[16];
        const ScratchAllocationWatch watch;
        EXPECT_EQ(f.call(target, source.data()), DT_OK);
        EXPECT_EQ(watch.Sizes(), std::vector<std::size_t>{f.text.size()});
        EXPECT_EQ(Narrow(target, f.text.size()), f.text);
    }
}

// A zero-byte scratch counts as had, even when the allocator gives no
// pointer for it: the converter is then called with zero units.
TEST_F(WideScratch, AZeroByteScratchSucceedsEvenWithoutAPointer) {
    const unsigned char field[1] = {0x12};
    const DataTransformWideChar text[1] = {u'1'};
    DataTransformWideChar wide[1] = {u'#'};
    unsigned char bytes[1] = {0xEE};

    const ScratchAllocationWatch watch;
    zuldt_test::FailNextScratchAllocations(1);
    EXPECT_EQ(zulDT_HexToWide(wide, field, 0), DT_OK);
    EXPECT_EQ(zuldt_test::ScratchFailuresLeft(), 0U) << "the zero-byte request was made";
    zuldt_test::FailNextScratchAllocations(1);
    EXPECT_EQ(zulDT_WideToHex(bytes, text, 0), DT_OK);
    EXPECT_EQ(zuldt_test::ScratchFailuresLeft(), 0U);
    EXPECT_EQ(watch.Sizes(), (std::vector<std::size_t>{0, 0}));
    EXPECT_EQ(wide[0], u'#');
    EXPECT_EQ(bytes[0], 0xEE);

    std::vector<Operation> conversions;
    for (const zulcore_double::Call& call : zulcore_double::Calls()) {
        EXPECT_NE(call.operation, Operation::LogMessage);
        if (call.operation == Operation::NarrowToWide ||
            call.operation == Operation::WideToNarrowCounted) {
            conversions.push_back(call.operation);
            EXPECT_EQ(call.sourceLength, 0U);
            EXPECT_EQ(call.capacity, 0U);
        }
    }
    EXPECT_EQ(conversions,
              (std::vector<Operation>{Operation::NarrowToWide, Operation::WideToNarrowCounted}));
}

// Reports made at the same moment from many threads reach the core one after
// the other, each whole.
TEST_F(WideScratch, ConcurrentReportsComeOneAfterAnother) {
    zulcore_double::SetReportDelayMicroseconds(1000);
    zuldt_test::FailNextScratchAllocations(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([] {
            unsigned char target[2];
            const std::u16string source = u"000012";
            EXPECT_EQ(zulDT_Wide6ToBin2(target, source.c_str()), DT_ERR_NO_MEMORY);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(zulcore_double::Calls().size(), 8U);
    EXPECT_EQ(zulcore_double::MaxConcurrentReports(), 1U);
}

}  // namespace
