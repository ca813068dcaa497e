// SPDX-License-Identifier: MIT
// Each group of benchmarks registers itself under names of one shape,
// "<kind>/<function>/<size>/<implementation>", which the report script reads.
// Implementations: zuldt, libcob (the peer), bare (the bare loop, the
// limit), floor (what the contract makes a call pay, bench/floors.h), and
// for UTF-16 pairs narrow, wide and floor.
#pragma once

namespace zuldt_bench {

void RegisterFieldBenchmarks();
void RegisterBulkBenchmarks();
void RegisterWideBenchmarks();
void RegisterThreadBenchmarks();

}  // namespace zuldt_bench
