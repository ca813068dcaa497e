// SPDX-License-Identifier: MIT
// The module state and its load steps, run by hand on the library's own
// objects with the double in the core's place; and the out-of-memory report.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "frame/module_state.h"
#include "frame/report_out_of_memory.h"
#include "support/zulcore_double.h"

namespace {

using zulcore_double::Operation;

// This program links the library's objects without its load hooks, so the
// state still holds its values before set-up until the test runs the steps.
// Tests in this file run in order and share that one state.
TEST(ModuleState, HoldsItsValuesBeforeSetUp) {
    EXPECT_EQ(zuldt::g_moduleState.TraceHandle, 0U);
    EXPECT_EQ(zuldt::g_moduleState.ConverterHandle, 0xFFFFU);
    EXPECT_EQ(zuldt::g_moduleState.DecimalSeparator, '\0');
}

TEST(ModuleState, LoadAndUnloadStepsRunInOrder) {
    zulcore_double::Reset();
    zulcore_double::SetHandlesToGive(0x55, 9);

    zuldt::RunStaticInitialisation(zuldt::g_moduleState);
    // Registered: the converter is not there yet.
    EXPECT_EQ(zuldt::g_moduleState.TraceHandle, 0x55U);
    EXPECT_NE(zuldt::g_moduleState.DecimalSeparator, '\0');
    EXPECT_EQ(zuldt::g_moduleState.ConverterHandle, 0xFFFFU);

    zuldt::RunProcessAttach(zuldt::g_moduleState);
    EXPECT_EQ(zuldt::g_moduleState.ConverterHandle, 9U);

    std::vector<zulcore_double::Call> calls = zulcore_double::Calls();
    ASSERT_EQ(calls.size(), 2U);
    EXPECT_EQ(calls[0].operation, Operation::TraceRegister);
    EXPECT_EQ(calls[0].text, "Tavrine/Data Transforms");
    EXPECT_EQ(calls[1].operation, Operation::ConverterCreate);

    zulcore_double::Reset();
    zuldt::RunProcessDetach(zuldt::g_moduleState);
    EXPECT_TRUE(zulcore_double::Calls().empty()) << "detach only deletes the report lock";
    zuldt::RunExitHandler(zuldt::g_moduleState);
    calls = zulcore_double::Calls();
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls[0].operation, Operation::TraceUnregister);
    EXPECT_EQ(calls[0].traceHandle, 0x55U);

    // Ready again for the report tests below.
    zuldt::RunStaticInitialisation(zuldt::g_moduleState);
    zuldt::RunProcessAttach(zuldt::g_moduleState);
}

// CTest runs each test in a process of its own, where the steps above have
// not run: the report lock must be initialised before it is taken (a Windows
// critical section is not usable zero-filled). The double always gives a
// converter, so its handle tells whether the attach step has run.
void MakeReady() {
    if (zuldt::g_moduleState.ConverterHandle == 0xFFFFU) {
        zuldt::RunStaticInitialisation(zuldt::g_moduleState);
        zuldt::RunProcessAttach(zuldt::g_moduleState);
    }
}

TEST(ReportOutOfMemory, MakesOneReportWithItsElevenArguments) {
    MakeReady();
    zulcore_double::Reset();
    EXPECT_EQ(zuldt::ReportOutOfMemory(), 8U);
    const std::vector<zulcore_double::Call> calls = zulcore_double::Calls();
    ASSERT_EQ(calls.size(), 1U);
    const zulcore_double::Call& report = calls[0];
    EXPECT_EQ(report.operation, Operation::LogMessage);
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

TEST(ReportOutOfMemory, ReportsFromManyThreadsReachTheCoreOneAtATime) {
    MakeReady();
    zulcore_double::Reset();
    zulcore_double::SetReportDelayMicroseconds(2000);
    constexpr int kThreads = 8;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([] { EXPECT_EQ(zuldt::ReportOutOfMemory(), 8U); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(zulcore_double::Calls().size(), static_cast<std::size_t>(kThreads));
    EXPECT_EQ(zulcore_double::MaxConcurrentReports(), 1U);
    zulcore_double::Reset();
}

}  // namespace
