// SPDX-License-Identifier: MIT
#include <zulcore.h>

#include <gtest/gtest.h>
#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "timestamp.h"
#include "zulcore/driver_process.h"

namespace {

using zulcore_test::DriverResult;
using zulcore_test::Lines;
using zulcore_test::ReadFile;
using zulcore_test::RunDriver;
using zulcore_test::StatusText;
using zulcore_test::TempDir;

// Statuses as the driver prints them, for direct comparison with DriverResult::values.
const std::string kOk = StatusText(ZULCORE_OK);
const std::string kInvalidHandle = StatusText(ZULCORE_ERR_INVALID_HANDLE);

// One trace record taken apart by ParseTraceLine. Value and text stay strings so that an absent
// field can be told from a number.
struct TraceLine {
    time_t seconds = 0;
    long pid = 0;
    long tid = 0;
    std::string source;  // product/component
    std::string kind;    // entry or exit
    unsigned id = 0;
    std::string value;  // empty when absent
    std::string text;   // empty when absent
};

// False when the line is not a whole trace record.
bool ParseTraceLine(const std::string& line, const std::string& source, TraceLine& parsed) {
    // Groups 1 to 6 are the date and time, 7 the pid, 8 the tid, 9 the source, 10 the kind and 11
    // the id. Groups 12 and 14 only wrap the optional parts, so the value itself is group 13 and
    // the text group 15. The source may hold spaces, as "Data Transforms" does, and is therefore
    // compared with the expected one afterwards.
    static const std::regex kLine(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})\.\d{6}Z pid=(\d+) tid=(\d+) )"
        R"((.+) (entry|exit) (\d+)( value=(\d+))?( text=(.*))?$)");
    std::smatch match;
    if (!std::regex_match(line, match, kLine) || match[9] != source) {
        return false;
    }
    tm fields{};
    // tm counts years from 1900 and months from 0.
    fields.tm_year = std::stoi(match[1]) - 1900;
    fields.tm_mon = std::stoi(match[2]) - 1;
    fields.tm_mday = std::stoi(match[3]);
    fields.tm_hour = std::stoi(match[4]);
    fields.tm_min = std::stoi(match[5]);
    fields.tm_sec = std::stoi(match[6]);
    // timegm reads the fields as UTC, which the Z in the record states; mktime would shift them by
    // the local time zone.
    parsed.seconds = timegm(&fields);
    parsed.pid = std::stol(match[7]);
    parsed.tid = std::stol(match[8]);
    parsed.source = match[9];
    parsed.kind = match[10];
    parsed.id = static_cast<unsigned>(std::stoul(match[11]));
    // An optional group that took no part in the match converts to an empty string.
    parsed.value = match[13];
    parsed.text = match[15];
    return true;
}

time_t RealTimeSeconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
}

