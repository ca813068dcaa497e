// SPDX-License-Identifier: MIT
// What the processor offers beyond the baseline, for the kernels that pick a
// wider path at run time. SSE2 is part of x86-64 itself and needs no test.
// ZULDT_PORTABLE builds the portable paths alone, so that they are compiled
// and tested on a machine that would never take them.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(ZULDT_PORTABLE)
#define ZULDT_X86_SIMD 1
#else
#define ZULDT_X86_SIMD 0
#endif

#include <atomic>

namespace zuldt {

// Cleared only by tests, to reach the baseline vector paths on a processor
// that has wider ones.
inline std::atomic<bool> g_widerVectorsAllowed{true};

#if ZULDT_X86_SIMD
// The processor is asked once; the answer holds for the life of the process.
inline bool HasAvx2() noexcept {
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return static_cast<bool>(__builtin_cpu_supports("avx2"));
    }();
    return avx2 && g_widerVectorsAllowed.load(std::memory_order_relaxed);
}
#endif

}  // namespace zuldt
