// SPDX-License-Identifier: MIT
// Two cases of the UTF-16 functions' scratch that the table of every
// allocation (allocation_in_turn_test.cpp) does not hold: a zero-byte
// scratch, and reports made from many threads at once. The allocation is
// made to fail through the program's replacement of malloc.
#include <zuldt.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "support/failing_allocation.h"
#include "support/zulcore_double.h"

namespace {

using zulcore_double::Operation;
using zuldt_test::ScratchAllocationWatch;

class WideScratch : public ::testing::Test {
protected:
    void SetUp() override { zulcore_double::Reset(); }
    void TearDown() override {
        zuldt_test::FailNextScratchAllocations(0);
        zulcore_double::Reset();
    }
};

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
