// SPDX-License-Identifier: MIT
// A null target or source, in each of the 29 functions: refused with
// DT_ERR_NULL_POINTER before any other parameter is looked at, with the two
// trace records of the narrow function that runs and nothing read or
// written. A UTF-16 input function with a good source converts it first,
// and its counterpart then finds the null target.
//
// The same cases run over the real core on Windows, in each code page of
// that program's registrations, where the input functions' conversions are
// the real ones.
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
using zuldt_test::NullCallArguments;
using zuldt_test::NullCase;

constexpr unsigned char kUntouched = 0xA5;

// The core calls of a refused call: the source's conversion where there is
// one, then the two records, each under the library's handle with an empty
// text and 0. No report.
void ExpectCoreCallsOfARefusal(const NullCase& c) {
    const ExportedFunction& f = *c.function;
    std::vector<Operation> expected = {Operation::TraceEntry, Operation::TraceExit};
    if (c.expected.convertsTheSource) {
        expected.insert(expected.begin(), zuldt_test::ConversionOf(f));
    }
    std::vector<Operation> operations;
    for (const zulcore_double::Call& call : zulcore_double::Calls()) {
        operations.push_back(call.operation);
        if (call.operation == Operation::TraceEntry || call.operation == Operation::TraceExit) {
            EXPECT_EQ(call.traceHandle, zuldt_test::kDoubleTraceHandle);
            EXPECT_EQ(call.text, "");
            EXPECT_EQ(call.value, 0U);
        }
    }
    EXPECT_EQ(operations, expected);
    EXPECT_EQ(zulcore_double::TraceRecords(),
              (std::vector<std::string>{"entry " + std::to_string(f.entryId),
                                        "exit " + std::to_string(f.entryId + 1)}));
}

std::string Describe(const NullCallArguments& a) {
    return "source \"" + a.source + "\", length " + std::to_string(a.length) +
           ", decimal position " + std::to_string(a.decimalPosition);
}

class NullPointer : public ::testing::TestWithParam<NullCase> {
protected:
    void TearDown() override { zulcore_double::Reset(); }
};

// The buffer beside the null pointer is filled, so that a write shows, and
// ends at a guard page. The target is as large as the good call's.
TEST_P(NullPointer, IsRefusedWithTheCounterpartsRecordsAndNothingWritten) {
    const NullCase& c = GetParam();
    const ExportedFunction& f = *c.function;
    for (const NullCallArguments& a : zuldt_test::NullCallArgumentsOf(f)) {
        SCOPED_TRACE(Describe(a));
        zulcore_double::Reset();
        const std::vector<unsigned char> sourceBytes = zuldt_test::SourceBytes(f, a.source);
        GuardedBuffer source(sourceBytes);
        GuardedBuffer target(zuldt_test::TargetBytes(f, f.good.length));
        target.Fill(kUntouched);
        EXPECT_EQ(f.call(c.nullTarget ? nullptr : target.bytes(),
                         c.nullSource ? nullptr : source.bytes(), a.length, a.decimalPosition),
                  c.expected.status);
        ExpectCoreCallsOfARefusal(c);
        EXPECT_EQ(target.contents(), std::vector<unsigned char>(target.size(), kUntouched));
        EXPECT_EQ(source.contents(), sourceBytes);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFunction, NullPointer,
                         ::testing::ValuesIn(zuldt_test::NullPointerCases()),
                         [](const ::testing::TestParamInfo<NullCase>& param) {
                             return param.param.name;
                         });

// One pointer null, the other at an inaccessible page, so that any access
// of it, even of its first byte, faults. Not where the source is converted
// before the null target is found: that conversion reads it.
std::vector<NullCase> CasesThatTouchNeitherBuffer() {
    std::vector<NullCase> cases;
    for (const NullCase& c : zuldt_test::NullPointerCases()) {
        if (c.nullTarget != c.nullSource && !c.expected.convertsTheSource) {
            cases.push_back(c);
        }
    }
    return cases;
}

class NullPointerBesideAnInaccessibleBuffer : public NullPointer {};

TEST_P(NullPointerBesideAnInaccessibleBuffer, IsRefusedBeforeTheBufferIsRead) {
    const NullCase& c = GetParam();
    const ExportedFunction& f = *c.function;
    for (const NullCallArguments& a : zuldt_test::NullCallArgumentsOf(f)) {
        SCOPED_TRACE(Describe(a));
        zulcore_double::Reset();
        GuardedBuffer inaccessible(0);
        EXPECT_EQ(
            f.call(c.nullTarget ? nullptr : inaccessible.bytes(),
                   c.nullSource ? nullptr : inaccessible.bytes(), a.length, a.decimalPosition),
            c.expected.status);
        ExpectCoreCallsOfARefusal(c);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFunction, NullPointerBesideAnInaccessibleBuffer,
                         ::testing::ValuesIn(CasesThatTouchNeitherBuffer()),
                         [](const ::testing::TestParamInfo<NullCase>& param) {
                             return param.param.name;
                         });

}  // namespace
