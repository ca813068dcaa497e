// SPDX-License-Identifier: MIT
// The heap scratch of the text-to-field conversions over texts, lengths and
// decimal positions: one allocation per call that passes the null test, of
// the size that holds the longest normalised text, and DT_ERR_NO_MEMORY with
// the fill, both trace records and no report when it cannot be had, whatever
// the text. (A null pointer's case is in the null-pointer table.) The
// allocation is made to fail through the program's replacement of
// malloc.
#include <zuldt.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/failing_allocation.h"
#include "support/function_table.h"
#include "support/guarded_buffer.h"
#include "support/trace_expect.h"
#include "support/zulcore_double.h"

namespace {

using zuldt_test::ExportedFunction;
using zuldt_test::GuardedBuffer;
using zuldt_test::Hex;
using zuldt_test::ScratchAllocationWatch;

// The narrow functions with a scratch of their own, from the table: the
// text-to-field conversions.
std::vector<ExportedFunction> TextToFieldFunctions() {
    std::vector<ExportedFunction> functions;
    for (const ExportedFunction& function : zuldt_test::ExportedFunctions()) {
        if (function.kind == zuldt_test::Kind::Narrow && !function.scratch.empty()) {
            functions.push_back(function);
        }
    }
    return functions;
}

DataTransformStatus Convert(const ExportedFunction& f, unsigned char* target, const char* text,
                            std::uint32_t length, std::int32_t decimalPosition) {
    return f.call(target, text, length, decimalPosition);
}

class ScratchAllocation : public ::testing::TestWithParam<ExportedFunction> {
protected:
    void SetUp() override { zulcore_double::Reset(); }
    void TearDown() override { zuldt_test::FailNextScratchAllocations(0); }
};

TEST_P(ScratchAllocation, AFailedAllocationGivesNoMemoryWithTheFillAndNoReport) {
    const ExportedFunction& f = GetParam();
    struct {
        const char* text;
        std::int32_t decimalPosition;
    } const cases[] = {{"12,50", 2}, {"-7", 0}, {"x", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        zulcore_double::Reset();
        GuardedBuffer target(3);
        target.Fill(0xEE);
        zuldt_test::FailNextScratchAllocations(1);
        EXPECT_EQ(Convert(f, target.bytes(), c.text, 3, c.decimalPosition), DT_ERR_NO_MEMORY);
        EXPECT_EQ(zuldt_test::ScratchFailuresLeft(), 0U);
        EXPECT_EQ(target.contents(),
                  std::vector<unsigned char>(3, static_cast<unsigned char>(f.counterpartFill)))
            << Hex(target.contents());
        // Exactly the two records: no report reached the core.
        zuldt_test::ExpectOnlyTraceRecords(f.entryId);
    }
    // The next call has its scratch again.
    unsigned char target[3];
    EXPECT_EQ(Convert(f, target, "1", 3, 0), DT_OK);
}

TEST_P(ScratchAllocation, EveryCallPastTheNullTestTakesExactlyOneScratch) {
    const ExportedFunction& f = GetParam();
    const bool packed = std::string(f.name) == "ASCIIToPacked";
    struct {
        const char* text;
        std::uint32_t length;
        std::int32_t decimalPosition;
        DataTransformStatus status;
    } const cases[] = {
        {"12", 3, 0, DT_OK},
        {"-1,23", 3, 2, DT_OK},
        {"x", 3, 0, 1},
        {"1,2,3", 3, 2, 4},
        {"12345678", 3, 0, DT_ERR_OVERFLOW},
        {"1", 1, 0, DT_OK},
        {"1,5", 40, -1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " in " << c.length);
        std::vector<unsigned char> target(c.length);
        const ScratchAllocationWatch watch;
        EXPECT_EQ(Convert(f, target.data(), c.text, c.length, c.decimalPosition), c.status);
        // The longest normalised text at the digit limit, with its NUL:
        // 2 x length + 2 for packed; for zoned the limit length + 1 plus one
        // byte in the integer form, plus two in the separator form.
        const std::size_t expected =
            packed ? 2U * c.length + 2U : c.length + (c.decimalPosition == 0 ? 2U : 3U);
        EXPECT_EQ(watch.Sizes(), std::vector<std::size_t>{expected});
    }
}

INSTANTIATE_TEST_SUITE_P(TextToField, ScratchAllocation,
                         ::testing::ValuesIn(TextToFieldFunctions()),
                         [](const ::testing::TestParamInfo<ExportedFunction>& param) {
                             return std::string(param.param.name);
                         });

// The fixed-width readers keep their text on the stack.
TEST(ScratchAllocationOfBinaryReaders, NoneIsTaken) {
    unsigned char target[4];
    const ScratchAllocationWatch watch;
    EXPECT_EQ(zulDT_ASCII6ToBin2(target, "-12345"), DT_OK);
    EXPECT_EQ(zulDT_ASCII11ToBin4(target, "12x"), 3U);
    EXPECT_EQ(watch.Count(), 0U);
}

}  // namespace
