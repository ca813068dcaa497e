// The timed loop that every field benchmark runs: one call per iteration on
// the next field of the pool, its result kept and its stores forced out.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>

#include "inputs.h"

namespace zuldt_bench {

template <typename Call>
void RunOverPool(benchmark::State& state, Call&& call) {
    std::size_t k = 0;
    for (auto _ : state) {
        auto result = call(k);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
        k = (k + 1) & (kPoolSize - 1);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

}  // namespace zuldt_bench
