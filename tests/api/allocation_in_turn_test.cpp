// SPDX-License-Identifier: MIT
// The scratch allocations of every function, from the table: a good call
// takes exactly the table's, and each of them made to fail in turn, the
// first, then the second..., gives DT_ERR_NO_MEMORY with what depends on
// whose scratch it was: the UTF-16 layer's (one out-of-memory report) or the
// narrow counterpart's (no report, the counterpart's fill and records). A
// null pointer takes no scratch but a UTF-16 input function's copy of a good
// source. The allocations fail through the program's replacement of
// malloc.
#include <zuldt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/failing_allocation.h"
#include "support/function_table.h"
#include "support/guarded_buffer.h"
#include "support/zulcore_double.h"

namespace {

using zulcore_double::Operation;
using zuldt_test::ExportedFunction;
using zuldt_test::GuardedBuffer;
using zuldt_test::Kind;
using zuldt_test::ScratchAllocationWatch;
using zuldt_test::ScratchOwner;

std::vector<Operation> Operations() {
    std::vector<Operation> operations;
    for (const zulcore_double::Call& call : zulcore_double::Calls()) {
        operations.push_back(call.operation);
    }
    return operations;
}

// The eleven arguments of every out-of-memory report.
void ExpectTheOutOfMemoryReport(const zulcore_double::Call& report) {
    EXPECT_EQ(report.severity, 0U);
    EXPECT_EQ(report.componentName, "Data Transforms");
    EXPECT_EQ(report.componentMajor, 0);
    EXPECT_EQ(report.componentMinor, 1);
    EXPECT_EQ(report.reference, zulcore_double::LogReferenceAddress());
    EXPECT_EQ(report.message, 8U);
    EXPECT_EQ(report.insertCount, 2U);
    for (const std::uintptr_t insert : report.inserts) {
        EXPECT_EQ(insert, 0U);
    }
    EXPECT_EQ(report.flags, 0U);
}

DataTransformStatus CallWith(const ExportedFunction& f, GuardedBuffer& target,
                             GuardedBuffer& source) {
    return f.call(target.bytes(), source.bytes(), f.good.length, f.good.decimalPosition);
}

class ScratchAllocationOfGoodCalls : public ::testing::TestWithParam<ExportedFunction> {};

// The sizes follow from the texts: the longest normalised text for a
// text-to-field counterpart, the narrow text for an output function, two
// bytes a unit (and one for the terminator) for an input function's copy.
TEST_P(ScratchAllocationOfGoodCalls, AreTheTablesInNumberAndSize) {
    const ExportedFunction& f = GetParam();
    GuardedBuffer source(zuldt_test::SourceBytes(f, f.good.source));
    GuardedBuffer target(zuldt_test::TargetBytes(f, f.good.length));
    std::vector<std::size_t> expected;
    for (const zuldt_test::ScratchUse& use : f.scratch) {
        expected.push_back(use.bytes);
    }
    const ScratchAllocationWatch watch;
    EXPECT_EQ(CallWith(f, target, source), DT_OK);
    EXPECT_EQ(watch.Sizes(), expected);
}

INSTANTIATE_TEST_SUITE_P(EveryFunction, ScratchAllocationOfGoodCalls,
                         ::testing::ValuesIn(zuldt_test::ExportedFunctions()),
                         [](const ::testing::TestParamInfo<ExportedFunction>& param) {
                             return std::string(param.param.name);
                         });

class AllocationsInTurn : public ::testing::TestWithParam<zuldt_test::AllocationFailureCase> {
protected:
    void SetUp() override { zulcore_double::Reset(); }
    void TearDown() override {
        zuldt_test::DisarmScratchFailureOnThisThread();
        zulcore_double::Reset();
    }
};

TEST_P(AllocationsInTurn, EachFailsWithItsOwnStatusReportRecordsAndTarget) {
    const ExportedFunction& f = *GetParam().function;
    const std::size_t k = GetParam().failingAllocation;
    const ScratchOwner owner = f.scratch[k].owner;
    GuardedBuffer source(zuldt_test::SourceBytes(f, f.good.source));
    GuardedBuffer target(zuldt_test::TargetBytes(f, f.good.length));
    target.Fill(0xEE);
    zuldt_test::FailOneScratchAllocationOnThisThread(static_cast<unsigned>(k));
    EXPECT_EQ(CallWith(f, target, source), DT_ERR_NO_MEMORY);
    EXPECT_FALSE(zuldt_test::DisarmScratchFailureOnThisThread()) << "the failure was used";

    // The counterpart's scratch fails after it has filled its field; an
    // output function's copy after its counterpart has written the narrow
    // text; an input function's copy before anything is written.
    std::vector<unsigned char> expected(target.size(), 0xEE);
    if (owner == ScratchOwner::Counterpart) {
        ASSERT_GE(f.counterpartFill, 0) << "a counterpart with scratch fills its field first";
        expected.assign(target.size(), static_cast<unsigned char>(f.counterpartFill));
    } else if (f.kind == Kind::WideOutput) {
        std::copy(f.good.result.begin(), f.good.result.end(), expected.begin());
    }
    EXPECT_EQ(target.contents(), expected);

    // The core sees the counterpart's records only when it ran, a
    // conversion only when its scratch was had, and a report only for the
    // UTF-16 layer's own scratch.
    std::vector<Operation> operations;
    if (owner == ScratchOwner::Wide) {
        if (f.kind == Kind::WideOutput) {
            operations = {Operation::TraceEntry, Operation::TraceExit};
        }
        operations.push_back(Operation::LogMessage);
    } else {
        if (f.kind == Kind::WideInput) {
            operations = {zuldt_test::ConversionOf(f)};
        }
        operations.push_back(Operation::TraceEntry);
        operations.push_back(Operation::TraceExit);
    }
    EXPECT_EQ(Operations(), operations);
    for (const zulcore_double::Call& call : zulcore_double::Calls()) {
        if (call.operation == Operation::LogMessage) {
            ExpectTheOutOfMemoryReport(call);
        } else if (call.operation == Operation::TraceEntry) {
            EXPECT_EQ(call.id, f.entryId);
        } else if (call.operation == Operation::TraceExit) {
            EXPECT_EQ(call.id, f.entryId + 1);
        }
    }

    // The next call has all its scratch again.
    target.Fill(0xEE);
    EXPECT_EQ(CallWith(f, target, source), DT_OK);
    EXPECT_EQ(zuldt_test::ReadTarget(f, target.bytes(), target.size()), f.good.result);
}

INSTANTIATE_TEST_SUITE_P(EveryAllocation, AllocationsInTurn,
                         ::testing::ValuesIn(zuldt_test::AllocationFailureCases()),
                         [](const ::testing::TestParamInfo<zuldt_test::AllocationFailureCase>& p) {
                             return p.param.name;
                         });

class ScratchAllocationOfNullCalls : public ::testing::TestWithParam<zuldt_test::NullCase> {
protected:
    void SetUp() override { zulcore_double::Reset(); }
    void TearDown() override {
        zuldt_test::FailNextScratchAllocations(0);
        zulcore_double::Reset();
    }
};

// Allocations that would fail change nothing for a null source; a null
// target found after an input function's copy comes second to that copy's
// failure.
TEST_P(ScratchAllocationOfNullCalls, TakeNoneButAnInputFunctionsCopy) {
    const zuldt_test::NullCase& c = GetParam();
    const ExportedFunction& f = *c.function;
    GuardedBuffer source(zuldt_test::SourceBytes(f, f.good.source));
    GuardedBuffer target(zuldt_test::TargetBytes(f, f.good.length));
    auto call = [&] {
        return f.call(c.nullTarget ? nullptr : target.bytes(),
                      c.nullSource ? nullptr : source.bytes(), f.good.length,
                      f.good.decimalPosition);
    };
    {
        const ScratchAllocationWatch watch;
        EXPECT_EQ(call(), c.expected.status);
        EXPECT_EQ(watch.Sizes(), c.expected.convertsTheSource
                                     ? std::vector<std::size_t>{f.scratch.at(0).bytes}
                                     : std::vector<std::size_t>{});
    }
    zuldt_test::FailNextScratchAllocations(1);
    EXPECT_EQ(call(), c.expected.convertsTheSource ? DT_ERR_NO_MEMORY : c.expected.status);
    EXPECT_EQ(zuldt_test::ScratchFailuresLeft(), c.expected.convertsTheSource ? 0U : 1U);
}

INSTANTIATE_TEST_SUITE_P(EveryFunction, ScratchAllocationOfNullCalls,
                         ::testing::ValuesIn(zuldt_test::NullPointerCases()),
                         [](const ::testing::TestParamInfo<zuldt_test::NullCase>& param) {
                             return param.param.name;
                         });

}  // namespace
