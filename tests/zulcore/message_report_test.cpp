// SPDX-License-Identifier: MIT
#include <zulcore.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "zulcore/driver_process.h"

namespace {

using zulcore_test::DriverResult;
using zulcore_test::Lines;
using zulcore_test::ReadFile;
using zulcore_test::RunDriver;
using zulcore_test::StatusText;
using zulcore_test::TempDir;

// What follows "<timestamp> pid=<pid> tid=<tid> " on each line, or "" when
// the line does not start that way.
std::string Body(const std::string& line, long pid) {
    // Group 1 is the pid and group 2 the rest of the line. regex_match must cover the whole line,
    // so stray text before the timestamp fails too.
    static const std::regex kPrefix(
        R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{6}Z pid=(\d+) tid=\d+ (.*)$)");
    std::smatch match;
    // No expected body is empty, so the "" returned here can never pass for a match.
    if (!std::regex_match(line, match, kPrefix) || std::stol(match[1]) != pid) {
        return "";
    }
    return match[2];
}

// In the order of the driver's calls: known, unknown, foreign, inserts. Number 999 and the foreign
// catalogue give no message text. The last call passes 0x1F, 0 and 0x77, of which the first two
// are shown, the zero included; the first call passes only zeros and shows no inserts.
const std::vector<std::string> kReportBodies = {
    "Data Transforms message 8: scratch memory could not be allocated",
    "Data Transforms message 999",
    "Data Transforms message 8",
    "Data Transforms message 8: scratch memory could not be allocated inserts=0x1F,0x0",
};

void ExpectReportLines(const std::string& text, long pid) {
    const std::vector<std::string> lines = Lines(text);
    // A failed ASSERT leaves only this helper, not the test that called it; it guards the indexing
    // of kReportBodies below.
    ASSERT_EQ(lines.size(), kReportBodies.size()) << text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(Body(lines[i], pid), kReportBodies[i]) << lines[i];
    }
}

TEST(MessageReport, RefusesMissingComponent) {
    // Apart from the descriptor, both calls pass the same arguments as the driver's accepted
    // "known" call, so the refusal can only come from the missing descriptor or name.
    const CoreComponentDescriptor unnamed = {nullptr, 1, 0};
    EXPECT_EQ(CoreLogMessage(0, nullptr, &CoreLogReference, 8, 2, 0, 0, 0, 0, 0, 0),
              ZULCORE_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(CoreLogMessage(0, &unnamed, &CoreLogReference, 8, 2, 0, 0, 0, 0, 0, 0),
              ZULCORE_ERR_INVALID_ARGUMENT);
}

TEST(MessageReport, WritesOneLinePerMessageToTheLogFile) {
    TempDir dir;
    ASSERT_TRUE(dir.Valid());
    const std::string path = dir.File("report.log");
    const DriverResult result = RunDriver(dir, {"report"}, {{"ZULCORE_LOG", path}});
    ASSERT_EQ(result.exitCode, 0);
    for (const char* call : {"known", "unknown", "foreign", "inserts"}) {
        EXPECT_EQ(result.values.at(call), StatusText(ZULCORE_OK)) << call;
    }
    ExpectReportLines(ReadFile(path), result.pid);
    // With a log file set, the reports must not appear on standard error as well.
    EXPECT_EQ(result.err, "");
}

TEST(MessageReport, WritesToStandardErrorWithoutLogFile) {
    TempDir dir;
    ASSERT_TRUE(dir.Valid());
    // RunDriver strips ZULCORE_LOG, so it is unset here even when the test process has it.
    const DriverResult result = RunDriver(dir, {"report"}, {});
    ASSERT_EQ(result.exitCode, 0);
    ExpectReportLines(result.err, result.pid);
}

// libzuldt hands its registration back from its finaliser, after the exit
// handlers (and any C++ destructors) have run.
TEST(Finaliser, TraceAndReportStillWorkAfterExitHandlers) {
    TempDir dir;
    ASSERT_TRUE(dir.Valid());
    const std::string tracePath = dir.File("trace.log");
    const std::string logPath = dir.File("report.log");
    const DriverResult result =
        RunDriver(dir, {"at-exit"}, {{"ZULCORE_TRACE", tracePath}, {"ZULCORE_LOG", logPath}});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string ok = StatusText(ZULCORE_OK);
    // The driver's destructor function prints one line with three statuses: trace exit, report,
    // unregister.
    EXPECT_EQ(result.values.at("finaliser"), ok + "," + ok + "," + ok);
    const std::vector<std::string> traceLines = Lines(ReadFile(tracePath));
    // The entry was written while main ran, the exit from the finaliser. Registering and
    // unregistering leave no line of their own.
    ASSERT_EQ(traceLines.size(), 2U);
    EXPECT_EQ(Body(traceLines[0], result.pid), "Tavrine/Data Transforms entry 9");
    EXPECT_EQ(Body(traceLines[1], result.pid), "Tavrine/Data Transforms exit 9");
    const std::vector<std::string> reportLines = Lines(ReadFile(logPath));
    ASSERT_EQ(reportLines.size(), 1U);
    EXPECT_EQ(Body(reportLines[0], result.pid), kReportBodies[0]);
}

}  // namespace
