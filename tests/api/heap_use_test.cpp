// SPDX-License-Identifier: MIT
// The heap use of every function over the real core, tracing off: the
// scratch buffers the table gives a good call, from malloc, and nothing
// else. Nothing may come from operator new, which every build counts; the
// mallocs are counted where the build lets the program stand in for malloc,
// and elsewhere the test says that it could not count them.
#include <gtest/gtest.h>

#include <zuldt.h>

#include <cstddef>
#include <thread>
#include <vector>

#include "support/function_table.h"
#include "support/heap_count.h"

namespace {

using zuldt_test::CurrentHeapCounts;
using zuldt_test::ExportedFunction;
using zuldt_test::HeapCounts;

// A good call of one function, its buffers made before anything is counted.
class GoodCall {
public:
    explicit GoodCall(const ExportedFunction& function)
        : function_(function),
          source_(zuldt_test::SourceBytes(function, function.good.source)),
          target_(zuldt_test::TargetBytes(function, function.good.length)) {}

    DataTransformStatus Run() {
        return function_.call(target_.data(), source_.data(), function_.good.length,
                              function_.good.decimalPosition);
    }
    const ExportedFunction& function() const { return function_; }

private:
    const ExportedFunction& function_;
    std::vector<unsigned char> source_;
    std::vector<unsigned char> target_;
};

std::vector<GoodCall> GoodCalls() {
    std::vector<GoodCall> calls;
    for (const ExportedFunction& function : zuldt_test::ExportedFunctions()) {
        calls.emplace_back(function);
    }
    return calls;
}

constexpr std::size_t kRounds = 100;

constexpr const char* kMallocNotCounted =
    "malloc is not counted in this build: only the absence of operator new was checked, "
    "not the scratch count";

TEST(HeapUse, EveryFunctionTakesItsScratchAndNothingElse) {
    for (GoodCall& call : GoodCalls()) {
        const char* name = call.function().name;
        ASSERT_EQ(call.Run(), DT_OK) << name;  // and anything done once is done
        const std::size_t scratch = call.function().scratch.size();
        const HeapCounts before = CurrentHeapCounts();
        for (std::size_t round = 0; round < kRounds; ++round) {
            call.Run();
        }
        const HeapCounts after = CurrentHeapCounts();
        EXPECT_EQ(after.operatorNew - before.operatorNew, 0U) << name;
        if (zuldt_test::HeapCountCoversMalloc()) {
            EXPECT_EQ(after.malloc - before.malloc, kRounds * scratch) << name;
        }
    }
    if (!zuldt_test::HeapCountCoversMalloc()) {
        GTEST_SKIP() << kMallocNotCounted;
    }
}

// The core keeps no state per thread: a thread that calls every function
// and ends leaves no allocation behind it, and takes none beyond the
// scratch. The thread itself is started before the counts are read.
TEST(HeapUse, AThreadTakesNoMoreThanItsCallsScratch) {
    std::vector<GoodCall> calls = GoodCalls();
    std::size_t expected = 0;
    for (const GoodCall& call : calls) {
        expected += call.function().scratch.size();
    }
    HeapCounts before{};
    HeapCounts after{};
    std::thread worker([&] {
        before = CurrentHeapCounts();
        for (GoodCall& call : calls) {
            call.Run();
        }
        after = CurrentHeapCounts();
    });
    worker.join();
    EXPECT_EQ(after.operatorNew - before.operatorNew, 0U);
    if (!zuldt_test::HeapCountCoversMalloc()) {
        GTEST_SKIP() << kMallocNotCounted;
    }
    EXPECT_EQ(after.malloc - before.malloc, expected);
}

}  // namespace
