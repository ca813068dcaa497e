// SPDX-License-Identifier: MIT
// Control over the scratch allocations of the library under test. A program
// that links failing_allocation.cpp stands in for malloc, calloc and realloc
// (and free); the library reaches them through the dynamic symbol table, so
// its scratch buffers come from the replacement, which counts the calls made
// from the library's own code and can make them fail (they return null).
// Allocations made anywhere else, operator new's included, are neither
// counted nor failed. Linux only: a Windows DLL binds its allocator when it
// is linked. Under ThreadSanitizer the program keeps the runtime's malloc
// (see malloc_forwarding.h), so nothing is counted or failed there.
#pragma once

#include <cstddef>
#include <vector>

namespace zuldt_test {

// The next `count` allocations of the library fail; 0 disarms.
// Arm it right before the one call under test.
void FailNextScratchAllocations(unsigned count);

// How many of the armed failures have not been used yet.
unsigned ScratchFailuresLeft();

// The same for the calling thread alone, so that calls on other threads
// keep their scratch: let the next `succeeding` allocations of the library
// of this thread through, then fail one. Arming again replaces the last arming.
void FailOneScratchAllocationOnThisThread(unsigned succeeding);

// Disarms this thread's failure; true when it had not been used.
bool DisarmScratchFailureOnThisThread();

// Counts the library's allocations made while it lives, failed ones
// included, and keeps the sizes of the first few.
class ScratchAllocationWatch {
public:
    ScratchAllocationWatch();
    ~ScratchAllocationWatch();
    ScratchAllocationWatch(const ScratchAllocationWatch&) = delete;
    ScratchAllocationWatch& operator=(const ScratchAllocationWatch&) = delete;

    std::size_t Count() const;
    std::vector<std::size_t> Sizes() const;
};

}  // namespace zuldt_test
