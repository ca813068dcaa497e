#include <benchmark/benchmark.h>

#include "cob_peer.h"
#include "registry.h"

int main(int argc, char** argv) {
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
    return 0;
}
