// SPDX-License-Identifier: MIT
#include "support/failing_allocation.h"

#include <algorithm>
#include <atomic>
#include <new>

// Constant-initialised: the library may allocate before any dynamic
// initialiser of this file has run.
namespace {

constexpr std::size_t kKeptSizes = 16;

std::atomic<unsigned> g_failuresLeft{0};
std::atomic<bool> g_watching{false};
std::atomic<std::size_t> g_count{0};
std::atomic<std::size_t> g_sizes[kKeptSizes] = {};

// This thread's armed failure: the allocations to let through before it,
// or -1 when none is armed.
thread_local int t_succeedingBeforeFailure = -1;

bool TakeThreadFailure() noexcept {
    if (t_succeedingBeforeFailure < 0) {
        return false;
    }
    if (t_succeedingBeforeFailure == 0) {
        t_succeedingBeforeFailure = -1;
        return true;
    }
    --t_succeedingBeforeFailure;
    return false;
}

// Takes one armed failure, if any is left.
bool TakeFailure() noexcept {
    unsigned left = g_failuresLeft.load();
    while (left > 0 && !g_failuresLeft.compare_exchange_weak(left, left - 1U)) {
    }
    return left > 0;
}

}  // namespace

void* operator new[](std::size_t size, const std::nothrow_t& /*unused*/) noexcept {
    if (g_watching.load()) {
        const std::size_t index = g_count.fetch_add(1);
        if (index < kKeptSizes) {
            g_sizes[index].store(size);
        }
    }
    if (TakeFailure() || TakeThreadFailure()) {
        return nullptr;
    }
    try {
        return ::operator new[](size);
    } catch (...) {
        return nullptr;
    }
}

namespace zuldt_test {

void FailNextScratchAllocations(unsigned count) { g_failuresLeft.store(count); }

unsigned ScratchFailuresLeft() { return g_failuresLeft.load(); }

void FailOneScratchAllocationOnThisThread(unsigned succeeding) {
    t_succeedingBeforeFailure = static_cast<int>(succeeding);
}

bool DisarmScratchFailureOnThisThread() {
    const bool unused = t_succeedingBeforeFailure >= 0;
    t_succeedingBeforeFailure = -1;
    return unused;
}

ScratchAllocationWatch::ScratchAllocationWatch() {
    g_count.store(0);
    g_watching.store(true);
}

ScratchAllocationWatch::~ScratchAllocationWatch() { g_watching.store(false); }

std::size_t ScratchAllocationWatch::Count() const { return g_count.load(); }

std::vector<std::size_t> ScratchAllocationWatch::Sizes() const {
    std::vector<std::size_t> sizes;
    const std::size_t kept = std::min(g_count.load(), kKeptSizes);
    for (std::size_t i = 0; i < kept; ++i) {
        sizes.push_back(g_sizes[i].load());
    }
    return sizes;
}

}  // namespace zuldt_test
