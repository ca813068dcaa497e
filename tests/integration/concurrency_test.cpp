// SPDX-License-Identifier: MIT
// All 29 functions of the table called from 16 threads at once over the
// real zulcore with tracing on: every result must be the one the same call gives alone, the
// trace file must hold whole lines only, two for each narrow call, and
// out-of-memory reports made at the same moment must come out whole.
#include <zuldt.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/bytes.h"
#include "support/failing_allocation.h"
#include "support/function_table.h"

namespace {

using zuldt_test::Bytes;
using zuldt_test::ExportedFunction;
using zuldt_test::Hex;
using zuldt_test::SourceForm;

// Sizes the per-thread counters and enters the lower bound on trace records at the end of the
// first test.
constexpr std::size_t kThreads = 16;

// One call of a function of the table, with the arguments it is given.
struct Call {
    // Points into the function table instead of copying the entry, so the table must outlive the
    // list of calls.
    const ExportedFunction* function;
    std::vector<unsigned char> source;
    // Zero for the sources of fixed width, the field's byte count for packed, zoned, raw and hex
    // sources, and the function's own good length for decimal texts.
    std::uint32_t length;
    std::int32_t decimalPosition;
};

// What a call gave back: its status and the whole target, including bytes it did not write, so
// that a partial write is compared too.
struct Result {
    DataTransformStatus status = 0;
    std::vector<unsigned char> target;
    bool operator==(const Result& other) const {
        return status == other.status && target == other.target;
    }
};

// Runs one call on a target of its own, so threads share only the read-only source. The target
// starts as EE bytes: one that a failed call leaves alone compares equal from run to run, and a
// stray write inside it shows up as a difference.
Result RunCall(const Call& call) {
    Result result;
    result.target.assign(zuldt_test::TargetBytes(*call.function, call.length), 0xEE);
    result.status = call.function->call(result.target.data(), call.source.data(), call.length,
                                        call.decimalPosition);
    return result;
}

// Inputs for every source form: the edge cases and failures, and
// random fields and texts from a fixed seed.
struct Samples {
    std::vector<std::vector<unsigned char>> bin2;
    std::vector<std::vector<unsigned char>> bin4;
    std::vector<std::vector<unsigned char>> packed;  // also the bytes of the hex and EBCDIC calls
    std::vector<std::vector<unsigned char>> zoned;
    std::vector<std::string> texts;
    std::vector<std::string> fixed6;
    std::vector<std::string> fixed11;
    // A character outside ASCII and an unpaired surrogate, which the
    // converter refuses before any counterpart runs.
    std::vector<std::u16string> wideOnlyTexts;
};

// The generator starts from a constant seed, so each run tests the same samples. All random
// samples draw from this one sequence, so an added or moved draw changes the ones after it.
Samples MakeSamples() {
    Samples samples;
    std::mt19937 random(20240601);
    auto randomBytes = [&](std::size_t count) {
        std::vector<unsigned char> bytes(count);
        for (unsigned char& byte : bytes) {
            byte = static_cast<unsigned char>(random() & 0xFFU);
        }
        return bytes;
    };
    auto randomText = [&](std::size_t count) {
        // Exactly 16 characters before the terminator, matching the modulus below, so the NUL is
        // never picked. A change to the alphabet needs the same change there.
        static const char kAlphabet[] = "0123456789 +-,.x";
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            text += kAlphabet[random() % 16U];
        }
        return text;
    };
    // Big-endian 12, the lowest value -32768, and -2.
    samples.bin2 = {Bytes("00 0C"), Bytes("80 00"), Bytes("FF FE")};
    samples.bin4 = {Bytes("80 00 00 00"), Bytes("7F FF FF FF")};
    // In turn: -12345, a letter nibble A in a digit place, zero with sign F, and a last nibble 3
    // where the sign belongs.
    samples.packed = {Bytes("12 34 5D"), Bytes("12 3A 5D"), Bytes("00 0F"), Bytes("12 34 53")};
    // In turn: -123 with the sign in the last zone, a zone C before the last byte, digits with
    // zone 3, and a zero with the negative zone D.
    samples.zoned = {Bytes("F1 F2 D3"), Bytes("F1 C2 F3"), Bytes("31 32 B3"), Bytes("F0 D0")};
    samples.texts = {"-123,45", "12,5",    "  -  12,5  ", "1 2", "",
                     "-0",      "9999999", "1,2,3",       "+7",  "0,00"};
    // "32768" is one more than two signed bytes hold. It has five characters, so Padded adds one
    // NUL.
    samples.fixed6 = {"-00012", "   123", "32768", "12345x"};
    // The two ends of the signed 32-bit range, then one past the upper end, then a short text with
    // a letter in it.
    samples.fixed11 = {"-2147483648", "02147483647", "2147483648", "12x"};
    for (int i = 0; i < 4; ++i) {
        samples.bin2.push_back(randomBytes(2));
        samples.bin4.push_back(randomBytes(4));
        // One to six bytes, never an empty field; the texts below have zero to eight characters
        // and may be empty.
        samples.packed.push_back(randomBytes(1 + random() % 6U));
        samples.zoned.push_back(randomBytes(1 + random() % 6U));
        samples.texts.push_back(randomText(random() % 9U));
        samples.fixed6.push_back(randomText(6));
        samples.fixed11.push_back(randomText(11));
    }
    // The surrogate is written as a hex escape because a universal character name may not denote
    // one.
    samples.wideOnlyTexts = {u"12\u00e9", u"1\xd800"};
    return samples;
}

