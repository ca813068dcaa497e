// SPDX-License-Identifier: MIT
// The timed loop that every field benchmark runs: one call per iteration on
// the next field of the pool, its result kept and its stores forced out,
// with the machine's load sampled around it for the benchmark's group.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "inputs.h"
#include "machine_load.h"

namespace zuldt_bench {

template <typename Call>
void RunOverPool(benchmark::State& state, const std::string& group, Call&& call) {
    const LoadProbe probe(state, group);
    std::size_t k = 0;
    for (auto _ : state) {
        auto result = call(k);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
        k = (k + 1) & (kPoolSize - 1);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// "<kind>/<function>/<size>": the name of a benchmark without its
// implementation, which its group shares.
inline std::string GroupName(const char* kind, const char* function, std::size_t size) {
    return std::string(kind) + "/" + function + "/" + std::to_string(size);
}

}  // namespace zuldt_bench