TEST(TraceRegistration, RefusesNullArguments) {
    uintptr_t handle = 77;
    EXPECT_EQ(CoreTraceRegister(nullptr, "c", &handle), ZULCORE_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(CoreTraceRegister("p", nullptr, &handle), ZULCORE_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(CoreTraceRegister("p", "c", nullptr), ZULCORE_ERR_INVALID_ARGUMENT);
    // The 77 shows that a refused registration does not write to the handle.
    EXPECT_EQ(handle, 77U);
}

TEST(TraceRegistration, HoldsSixtyFourAndReusesFreedSlots) {
    // The table must be empty when this test starts: a registration still held in this process
    // would make one of the 64 calls fail. The loop at the end gives every slot back for the tests
    // that follow.
    std::vector<uintptr_t> handles(64);
    for (auto& handle : handles) {
        ASSERT_EQ(CoreTraceRegister("Tavrine", "Data Transforms", &handle), ZULCORE_OK);
        EXPECT_NE(handle, 0U);
    }
    // A set drops duplicates, so equal sizes mean that all 64 handles differ.
    EXPECT_EQ(std::set<uintptr_t>(handles.begin(), handles.end()).size(), handles.size());
    uintptr_t extra = 0;
    EXPECT_EQ(CoreTraceRegister("Tavrine", "one too many", &extra), ZULCORE_ERR_TABLE_FULL);
    EXPECT_EQ(extra, 0U);

    // With the table full, the freed slot is the only one the next registration can get. The
    // handle must still differ, which the generation above the slot number provides.
    ASSERT_EQ(CoreTraceUnregister(handles[10]), ZULCORE_OK);
    ASSERT_EQ(CoreTraceRegister("Tavrine", "again", &extra), ZULCORE_OK);
    EXPECT_NE(extra, handles[10]) << "a new registration must not revive the old handle";
    EXPECT_EQ(CoreTraceUnregister(handles[10]), ZULCORE_ERR_INVALID_HANDLE);
    // The new handle takes the old one's place so that the loop below releases it too.
    handles[10] = extra;

    for (const auto handle : handles) {
        EXPECT_EQ(CoreTraceUnregister(handle), ZULCORE_OK);
        EXPECT_EQ(CoreTraceUnregister(handle), ZULCORE_ERR_INVALID_HANDLE);
    }
}

TEST(TraceRegistration, UnregisterRefusesHandlesThatNameNothing) {
    // The low eight bits of a handle are the slot, numbered from 1 to 64, and the bits above are
    // the generation. So 0x141 is generation 1 of slot 65, one past the end.
    const uintptr_t handles[] = {
        0,
        1,                          // slot 1, no generation
        (uintptr_t{1} << 8) | 65U,  // past the table
        (uintptr_t{1} << 8),        // slot 0 does not exist
        static_cast<uintptr_t>(0xFFFFFFFFU),
        UINTPTR_MAX,
    };
    for (const auto handle : handles) {
        EXPECT_EQ(CoreTraceUnregister(handle), ZULCORE_ERR_INVALID_HANDLE) << handle;
    }
}

TEST(TraceOff, WritesNothingWhenUnsetEmptyOrUnopenable) {
    TempDir dir;
    ASSERT_TRUE(dir.Valid());
    // The folder "missing" is never created, so opening a file in it fails.
    const std::string unopenable = dir.File("missing/trace.log");
    const std::vector<std::vector<std::pair<std::string, std::string>>> environments = {
        {}, {{"ZULCORE_TRACE", ""}}, {{"ZULCORE_TRACE", unopenable}}};
    for (const auto& environment : environments) {
        const DriverResult result = RunDriver(dir, {"trace", "2", "10"}, environment);
        ASSERT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.values.at("entry-text"), kOk);
        EXPECT_EQ(result.values.at("worker"), kOk);
        // A trace file that cannot be opened must neither fail the calls nor send records or
        // complaints to standard error.
        EXPECT_EQ(result.err, "");
    }
    EXPECT_FALSE(std::filesystem::exists(unopenable));
}

TEST(TraceFile, ManyThreadsWriteOneWholeLinePerRecord) {
    TempDir dir;
    ASSERT_TRUE(dir.Valid());
    const std::string path = dir.File("trace.log");
    const int threads = 8;
    const int records = 1000;
    // CLOCK_REALTIME, as the records use: time() may lag it by a tick.
    const time_t before = RealTimeSeconds();
    const DriverResult result =
        RunDriver(dir, {"trace", std::to_string(threads), std::to_string(records)},
                  {{"ZULCORE_TRACE", path}});
    const time_t after = RealTimeSeconds();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const char* call : {"register", "entry", "exit", "entry-text", "worker", "unregister"}) {
        EXPECT_EQ(result.values.at(call), kOk) << call;
    }

    const std::string contents = ReadFile(path);
    ASSERT_FALSE(contents.empty());
    EXPECT_EQ(contents.back(), '\n');
    const std::vector<std::string> lines = Lines(contents);
    // Three records come from the main thread, then an entry and an exit for each worker record: 3
    // + 2 * 8 * 1000 = 16003.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(3 + 2 * threads * records));

    std::vector<TraceLine> parsed(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Lines torn or mixed by concurrent writers would fail to parse here.
        ASSERT_TRUE(ParseTraceLine(lines[i], "Tavrine/Data Transforms", parsed[i]))
            << "line " << i << ": " << lines[i];
        EXPECT_EQ(parsed[i].pid, result.pid);
        EXPECT_GE(parsed[i].seconds, before);
        EXPECT_LE(parsed[i].seconds, after);
    }
    // The calls the main thread made, in order, with text and value only
    // where they were given.
    EXPECT_EQ(parsed[0].kind, "entry");
    EXPECT_EQ(parsed[0].id, 34U);
    // The driver passed a value of 0 with an empty text, and for the exit a null text; each is
    // left out of the record.
    EXPECT_EQ(parsed[0].value + parsed[0].text, "");
    EXPECT_EQ(parsed[1].kind, "exit");
    EXPECT_EQ(parsed[1].id, 34U);
    EXPECT_EQ(parsed[1].value + parsed[1].text, "");
    EXPECT_EQ(parsed[2].kind, "entry");
    EXPECT_EQ(parsed[2].id, 7U);
    EXPECT_EQ(parsed[2].value, "42");
    EXPECT_EQ(parsed[2].text, "hello world");

    // Every worker record exactly once, each worker on a thread id of its own.
    std::set<std::string> seen;
    // The main thread's three records come first because the driver writes them before it starts
    // the workers.
    std::map<unsigned, std::set<long>> tidsOfWorker;
    for (std::size_t i = 3; i < parsed.size(); ++i) {
        const TraceLine& line = parsed[i];
        // Kind and value together identify a record: "entry 300005" is the fifth entry of worker
        // 3, from 3 * 100000 + 4 + 1. A second insertion of the same key means a doubled record.
        EXPECT_TRUE(seen.insert(line.kind + " " + line.value).second) << lines[i];
        EXPECT_EQ(line.text, line.kind == "entry" ? "worker" : "");
        // Record numbers stay below 100000, so the division gives back the worker, which is also
        // the id it traced under. Values start at 1, so even worker 0 has a value field to read.
        EXPECT_EQ(std::stoul(line.value) / 100000U, line.id);
        tidsOfWorker[line.id].insert(line.tid);
    }
    // Together with the check for doubles, this count shows that no record was lost.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(2 * threads * records));
    ASSERT_EQ(tidsOfWorker.size(), static_cast<std::size_t>(threads));
    std::set<long> tids;
    for (const auto& [worker, workerTids] : tidsOfWorker) {
        EXPECT_EQ(workerTids.size(), 1U) << "worker " << worker;
        tids.insert(*workerTids.begin());
    }
    // Fewer ids than workers would mean that two workers' records carry the same thread id.
    EXPECT_EQ(tids.size(), static_cast<std::size_t>(threads));
    EXPECT_EQ(tids.count(parsed[0].tid), 0U);
}