// Hex text of both cases for a field's bytes.
std::string HexTextOf(const std::vector<unsigned char>& bytes) {
    std::string text;
    for (const unsigned char byte : bytes) {
        // The high nibble is written in upper case and the low one in lower case, so byte AB gives
        // "Ab" and one text can hold both.
        text += "0123456789ABCDEF"[byte >> 4U];
        text += "0123456789abcdef"[byte & 0xFU];
    }
    return text;
}

// A fixed-width text shorter than its field ends with NULs.
std::string Padded(const std::string& text, std::size_t width) {
    // The min keeps the unsigned subtraction from wrapping when the text is longer than the width;
    // such a text comes back unchanged. "12x" at width 11 gets eight NULs.
    return text + std::string(width - std::min(width, text.size()), '\0');
}

// The decimal positions each sample is tried with. A function that takes none still gets one
// entry, since an empty list would drop all its calls.
std::vector<std::int32_t> DecimalPositionsFor(const ExportedFunction& function) {
    if (!function.takesDecimalPosition) {
        return {0};
    }
    switch (function.source) {
        case SourceForm::Packed:
            return {0, 2};
        case SourceForm::Zoned:
            return {0, 1};
        default:
            return {0, 1, 2};
    }
}

// Every function of the table over the samples of its source form.
std::vector<Call> MakeCalls() {
    const Samples samples = MakeSamples();
    std::vector<Call> calls;
    for (const ExportedFunction& f : zuldt_test::ExportedFunctions()) {
        // Adds one call for each decimal position, so a packed field for a function that takes a
        // position becomes two calls, at 0 and 2.
        auto add = [&](const std::vector<unsigned char>& source, std::size_t length) {
            for (const std::int32_t decimalPosition : DecimalPositionsFor(f)) {
                calls.push_back({&f, source, static_cast<std::uint32_t>(length), decimalPosition});
            }
        };
        switch (f.source) {
            case SourceForm::Bin2:
                for (const auto& field : samples.bin2) {
                    add(field, 0);
                }
                break;
            case SourceForm::Bin4:
                for (const auto& field : samples.bin4) {
                    add(field, 0);
                }
                break;
            case SourceForm::Bytes:
            case SourceForm::Packed:
                for (const auto& field : samples.packed) {
                    add(field, field.size());
                }
                break;
            case SourceForm::Zoned:
                for (const auto& field : samples.zoned) {
                    add(field, field.size());
                }
                break;
            case SourceForm::HexText:
                for (const auto& field : samples.packed) {
                    // The length counts the bytes the text stands for, not its digits: a
                    // three-byte field gives six digits and length 3.
                    add(zuldt_test::SourceBytes(f, HexTextOf(field)), field.size());
                }
                break;
            case SourceForm::Text6:
                for (const std::string& text : samples.fixed6) {
                    add(zuldt_test::SourceBytes(f, Padded(text, 6)), 0);
                }
                break;
            case SourceForm::Text11:
                for (const std::string& text : samples.fixed11) {
                    add(zuldt_test::SourceBytes(f, Padded(text, 11)), 0);
                }
                break;
            case SourceForm::DecimalText:
                for (const std::string& text : samples.texts) {
                    add(zuldt_test::SourceBytes(f, text), f.good.length);
                }
                // These texts are UTF-16 already and would not fit the narrow strings SourceBytes
                // is given here, so only the functions with wide input get them.
                if (f.kind == zuldt_test::Kind::WideInput) {
                    for (const std::u16string& text : samples.wideOnlyTexts) {
                        add(zuldt_test::WideSourceBytes(text, true), f.good.length);
                    }
                }
                break;
        }
    }
    return calls;
}

