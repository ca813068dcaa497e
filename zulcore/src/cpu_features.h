// What the processor offers beyond the baseline, for the core's kernels that
// pick a wider path at run time. SSE2 is part of x86-64 itself and needs no
// test. ZULDT_PORTABLE builds the portable paths alone.
#pragma once

#include "vector_support.h"

#if ZULCORE_SSE2 && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZULCORE_AVX2 1
#else
#define ZULCORE_AVX2 0
#endif

namespace zulcore {

#if ZULCORE_AVX2
// The processor is asked once; the answer holds for the life of the process.
inline bool HasAvx2() noexcept {
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return static_cast<bool>(__builtin_cpu_supports("avx2"));
    }();
    return avx2;
}
#endif

}  // namespace zulcore
