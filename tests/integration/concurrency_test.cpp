// All 29 functions called from 16 threads at once over the real zulcore with
// tracing on: every result must be the one the same call gives alone, the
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
#include <functional>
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

namespace {

using zuldt_test::Bytes;
using zuldt_test::Hex;

constexpr std::size_t kThreads = 16;
constexpr int kNoRecords = -1;

// One call: what it writes into a target of `targetSize` bytes, and the
// entry identifier of the records it leaves (those of the narrow function
// that runs).
struct Call {
    std::string name;
    std::size_t targetSize;
    int entryId;
    std::function<DataTransformStatus(unsigned char*)> run;
};

struct Result {
    DataTransformStatus status = 0;
    std::vector<unsigned char> target;
    bool operator==(const Result& other) const {
        return status == other.status && target == other.target;
    }
};

Result RunCall(const Call& call) {
    Result result;
    result.target.assign(call.targetSize, 0xEE);
    result.status = call.run(result.target.data());
    return result;
}

std::u16string Utf16(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

// Inputs for every function: the design's edge cases and failures, and
// random fields and texts from a fixed seed.
std::vector<Call> MakeCalls() {
    std::vector<Call> calls;
    std::mt19937 random(20240601);
    auto randomBytes = [&](std::size_t count) {
        std::vector<unsigned char> bytes(count);
        for (unsigned char& byte : bytes) {
            byte = static_cast<unsigned char>(random() & 0xFFU);
        }
        return bytes;
    };
    auto randomText = [&](std::size_t count) {
        static const char kAlphabet[] = "0123456789 +-,.x";
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            text += kAlphabet[random() % 16U];
        }
        return text;
    };

    std::vector<std::vector<unsigned char>> bin2 = {Bytes("00 0C"), Bytes("80 00"), Bytes("FF FE")};
    std::vector<std::vector<unsigned char>> bin4 = {Bytes("80 00 00 00"), Bytes("7F FF FF FF")};
    std::vector<std::vector<unsigned char>> packed = {Bytes("12 34 5D"), Bytes("12 3A 5D"),
                                                      Bytes("00 0F"), Bytes("12 34 53")};
    std::vector<std::vector<unsigned char>> zoned = {Bytes("F1 F2 D3"), Bytes("F1 C2 F3"),
                                                     Bytes("31 32 B3"), Bytes("F0 D0")};
    std::vector<std::string> texts = {"-123,45", "12,5",    "  -  12,5  ", "1 2", "",
                                      "-0",      "9999999", "1,2,3",       "+7",  "0,00"};
    std::vector<std::string> fixed6 = {"-00012", "   123", "32768", "12345x"};
    std::vector<std::string> fixed11 = {"-2147483648", "02147483647", "2147483648", "12x"};
    for (int i = 0; i < 4; ++i) {
        bin2.push_back(randomBytes(2));
        bin4.push_back(randomBytes(4));
        packed.push_back(randomBytes(1 + random() % 6U));
        zoned.push_back(randomBytes(1 + random() % 6U));
        texts.push_back(randomText(random() % 9U));
        fixed6.push_back(randomText(6));
        fixed11.push_back(randomText(11));
    }

    for (const auto& f : bin2) {
        calls.push_back(
            {"Bin2ToBin2", 2, 34, [f](unsigned char* t) { return zulDT_Bin2ToBin2(t, f.data()); }});
        calls.push_back({"Bin2ToASCII6", 6, 0, [f](unsigned char* t) {
                             return zulDT_Bin2ToASCII6(reinterpret_cast<char*>(t), f.data());
                         }});
        calls.push_back({"Bin2ToWide6", 12, 0, [f](unsigned char* t) {
                             return zulDT_Bin2ToWide6(reinterpret_cast<DataTransformWideChar*>(t),
                                                      f.data());
                         }});
    }
    for (const auto& f : bin4) {
        calls.push_back(
            {"Bin4ToBin4", 4, 36, [f](unsigned char* t) { return zulDT_Bin4ToBin4(t, f.data()); }});
        calls.push_back({"Bin4ToASCII11", 11, 2, [f](unsigned char* t) {
                             return zulDT_Bin4ToASCII11(reinterpret_cast<char*>(t), f.data());
                         }});
        calls.push_back({"Bin4ToWide11", 22, 2, [f](unsigned char* t) {
                             return zulDT_Bin4ToWide11(reinterpret_cast<DataTransformWideChar*>(t),
                                                       f.data());
                         }});
    }
    for (const std::string& s : fixed6) {
        const std::u16string w = Utf16(s);
        calls.push_back({"ASCII6ToBin2", 2, 4,
                         [s](unsigned char* t) { return zulDT_ASCII6ToBin2(t, s.c_str()); }});
        calls.push_back({"Wide6ToBin2", 2, 4,
                         [w](unsigned char* t) { return zulDT_Wide6ToBin2(t, w.c_str()); }});
    }
    for (const std::string& s : fixed11) {
        const std::string padded = s + std::string(11 - std::min<std::size_t>(11, s.size()), '\0');
        const std::u16string w = Utf16(padded);
        calls.push_back({"ASCII11ToBin4", 4, 6,
                         [s](unsigned char* t) { return zulDT_ASCII11ToBin4(t, s.c_str()); }});
        calls.push_back({"Wide11ToBin4", 4, 6,
                         [w](unsigned char* t) { return zulDT_Wide11ToBin4(t, w.data()); }});
    }
    for (const auto& f : packed) {
        const auto length = static_cast<std::uint32_t>(f.size());
        const std::string hex = [&] {
            std::string text;
            for (const unsigned char byte : f) {
                text += "0123456789ABCDEF"[byte >> 4U];
                text += "0123456789abcdef"[byte & 0xFU];
            }
            return text;
        }();
        const std::u16string wideHex = Utf16(hex);
        calls.push_back({"HexToASCII", 2 * f.size(), 8, [f, length](unsigned char* t) {
                             return zulDT_HexToASCII(reinterpret_cast<char*>(t), f.data(), length);
                         }});
        calls.push_back({"HexToWide", 4 * f.size(), 8, [f, length](unsigned char* t) {
                             return zulDT_HexToWide(reinterpret_cast<DataTransformWideChar*>(t),
                                                    f.data(), length);
                         }});
        calls.push_back({"ASCIIToHex", f.size(), 10, [hex, length](unsigned char* t) {
                             return zulDT_ASCIIToHex(t, hex.c_str(), length);
                         }});
        calls.push_back({"WideToHex", f.size(), 10, [wideHex, length](unsigned char* t) {
                             return zulDT_WideToHex(t, wideHex.c_str(), length);
                         }});
        calls.push_back({"EBCDICToEBCDIC", f.size(), 32, [f, length](unsigned char* t) {
                             return zulDT_EBCDICToEBCDIC(t, f.data(), length);
                         }});
        calls.push_back({"PackedToPacked", f.size(), 12, [f, length](unsigned char* t) {
                             return zulDT_PackedToPacked(t, f.data(), length);
                         }});
        calls.push_back({"ASCIIPackedToPacked", f.size(), 14, [f, length](unsigned char* t) {
                             return zulDT_ASCIIPackedToPacked(t, f.data(), length);
                         }});
        calls.push_back({"PackedToASCIIPacked", f.size(), 16, [f, length](unsigned char* t) {
                             return zulDT_PackedToASCIIPacked(t, f.data(), length);
                         }});
        for (const std::int32_t dp : {0, 2}) {
            calls.push_back(
                {"PackedToASCII", 2 * f.size() + 1, 18, [f, length, dp](unsigned char* t) {
                     return zulDT_PackedToASCII(reinterpret_cast<char*>(t), f.data(), length, dp);
                 }});
            calls.push_back(
                {"PackedToWide", 4 * f.size() + 2, 18, [f, length, dp](unsigned char* t) {
                     return zulDT_PackedToWide(reinterpret_cast<DataTransformWideChar*>(t),
                                               f.data(), length, dp);
                 }});
        }
    }
    for (const auto& f : zoned) {
        const auto length = static_cast<std::uint32_t>(f.size());
        calls.push_back({"ZonedToZoned", f.size(), 22, [f, length](unsigned char* t) {
                             return zulDT_ZonedToZoned(t, f.data(), length);
                         }});
        calls.push_back({"ZonedToASCIIZoned", f.size(), 24, [f, length](unsigned char* t) {
                             return zulDT_ZonedToASCIIZoned(t, f.data(), length);
                         }});
        calls.push_back({"ASCIIZonedToZoned", f.size(), 26, [f, length](unsigned char* t) {
                             return zulDT_ASCIIZonedToZoned(t, f.data(), length);
                         }});
        for (const std::int32_t dp : {0, 1}) {
            calls.push_back({"ZonedToASCII", f.size() + 2, 28, [f, length, dp](unsigned char* t) {
                                 return zulDT_ZonedToASCII(reinterpret_cast<char*>(t), f.data(),
                                                           length, dp);
                             }});
            calls.push_back(
                {"ZonedToWide", 2 * f.size() + 4, 28, [f, length, dp](unsigned char* t) {
                     return zulDT_ZonedToWide(reinterpret_cast<DataTransformWideChar*>(t), f.data(),
                                              length, dp);
                 }});
        }
    }
    // Texts with a character outside ASCII and an unpaired surrogate, which
    // the converter refuses before any counterpart runs.
    std::vector<std::u16string> wideTexts;
    for (const std::string& s : texts) {
        wideTexts.push_back(Utf16(s));
    }
    wideTexts.push_back(u"12\u00e9");
    wideTexts.push_back(u"1\xd800");
    for (const std::string& s : texts) {
        for (const std::int32_t dp : {0, 1, 2}) {
            calls.push_back({"ASCIIToPacked", 4, 20, [s, dp](unsigned char* t) {
                                 return zulDT_ASCIIToPacked(t, s.c_str(), 4, dp);
                             }});
            calls.push_back({"ASCIIToZoned", 6, 30, [s, dp](unsigned char* t) {
                                 return zulDT_ASCIIToZoned(t, s.c_str(), 6, dp);
                             }});
        }
    }
    for (const std::u16string& w : wideTexts) {
        for (const std::int32_t dp : {0, 2}) {
            calls.push_back({"WideToPacked", 4, 20, [w, dp](unsigned char* t) {
                                 return zulDT_WideToPacked(t, w.c_str(), 4, dp);
                             }});
            calls.push_back({"WideToZoned", 6, 30, [w, dp](unsigned char* t) {
                                 return zulDT_WideToZoned(t, w.c_str(), 6, dp);
                             }});
        }
    }
    return calls;
}

// A converter's refusal comes before the counterpart, so it leaves no
// records; the counterparts' own statuses are small numbers.
bool LeavesRecords(const Call& call, DataTransformStatus status) {
    return call.entryId != kNoRecords && (status & 0xFFFF0000U) != 0x5A430000U;
}

// The lines of a file from `offset` on, and whether each ended with a newline.
std::vector<std::string> LinesOf(const std::string& path, std::streamoff offset, bool* whole) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : 0;
    std::string content(static_cast<std::size_t>(std::max<std::streamoff>(size - offset, 0)), '\0');
    file.seekg(offset);
    file.read(&content[0], static_cast<std::streamsize>(content.size()));
    std::vector<std::string> lines;
    *whole = content.empty() || content.back() == '\n';
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t end = content.find('\n', start);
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

const char* Setting(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? "" : value;
}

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
    for (const Call& call : calls) {
        expected.push_back(RunCall(call));
        functions.insert(call.name);
        if (LeavesRecords(call, expected.back().status)) {
            ++expectedCalls[call.entryId];
        }
    }
    ASSERT_EQ(functions.size(), 29U) << "every exported function is called";