// A converter's refusal comes before the counterpart, so it leaves no
// records; the counterparts' own statuses are small numbers.
bool LeavesRecords(DataTransformStatus status) { return (status & 0xFFFF0000U) != 0x5A430000U; }

// The lines of a file from `offset` on, and whether each ended with a newline.
std::vector<std::string> LinesOf(const std::string& path, std::streamoff offset, bool* whole) {
    // Opened at its end, so that tellg gives the size. A file that cannot be opened counts as
    // empty.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : 0;
    // An offset past the end is clamped to no content; a negative difference would become a huge
    // unsigned size.
    std::string content(static_cast<std::size_t>(std::max<std::streamoff>(size - offset, 0)), '\0');
    file.seekg(offset);
    file.read(&content[0], static_cast<std::streamsize>(content.size()));
    std::vector<std::string> lines;
    *whole = content.empty() || content.back() == '\n';
    std::size_t start = 0;
    // Splits at newlines without making an empty last line: "a\n" gives one line, and "a\nb" gives
    // two with the whole flag false.
    while (start < content.size()) {
        const std::size_t end = content.find('\n', start);
        // Without a further newline, end is npos, and substr cuts the oversized count to what is
        // left.
        lines.push_back(content.substr(start, end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

std::streamoff SizeOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    return file ? static_cast<std::streamoff>(file.tellg()) : 0;
}

// Turns an unset variable into empty text, because a std::string must not be built from a null
// pointer. Both tests then stop on the empty path.
const char* Setting(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? "" : value;
}

// A single-threaded pass first records the result of each call and counts the trace records it
// should leave. The threads then repeat the same calls and compare, and the trace file must
// account for both phases. The file therefore has to be emptied before the first call.
TEST(ConcurrentCalls, SixteenThreadsGetTheSingleThreadedResultsAndWholeTraceLines) {
    const std::string tracePath = Setting("ZULCORE_TRACE");
    ASSERT_FALSE(tracePath.empty()) << "this program runs with ZULCORE_TRACE naming a file";
    // The core appends to the file; what earlier runs left is dropped, so
    // that the file does not grow from run to run. Only this process's
    // lines are counted.
    std::ofstream(tracePath, std::ios::trunc).close();
    const std::streamoff start = 0;

    const std::vector<Call> calls = MakeCalls();
    std::map<int, long> expectedCalls;  // entry identifier to number of narrow calls
    std::vector<Result> expected;
    std::set<std::string> functions;
    // Fills the expected results in the order of the calls, so one index serves both lists. The
    // threads only read them later.
    for (const Call& call : calls) {
        expected.push_back(RunCall(call));
        functions.insert(call.function->name);
        // Status 0x5A430002 is a converter refusal and adds no record, while 4014 for a null
        // pointer is the counterpart's own and does.
        if (LeavesRecords(expected.back().status)) {
            ++expectedCalls[call.function->entryId];
        }
    }
    ASSERT_EQ(functions.size(), zuldt_test::ExportedFunctions().size())
        << "every exported function is called";

    std::atomic<bool> go{false};
    std::atomic<long> mismatches{0};
    std::mutex firstMismatchLock;
    std::string firstMismatch;
    // Sized before any thread starts, and each thread writes only its own element, so no lock is
    // needed. The totals are read after the joins.
    std::vector<std::map<int, long>> callsPerThread(kThreads);
    std::vector<long> roundsPerThread(kThreads, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < kThreads; ++t) {
        // The index is captured by value because the loop goes on changing it while the threads
        // run.
        threads.emplace_back([&, t] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            // The time is looked at only between rounds, so a round once begun always covers every
            // call.
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1100);
            // Spreads the starting points, so that different functions overlap: thread 3 starts at
            // call 21, wrapped to the length of the list.
            std::size_t i = t * 7U % calls.size();
            while (std::chrono::steady_clock::now() < end) {
                for (std::size_t n = 0; n < calls.size(); ++n, i = (i + 1) % calls.size()) {
                    const Result result = RunCall(calls[i]);
                    // Goes by the status just received, not the expected one, so the record count
                    // follows what really happened even on a mismatch.
                    if (LeavesRecords(result.status)) {
                        ++callsPerThread[t][calls[i].function->entryId];
                    }
                    if (!(result == expected[i])) {
                        ++mismatches;
                        // Guards only the message text; the mismatch counter is atomic. Later
                        // mismatches are counted but not described.
                        const std::lock_guard<std::mutex> guard(firstMismatchLock);
                        if (firstMismatch.empty()) {
                            firstMismatch = std::string(calls[i].function->name) + ": " +
                                            std::to_string(result.status) + " " +
                                            Hex(result.target) + " instead of " +
                                            std::to_string(expected[i].status) + " " +
                                            Hex(expected[i].target);
                        }
                    }
                }
                ++roundsPerThread[t];
            }
        });
    }
    go.store(true);
    // Joining comes before any check, since the per-thread counters are plain values and the trace
    // must be complete.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches.load(), 0) << firstMismatch;
    for (std::size_t t = 0; t < kThreads; ++t) {
        EXPECT_GE(roundsPerThread[t], 1) << "thread " << t << " called every function";
        for (const auto& [id, count] : callsPerThread[t]) {
            expectedCalls[id] += count;
        }
    }

    // Whole lines only, each of the record's form; two per narrow call.
    bool whole = false;
    const std::vector<std::string> lines = LinesOf(tracePath, start, &whole);
    EXPECT_TRUE(whole) << "the trace file ends with a whole line";
    // The groups are the process number, entry or exit, and the identifier. The whole line must
    // match, so two records run together or one cut short count as malformed.
    const std::regex record(
        R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d+Z pid=(\d+) tid=\d+ Tavrine/Data Transforms (entry|exit) (\d+))");
    const std::string pid = std::to_string(getpid());
    std::map<int, long> entries;
    std::map<int, long> exits;
    long malformed = 0;
    for (const std::string& line : lines) {
        std::smatch match;
        if (!std::regex_match(line, match, record)) {
            // Describes the first three bad lines only; the total is checked below.
            if (++malformed < 4) {
                ADD_FAILURE() << "not a whole trace line: " << line;
            }
            continue;
        }
        // Lines of other processes are left out of the counts, though they too had to be well
        // formed.
        if (match[1] != pid) {
            continue;
        }
        (match[2] == "entry" ? entries : exits)[std::stoi(match[3])]++;
    }
    EXPECT_EQ(malformed, 0);
    for (const auto& [id, count] : expectedCalls) {
        // Indexing the map yields zero for an identifier with no records, so a missing one fails
        // here as a wrong count.
        EXPECT_EQ(entries[id], count) << "entry records " << id;
        // An exit record carries the entry identifier plus one, such as 34 and 35.
        EXPECT_EQ(exits[id + 1], count) << "exit records " << id + 1;
    }
    long records = 0;
    for (const auto& [id, count] : entries) {
        records += count;
        EXPECT_EQ(id % 2, 0) << "entry identifiers are even";
        EXPECT_EQ(expectedCalls.count(id), 1U) << "no records of identifier " << id;
    }
    // Counts entry records alone, from the single-threaded pass and all threads together.
    EXPECT_GT(records, static_cast<long>(calls.size() * kThreads));
}

// Each thread makes its own allocation fail, so that all of them report at
// once.
TEST(OutOfMemoryReports, FromSeveralThreadsAtOnceComeOutWholeOneAfterAnother) {
    const std::string logPath = Setting("ZULCORE_LOG");
    ASSERT_FALSE(logPath.empty()) << "this program runs with ZULCORE_LOG naming a file";
    // This file is not emptied, so its present size marks where the reports of this test begin.
    const std::streamoff start = SizeOf(logPath);
    // Every function whose first scratch is the UTF-16 layer's, each in a
    // thread of its own.
    std::vector<const ExportedFunction*> reporters;
    for (const ExportedFunction& f : zuldt_test::ExportedFunctions()) {
        // The emptiness check must come first, because front() on an empty list is undefined.
        if (!f.scratch.empty() && f.scratch.front().owner == zuldt_test::ScratchOwner::Wide) {
            reporters.push_back(&f);
        }
    }
    const int kReporters = static_cast<int>(reporters.size());
    ASSERT_GE(kReporters, 2);
    constexpr int kRounds = 25;

    std::atomic<int> ready{0};
    std::atomic<int> wrongStatuses{0};
    std::vector<std::thread> threads;
    for (const ExportedFunction* f : reporters) {
        threads.emplace_back([&, f] {
            // Both buffers are made before a failure is armed, so the test's own allocations lie
            // outside the armed stretch.
            const std::vector<unsigned char> source = zuldt_test::SourceBytes(*f, f->good.source);
            std::vector<unsigned char> target(zuldt_test::TargetBytes(*f, f->good.length));
            // Each thread announces itself and waits for the rest, so that the last arrival
            // releases them all together.
            ++ready;
            while (ready.load() < kReporters) {
                std::this_thread::yield();
            }
            for (int round = 0; round < kRounds; ++round) {
                zuldt_test::FailOneScratchAllocationOnThisThread(0);
                const DataTransformStatus status =
                    f->call(target.data(), source.data(), f->good.length, f->good.decimalPosition);
                wrongStatuses += status == DT_ERR_NO_MEMORY ? 0 : 1;
                // Disarmed after every call, so that nothing armed carries over into the next
                // round.
                zuldt_test::DisarmScratchFailureOnThisThread();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrongStatuses.load(), 0);

    bool whole = false;
    const std::vector<std::string> lines = LinesOf(logPath, start, &whole);
    EXPECT_TRUE(whole) << "the report file ends with a whole line";
    // The groups are the process and thread numbers. Message 8 is the value of DT_ERR_NO_MEMORY,
    // and detail text after it is optional.
    const std::regex report(
        R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d+Z pid=(\d+) tid=(\d+) Data Transforms message 8(: [^\n]*)?)");
    const std::string pid = std::to_string(getpid());
    int mine = 0;
    std::set<std::string> reportingThreads;
    for (const std::string& line : lines) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, report)) << "not a whole report: " << line;
        if (match[1] == pid) {
            ++mine;
            reportingThreads.insert(match[2]);
        }
    }
    // Every failed call leaves exactly one report: ten reporters would make 250.
    EXPECT_EQ(mine, kReporters * kRounds);
    // The threads are all alive together at the starting wait, so their thread numbers differ and
    // each must appear.
    EXPECT_EQ(reportingThreads.size(), static_cast<std::size_t>(kReporters));
}

}  // namespace
