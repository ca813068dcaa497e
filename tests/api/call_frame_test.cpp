// SPDX-License-Identifier: MIT
// The frame every function runs, over the table of all 29: a call leaves
// the two trace records of the narrow function that runs, in order. What a
// null pointer gives is in null_pointer_test.cpp, over the same table.
#include <zuldt.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/function_table.h"
#include "support/guarded_buffer.h"
#include "support/trace_expect.h"
#include "support/zulcore_double.h"

namespace {

using zulcore_double::Operation;
using zuldt_test::ExportedFunction;
using zuldt_test::GuardedBuffer;
using zuldt_test::Kind;

std::vector<std::string> RecordsOf(const ExportedFunction& function) {
    return {"entry " + std::to_string(function.entryId),
            "exit " + std::to_string(function.entryId + 1)};
}

std::vector<Operation> Operations() {
    std::vector<Operation> operations;
    for (const zulcore_double::Call& call : zulcore_double::Calls()) {
        operations.push_back(call.operation);
    }
    return operations;
}

class CallFrame : public ::testing::TestWithParam<ExportedFunction> {
protected:
    void SetUp() override { zulcore_double::Reset(); }
};

// A UTF-16 output function converts after its counterpart's exit record, an
// input function before its entry record.
TEST_P(CallFrame, AGoodCallLeavesTheRecordsOfTheFunctionThatRuns) {
    const ExportedFunction& f = GetParam();
    GuardedBuffer source(zuldt_test::SourceBytes(f, f.good.source));
    GuardedBuffer target(zuldt_test::TargetBytes(f, f.good.length));
    target.Fill(0xEE);
    EXPECT_EQ(f.call(target.bytes(), source.bytes(), f.good.length, f.good.decimalPosition), DT_OK);
    EXPECT_EQ(zuldt_test::ReadTarget(f, target.bytes(), target.size()), f.good.result);
    switch (f.kind) {
        case Kind::Narrow:
            zuldt_test::ExpectOnlyTraceRecords(f.entryId);
            break;
        case Kind::WideOutput:
            EXPECT_EQ(Operations(),
                      (std::vector<Operation>{Operation::TraceEntry, Operation::TraceExit,
                                              zuldt_test::ConversionOf(f)}));
            EXPECT_EQ(zulcore_double::TraceRecords(), RecordsOf(f));
            break;
        case Kind::WideInput:
            EXPECT_EQ(Operations(),
                      (std::vector<Operation>{zuldt_test::ConversionOf(f), Operation::TraceEntry,
                                              Operation::TraceExit}));
            EXPECT_EQ(zulcore_double::TraceRecords(), RecordsOf(f));
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFunction, CallFrame,
                         ::testing::ValuesIn(zuldt_test::ExportedFunctions()),
                         [](const ::testing::TestParamInfo<ExportedFunction>& param) {
                             return std::string(param.param.name);
                         });

// The hex and EBCDIC functions take an empty field: the frame still makes
// both records, and nothing is read or written.
TEST(CallFrame, AnEmptyHexOrEbcdicFieldIsAGoodCallWithBothRecords) {
    for (const ExportedFunction& f : zuldt_test::ExportedFunctions()) {
        const bool bytesOrHex = f.source == zuldt_test::SourceForm::Bytes ||
                                f.source == zuldt_test::SourceForm::HexText;
        if (f.kind != Kind::Narrow || !bytesOrHex) {
            continue;
        }
        SCOPED_TRACE(f.name);
        zulcore_double::Reset();
        GuardedBuffer source(zuldt_test::SourceBytes(f, f.good.source));
        GuardedBuffer target(1);
        target.Fill(0xA5);
        EXPECT_EQ(f.call(target.bytes(), source.bytes(), 0, 0), DT_OK);
        zuldt_test::ExpectOnlyTraceRecords(f.entryId);
        EXPECT_EQ(target.contents()[0], 0xA5);
    }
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
