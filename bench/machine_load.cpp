// SPDX-License-Identifier: MIT
#include "machine_load.h"

#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <utility>
#include <vector>

namespace zuldt_bench {

namespace {

// Records how busy the machine was around each benchmark group, from the kernel's counters under
// /proc. A probe samples when it is built and again when it is destroyed, then adds the difference
// to the newest log entry or opens a new one. After the runs the log is rendered as JSON and
// spliced into the benchmark's output file, which must be complete by then. One mutex guards the
// log; another, inside the sampler, guards the running average of the process's own load.
struct GroupLog {
    std::string group;
    int threads = 1;
    MachineSample before;
    MachineSample after;
    double seconds = 0;
    std::uint64_t machineBusyTicks = 0;
    std::uint64_t processTicks = 0;
};

std::mutex g_mutex;
// Callers hold `g_mutex` for as long as they use the reference, since a push may move the entries.
std::vector<GroupLog>& Groups() {
    static std::vector<GroupLog> groups;
    return groups;
}

// The whole of a file, empty when it cannot be read.
std::string ReadWholeFile(const char* path) {
    std::string text;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return text;
    }
    char block[4096];
    std::size_t read = 0;
    // Reads to the end instead of asking for the size first, because files under /proc report a
    // size of zero.
    while ((read = std::fread(block, 1, sizeof block, file)) > 0) {
        text.append(block, read);
    }
    static_cast<void>(std::fclose(file));
    return text;
}

bool ReadLoadAverage(MachineSample& sample) {
    std::FILE* file = std::fopen("/proc/loadavg", "r");
    if (file == nullptr) {
        return false;
    }
    int total = 0;
    // The fourth column is a pair such as 2/345, running over total; the total is read only so
    // that a full match counts 5.
    const int read = std::fscanf(file, "%lf %lf %lf %d/%d", &sample.load1, &sample.load5,
                                 &sample.load15, &sample.runnable, &total);
    static_cast<void>(std::fclose(file));
    return read == 5;
}

// The first line of /proc/stat: user nice system idle iowait irq softirq
// steal; idle and iowait are not busy.
bool ReadMachineBusy(MachineSample& sample) {
    std::FILE* file = std::fopen("/proc/stat", "r");
    if (file == nullptr) {
        return false;
    }
    // Zeroed so that the sum below is defined even when fewer columns match.
    unsigned long long t[8] = {};
    const int read = std::fscanf(file, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &t[0], &t[1],
                                 &t[2], &t[3], &t[4], &t[5], &t[6], &t[7]);
    static_cast<void>(std::fclose(file));
    sample.machineBusyTicks = t[0] + t[1] + t[2] + t[5] + t[6] + t[7];
    return read == 8;
}

// utime and stime, the 14th and 15th fields, counted after the command
// name, which may hold blanks and parentheses of its own.
bool ReadProcessTicks(MachineSample& sample) {
    const std::string text = ReadWholeFile("/proc/self/stat");
    // The last parenthesis ends the name, even for a name like "a) b".
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return false;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string skipped;
    // The stream starts at field 3, just past the parenthesis and its blank, so eleven fields are
    // skipped to reach the 14th.
    for (int field = 3; field < 14; ++field) {
        fields >> skipped;
    }
    unsigned long long user = 0;
    unsigned long long system = 0;
    fields >> user >> system;
    sample.processTicks = user + system;
    return !fields.fail();
}

void AppendSample(std::ostringstream& out, const MachineSample& s) {
    out << "{\"load1\": " << s.load1 << ", \"load5\": " << s.load5 << ", \"load15\": " << s.load15
        << ", \"runnable\": " << s.runnable << ", \"own_load1\": " << s.ownLoad1 << "}";
}

int AllowedCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // 0 in the report means that the affinity could not be read.
    if (sched_getaffinity(0, sizeof set, &set) != 0) {
        return 0;
    }
    return CPU_COUNT(&set);
}

}  // namespace