    std::atomic<bool> go{false};
    std::atomic<long> mismatches{0};
    std::mutex firstMismatchLock;
    std::string firstMismatch;
    std::vector<std::map<int, long>> callsPerThread(kThreads);
    std::vector<long> roundsPerThread(kThreads, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1100);
            std::size_t i = t * 7U % calls.size();
            while (std::chrono::steady_clock::now() < end) {
                for (std::size_t n = 0; n < calls.size(); ++n, i = (i + 1) % calls.size()) {
                    const Result result = RunCall(calls[i]);
                    if (LeavesRecords(calls[i], result.status)) {
                        ++callsPerThread[t][calls[i].entryId];
                    }
                    if (!(result == expected[i])) {
                        ++mismatches;
                        const std::lock_guard<std::mutex> guard(firstMismatchLock);
                        if (firstMismatch.empty()) {
                            firstMismatch = calls[i].name + ": " + std::to_string(result.status) +
                                            " " + Hex(result.target) + " instead of " +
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
    const std::regex record(
        R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d+Z pid=(\d+) tid=\d+ Tavrine/Data Transforms (entry|exit) (\d+))");
    const std::string pid = std::to_string(getpid());
    std::map<int, long> entries;
    std::map<int, long> exits;
    long malformed = 0;
    for (const std::string& line : lines) {
        std::smatch match;
        if (!std::regex_match(line, match, record)) {
            if (++malformed < 4) {
                ADD_FAILURE() << "not a whole trace line: " << line;
            }
            continue;
        }
        if (match[1] != pid) {
            continue;
        }
        (match[2] == "entry" ? entries : exits)[std::stoi(match[3])]++;
    }
    EXPECT_EQ(malformed, 0);
    for (const auto& [id, count] : expectedCalls) {
        EXPECT_EQ(entries[id], count) << "entry records " << id;
        EXPECT_EQ(exits[id + 1], count) << "exit records " << id + 1;
    }
    long records = 0;
    for (const auto& [id, count] : entries) {
        records += count;
        EXPECT_EQ(id % 2, 0) << "entry identifiers are even";
        EXPECT_EQ(expectedCalls.count(id), 1U) << "no records of identifier " << id;
    }
    EXPECT_GT(records, static_cast<long>(calls.size() * kThreads));
}

// Each thread makes its own allocation fail, so that all of them report at
// once.
TEST(OutOfMemoryReports, FromSeveralThreadsAtOnceComeOutWholeOneAfterAnother) {
    const std::string logPath = Setting("ZULCORE_LOG");
    ASSERT_FALSE(logPath.empty()) << "this program runs with ZULCORE_LOG naming a file";
    const std::streamoff start = SizeOf(logPath);
    constexpr int kReporters = 8;
    constexpr int kRounds = 25;

    std::atomic<int> ready{0};
    std::atomic<int> wrongStatuses{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kReporters; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            while (ready.load() < kReporters) {
                std::this_thread::yield();
            }
            for (int round = 0; round < kRounds; ++round) {
                zuldt_test::FailOneScratchAllocationOnThisThread(0);
                DataTransformStatus status;
                if (t % 2 == 0) {
                    unsigned char target[2] = {0xEE, 0xEE};
                    status = zulDT_Wide6ToBin2(target, u"-00012");
                } else {
                    const unsigned char field[2] = {0xFF, 0xFE};
                    DataTransformWideChar target[6];
                    status = zulDT_Bin2ToWide6(target, field);
                }
                wrongStatuses += status == DT_ERR_NO_MEMORY ? 0 : 1;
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
    EXPECT_EQ(mine, kReporters * kRounds);
    EXPECT_EQ(reportingThreads.size(), static_cast<std::size_t>(kReporters));
}

}  // namespace