TEST(TraceFile, AppendsToWhatIsThere) {
    TempDir dir;
    ASSERT_TRUE(dir.Valid());
    const std::string path = dir.File("trace.log");
    { std::ofstream(path) << "earlier line\n"; }
    // The stream above is a temporary, so the earlier line is flushed and the file closed before
    // the driver opens it.
    const DriverResult result = RunDriver(dir, {"trace", "1", "1"}, {{"ZULCORE_TRACE", path}});
    ASSERT_EQ(result.exitCode, 0);
    const std::vector<std::string> lines = Lines(ReadFile(path));
    // The earlier line, three records from the main thread, and one entry and one exit from the
    // single worker.
    ASSERT_EQ(lines.size(), 6U);
    EXPECT_EQ(lines[0], "earlier line");
}

TEST(TraceStderr, WritesRecordsToStandardError) {
    TempDir dir;
    ASSERT_TRUE(dir.Valid());
    // The value "stderr" selects the stream instead of naming a file.
    const DriverResult result = RunDriver(dir, {"trace", "1", "1"}, {{"ZULCORE_TRACE", "stderr"}});
    ASSERT_EQ(result.exitCode, 0);
    const std::vector<std::string> lines = Lines(result.err);
    ASSERT_EQ(lines.size(), 5U);
    TraceLine parsed;
    for (const auto& line : lines) {
        EXPECT_TRUE(ParseTraceLine(line, "Tavrine/Data Transforms", parsed)) << line;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("stderr")));
}

TEST(TraceFile, CutsLongNamesAndTextWithinOneLine) {
    TempDir dir;
    ASSERT_TRUE(dir.Valid());
    const std::string path = dir.File("trace.log");
    const DriverResult result = RunDriver(dir, {"long"}, {{"ZULCORE_TRACE", path}});
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.values.at("entry"), kOk);
    const std::string contents = ReadFile(path);
    const std::vector<std::string> lines = Lines(contents);
    ASSERT_EQ(lines.size(), 1U) << contents;
    // The 512 bytes include the newline, which is kept even though the text is cut.
    EXPECT_EQ(contents.size(), 512U) << "a cut line fills the record buffer exactly";
    // Product and component are each cut to 63 characters. The product begins with "P\n", and its
    // newline becomes '?', which leaves room for 61 of the 98 p's. The text has its newline and
    // carriage return replaced in the same way.
    const std::string expected = " P?" + std::string(61, 'p') + "/" + std::string(63, 'c') +
                                 " entry 255 value=4294967295 text=line?one?tttt";
    EXPECT_NE(lines[0].find(expected), std::string::npos) << lines[0];
    // The cut falls within the run of t's, so the text gives way while names, id and value stay
    // whole.
    EXPECT_EQ(lines[0].back(), 't');
}