MachineSample SampleMachine() {
    static std::mutex mutex;
    static bool started = false;
    static double lastSeconds = 0;
    static std::uint64_t lastTicks = 0;
    static double ownLoad1 = 0;

    MachineSample sample;
    sample.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // Stops at the first reader that fails.
    sample.valid = ReadLoadAverage(sample) && ReadMachineBusy(sample) && ReadProcessTicks(sample);
    const std::lock_guard<std::mutex> lock(mutex);
    if (sample.valid) {
        if (!started) {
            // Everything the process did before its first sample (loading,
            // the pools) counts from the start of the first minute.
            started = true;
            lastSeconds = sample.seconds;
        } else if (sample.seconds > lastSeconds) {
            const double elapsed = sample.seconds - lastSeconds;
            // 200 ticks in one second, at 100 ticks a second, are 2 CPUs.
            const double cpus = static_cast<double>(sample.processTicks - lastTicks) /
                                (elapsed * static_cast<double>(sysconf(_SC_CLK_TCK)));
            // Weighting by the real time between samples allows for uneven gaps: 2 CPUs held for
            // 60 seconds raise the average from 0 to about 1.26.
            const double decay = std::exp(-elapsed / 60.0);
            ownLoad1 = ownLoad1 * decay + cpus * (1.0 - decay);
            lastSeconds = sample.seconds;
        }
        lastTicks = sample.processTicks;
    }
    // An invalid sample still carries the last known average.
    sample.ownLoad1 = ownLoad1;
    return sample;
}

LoadProbe::LoadProbe(const benchmark::State& state, std::string group)
    : active_(state.thread_index() == 0), group_(std::move(group)), threads_(state.threads()) {
    // The counters cover the whole process, so one thread's samples stand for all of them and a
    // run is counted once.
    if (active_) {
        start_ = SampleMachine();
    }
}

LoadProbe::~LoadProbe() {
    if (!active_ || !start_.valid) {
        return;
    }
    // Taken before `g_mutex` is locked, so waiting for the log is not measured and the two locks
    // never nest.
    const MachineSample end = SampleMachine();
    if (!end.valid) {
        return;
    }
    const std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<GroupLog>& groups = Groups();
    // Only the newest entry is compared, so runs of a group must follow each other to be merged:
    // groups A, B, A give three entries.
    if (groups.empty() || groups.back().group != group_ || groups.back().threads != threads_) {
        GroupLog log;
        log.group = group_;
        log.threads = threads_;
        log.before = start_;
        groups.push_back(log);
    }
    GroupLog& log = groups.back();
    // The last sample is replaced while the totals grow by each run's own difference, so time
    // between runs is left out: runs of 2 and 3 seconds give 5.
    log.after = end;
    log.seconds += end.seconds - start_.seconds;
    log.machineBusyTicks += end.machineBusyTicks - start_.machineBusyTicks;
    log.processTicks += end.processTicks - start_.processTicks;
}

std::string MachineLoadJson() {
    const std::lock_guard<std::mutex> lock(g_mutex);
    const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    std::ostringstream out;
    // Four significant digits for the floating-point figures; integers print in full.
    out.precision(4);
    out << "{\"cpus_online\": " << sysconf(_SC_NPROCESSORS_ONLN)
        << ", \"cpus_allowed\": " << AllowedCpus() << ", \"groups\": [";
    const char* comma = "";
    for (const GroupLog& log : Groups()) {
        const double ticks = log.seconds * ticksPerSecond;
        // Over 10 seconds at 100 ticks a second, 1000 process ticks and 2500 machine ticks give 1
        // CPU for the process and 1.5 for the others.
        const double process = ticks > 0 ? static_cast<double>(log.processTicks) / ticks : 0;
        const double machine = ticks > 0 ? static_cast<double>(log.machineBusyTicks) / ticks : 0;
        // The two counts come from separate reads, so the process can seem to exceed the machine;
        // the difference then becomes 0.
        const double others = machine > process ? machine - process : 0;
        // The group name is written unescaped, so it must hold no quotes or backslashes.
        out << comma << "\n      {\"group\": \"" << log.group << "\", \"threads\": " << log.threads
            << ", \"seconds\": " << log.seconds << ", \"process_cpus\": " << process
            << ", \"other_cpus\": " << others << ", \"before\": ";
        AppendSample(out, log.before);
        out << ", \"after\": ";
        AppendSample(out, log.after);
        out << "}";
        comma = ",";
    }
    out << "]}";
    return out.str();
}

bool AddMachineLoadToContext(const std::string& path) {
    std::string text = ReadWholeFile(path.c_str());
    static constexpr char kContext[] = "\"context\": {";
    const std::size_t at = text.find(kContext);
    if (at == std::string::npos) {
        return false;
    }
    // The trailing comma relies on the context object having at least one member already.
    text.insert(at + std::strlen(kContext), "\n    \"machine_load\": " + MachineLoadJson() + ",");
    // Opening truncates the file, so its text had to be read in full before this.
    std::ofstream out(path, std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace zuldt_bench
