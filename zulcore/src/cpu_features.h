// SPDX-License-Identifier: MIT
// What the processor offers beyond the baseline, for the core's kernels that
// pick a wider path at run time. SSE2 is part of x86-64 itself and needs no
// test. ZULDT_PORTABLE builds the portable paths alone.
#pragma once

#include <atomic>

#if defined(__SSE2__) && !defined(ZULDT_PORTABLE)
#define ZULCORE_SSE2 1
#else
#define ZULCORE_SSE2 0
#endif

#if ZULCORE_SSE2 && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZULCORE_AVX2 1
#else
#define ZULCORE_AVX2 0
#endif

namespace zulcore {

// Cleared only by tests, to reach the SSE2 loops on a processor that has
// wider ones.
inline std::atomic<bool> g_widerVectorsAllowed{true};

#if ZULCORE_AVX2
// The processor is asked once; the answer holds for the life of the process.
inline bool HasAvx2() noexcept {
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return static_cast<bool>(__builtin_cpu_supports("avx2"));
    }();
    return avx2 && g_widerVectorsAllowed.load(std::memory_order_relaxed);
}
#endif

}  // namespace zulcore
