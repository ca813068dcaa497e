// SPDX-License-Identifier: MIT
// Counts the heap allocations a program makes: every form of operator new,
// and, where the C library lets a program stand in for malloc (glibc, and no
// sanitizer that brings its own), every malloc, calloc and realloc too.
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
