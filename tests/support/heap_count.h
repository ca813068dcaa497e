// SPDX-License-Identifier: MIT
// Counts the heap allocations a program makes: every form of operator new,
// and, where a program can stand in for malloc (Linux with glibc, plain or
// under AddressSanitizer), every malloc, calloc and realloc too, whoever
// calls them.
#pragma once

#include <cstddef>

namespace zuldt_test {

struct HeapCounts {
    std::size_t operatorNew = 0;
    std::size_t malloc = 0;  // includes the mallocs behind operator new
};

// Whether malloc calls are counted in this build.
bool HeapCountCoversMalloc();

// The counts so far, from every thread.
HeapCounts CurrentHeapCounts();

}  // namespace zuldt_test
