// Each group of benchmarks registers itself under names of one shape,
// "<kind>/<function>/<size>/<implementation>", which the report script reads.
#pragma once

namespace zuldt_bench {

void RegisterFieldBenchmarks();
void RegisterBulkBenchmarks();
void RegisterWideBenchmarks();
void RegisterThreadBenchmarks();

}  // namespace zuldt_bench
