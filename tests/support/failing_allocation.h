// SPDX-License-Identifier: MIT
// Control over the scratch allocations of the library under test. A program
// that links failing_allocation.cpp replaces the standard nothrow array
// new; the library reaches that function through the dynamic symbol table,
// so its scratch buffers come from the replacement, which can be made to
// fail and which counts the calls.
#pragma once

#include <cstddef>
#include <vector>

namespace zuldt_test {

// The next `count` nothrow array allocations return null; 0 disarms.
// Arm it right before the one call under test.
void FailNextScratchAllocations(unsigned count);

// How many of the armed failures have not been used yet.
unsigned ScratchFailuresLeft();

// The same for the calling thread alone, so that calls on other threads
// keep their scratch: let the next `succeeding` nothrow array allocations
// of this thread through, then fail one. Arming again replaces the last arming.
void FailOneScratchAllocationOnThisThread(unsigned succeeding);

// Disarms this thread's failure; true when it had not been used.
bool DisarmScratchFailureOnThisThread();

// Counts the nothrow array allocations made while it lives, failed ones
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