TEST(TraceFile, RefusesHandlesThatNameNoRegistration) {
    TempDir dir;
    ASSERT_TRUE(dir.Valid());
    const std::string path = dir.File("trace.log");
    const DriverResult result = RunDriver(dir, {"refused"}, {{"ZULCORE_TRACE", path}});
    ASSERT_EQ(result.exitCode, 0);
    // These cover a zero handle, a made-up one, a slot past the table, a wrong generation, and a
    // handle used after its release, both before and after its slot was taken again.
    for (const char* call : {"entry-zero", "entry-garbage", "exit-slot-past-table", "entry-forged",
                             "entry-unregistered", "entry-stale", "unregister-stale"}) {
        EXPECT_EQ(result.values.at(call), kInvalidHandle) << call;
    }
    for (const char* call :
         {"register-first", "unregister-first", "register-second", "entry-second"}) {
        EXPECT_EQ(result.values.at(call), kOk) << call;
    }
    // Without reuse, the stale handle would be refused merely because its slot was empty, and the
    // generation check would go untested.
    EXPECT_EQ(result.values.at("same-slot"), "1") << "the stale case needs the slot reused";
    const std::vector<std::string> lines = Lines(ReadFile(path));
    // Only the entry through the second handle was accepted, so it alone leaves a record; refused
    // calls write nothing.
    ASSERT_EQ(lines.size(), 1U);
    TraceLine parsed;
    ASSERT_TRUE(ParseTraceLine(lines[0], "Tavrine/second", parsed)) << lines[0];
    EXPECT_EQ(parsed.id, 2U);
}

TEST(TraceOff, RecordIsAcceptedWithoutLookingAtTheHandle) {
    // zulcore reads the variable when it loads, so clearing it here would come too late to turn
    // tracing off.
    if (std::getenv("ZULCORE_TRACE") != nullptr) {
        GTEST_SKIP() << "tracing is on in this process";
    }
    // With tracing on, the driver's "refused" run gets an error for these same two handles, 0 and
    // 0xDEADBEEF.
    EXPECT_EQ(CoreTraceEntry(0xDEADBEEFU, 1, "x", 1), ZULCORE_OK);
    EXPECT_EQ(CoreTraceExit(0, 1, nullptr, 0), ZULCORE_OK);
}

// The C library's rendering, used as the reference. strftime has no field for microseconds, so
// they are appended as six digits.
std::string Gmtime(std::int64_t seconds, std::uint32_t microseconds) {
    const auto value = static_cast<time_t>(seconds);
    tm fields{};
    gmtime_r(&value, &fields);
    char text[40];
    const std::size_t length = strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &fields);
    char fraction[16];
    std::snprintf(fraction, sizeof fraction, ".%06uZ", microseconds);
    return std::string(text, length) + fraction;
}

std::string Format(std::int64_t seconds, std::uint32_t microseconds) {
    char out[zulcore::kTimestampLength];
    zulcore::FormatUtcTimestamp(seconds, microseconds, out);
    // The array is filled to its last byte with no terminating NUL, so the length is given
    // explicitly.
    return std::string(out, sizeof out);
}

TEST(Timestamp, AgreesWithGmtimeOnEveryDayTo2400) {
    // Counting 366 days for every year overshoots the true number, so the loop runs on into late
    // 2400. That takes in 29 February 2400 as well as 2100, 2200 and 2300, which have no leap day.
    const std::int64_t lastDay = (std::int64_t{2400} - 1970) * 366;
    for (std::int64_t day = 0; day < lastDay; ++day) {
        // A different time of day each day, both ends of the day included.
        const std::int64_t secondOfDay = day % 3 == 0   ? 0
                                         : day % 3 == 1 ? 86399
                                                        : day * 7919 % 86400;
        // Day 0 is tested at 00:00:00, day 1 at 23:59:59 and day 2 at second 2 * 7919 = 15838, or
        // 04:23:58; then the pattern starts over with day 3.
        const std::int64_t seconds = day * 86400 + secondOfDay;
        // The fraction changes daily as well: day 2 gets 62 microseconds, and the remainder keeps
        // later days below one million.
        const auto microseconds = static_cast<std::uint32_t>(day * 31 % 1000000);
        ASSERT_EQ(Format(seconds, microseconds), Gmtime(seconds, microseconds)) << seconds;
    }
}

TEST(Timestamp, ClampsOutOfRangeInput) {
    // A negative time becomes the epoch while its microseconds are kept. Too many microseconds
    // stop at 999999 and do not carry into the seconds.
    EXPECT_EQ(Format(-5, 1), "1970-01-01T00:00:00.000001Z");
    EXPECT_EQ(Format(0, 5000000), "1970-01-01T00:00:00.999999Z");
}

}  // namespace
