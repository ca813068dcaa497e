// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "cob_peer.h"
#include "machine_load.h"
#include "registry.h"

namespace {

// The file that --benchmark_out names, when it is JSON (the default format).
std::string JsonOutputPath(int argc, char** argv) {
    static constexpr char kOut[] = "--benchmark_out=";
    static constexpr char kFormat[] = "--benchmark_out_format=";
    std::string path;
    bool json = true;
    for (int k = 1; k < argc; ++k) {
        if (std::strncmp(argv[k], kOut, std::strlen(kOut)) == 0) {
            path = argv[k] + std::strlen(kOut);
        } else if (std::strncmp(argv[k], kFormat, std::strlen(kFormat)) == 0) {
            json = std::strcmp(argv[k] + std::strlen(kFormat), "json") == 0;
        }
    }
    return json ? path : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string jsonPath = JsonOutputPath(argc, argv);
    zuldt_bench::StartCobRuntime();
    zuldt_bench::RegisterFieldBenchmarks();
    zuldt_bench::RegisterBulkBenchmarks();
    zuldt_bench::RegisterWideBenchmarks();
    zuldt_bench::RegisterThreadBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The load is known only once every group has run, so it joins the
    // context that the JSON file began with.
    if (!jsonPath.empty() && !zuldt_bench::AddMachineLoadToContext(jsonPath)) {
        static_cast<void>(
            std::fprintf(stderr, "could not add the machine's load to %s\n", jsonPath.c_str()));
        return 1;
    }
    return 0;
}
