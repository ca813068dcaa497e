// SPDX-License-Identifier: MIT
// What else ran on the machine while each group of benchmarks ran. Every
// benchmark body takes a sample before its timed loop and one after it; a
// group (the name without its implementation: "field/text_to_packed/8")
// keeps its first and its last sample, and sums over its runs how many CPUs
// the process used and how many the rest of the machine did. The log goes
// into the JSON context as "machine_load", which the report reads.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace zuldt_bench {

// One look at the machine. Ticks are the kernel's clock ticks, summed over
// all CPUs for the machine's busy time.
struct MachineSample {
    bool valid = false;
    double seconds = 0;  // a steady clock
    double load1 = 0, load5 = 0, load15 = 0;
    int runnable = 0;  // tasks running or ready to run, this one among them
    // This process's share of load1: its CPUs in use, averaged the way the
    // kernel averages the load (over a minute, exponentially) from the
    // process's start, so that the report can take it out of load1.
    double ownLoad1 = 0;
    std::uint64_t machineBusyTicks = 0;
    std::uint64_t processTicks = 0;
};

// Samples in one sequence update the process's own load average; the probes
// take them one at a time.
MachineSample SampleMachine();

// Samples around one run of a benchmark body, on its first thread only.
class LoadProbe {
public:
    LoadProbe(const benchmark::State& state, std::string group);
    ~LoadProbe();
    LoadProbe(const LoadProbe&) = delete;
    LoadProbe& operator=(const LoadProbe&) = delete;

private:
    bool active_;
    std::string group_;
    int threads_;
    MachineSample start_;
};

// The log as one JSON object: the CPU counts, and for each group in the
// order it first ran its threads, the 1-, 5- and 15-minute load and the
// runnable tasks before and after it, the seconds it ran, and the CPUs the
// process and the rest of the machine used meanwhile.
std::string MachineLoadJson();

// Puts the log into the "context" object of the JSON file that
// --benchmark_out wrote. False when the file is not such a file.
bool AddMachineLoadToContext(const std::string& path);

}  // namespace zuldt_bench
