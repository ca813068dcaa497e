// SPDX-License-Identifier: MIT
#include "support/failing_allocation.h"

#include <zuldt.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

// Constant-initialised: the library may allocate before any dynamic
// initialiser of this file has run.
namespace {

constexpr std::size_t kKeptSizes = 16;

std::atomic<unsigned> g_failuresLeft{0};
std::atomic<bool> g_watching{false};
std::atomic<std::size_t> g_count{0};
std::atomic<std::size_t> g_sizes[kKeptSizes] = {};

// The field library's code, found once: only allocations called from there
// are counted and made to fail, so that the test program's, the record
// layer's and the core double's own allocations never use up an armed failure.
std::atomic<std::uintptr_t> g_libraryBegin{0};
std::atomic<std::uintptr_t> g_libraryEnd{0};

// This thread's armed failure: the allocations to let through before it,
// or -1 when none is armed.
thread_local int t_succeedingBeforeFailure = -1;

// The executable segment of the loaded object whose code holds `function`.
int TakeCodeOf(dl_phdr_info* info, std::size_t /*size*/, void* function) {
    const auto address = reinterpret_cast<std::uintptr_t>(function);
    for (int k = 0; k < info->dlpi_phnum; ++k) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[k];
        const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        const std::uintptr_t end = begin + segment.p_memsz;
        if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0 && address >= begin &&
            address < end) {
            g_libraryBegin.store(begin);
            g_libraryEnd.store(end);
            return 1;
        }
    }
    return 0;
}

// libzuldt.so's code, found through one of its functions, which the dynamic
// symbol table gives as the library's own address. A program that links the
// library's objects (the fuzzers) gets its own code instead: there the armed
// failure has to be used by the one call it is armed for.
void LocateLibrary() {
    if (g_libraryEnd.load() != 0) {
        return;
    }
    void* function = dlsym(RTLD_DEFAULT, "zulDT_ASCIIToPacked");
    if (function == nullptr) {
        function = reinterpret_cast<void*>(&zulDT_ASCIIToPacked);
    }
    dl_iterate_phdr(TakeCodeOf, function);
    if (g_libraryEnd.load() == 0) {
        std::fputs("failing_allocation: no code of the field library in this program\n", stderr);
        std::abort();
    }
}

bool CalledFromLibrary(const void* returnAddress) noexcept {
    const auto address = reinterpret_cast<std::uintptr_t>(returnAddress);
    return address >= g_libraryBegin.load(std::memory_order_relaxed) &&
           address < g_libraryEnd.load(std::memory_order_relaxed);
}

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

// Every form of new ends here with its caller's address; null is a failure.
void* Allocate(std::size_t size, const void* caller) noexcept {
    if (CalledFromLibrary(caller)) {
        if (g_watching.load()) {
            const std::size_t index = g_count.fetch_add(1);
            if (index < kKeptSizes) {
                g_sizes[index].store(size);
            }
        }
        if (TakeFailure() || TakeThreadFailure()) {
            return nullptr;
        }
    }
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(std::size_t size, const void* caller) {
    void* p = Allocate(size, caller);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

}  // namespace

// The program's own forms of new and delete, all over malloc and free, so
// that what one form allocates any other may free.
void* operator new(std::size_t size) { return AllocateOrThrow(size, __builtin_return_address(0)); }
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size, __builtin_return_address(0));
}
void* operator new(std::size_t size, const std::nothrow_t& /*unused*/) noexcept {
    return Allocate(size, __builtin_return_address(0));
}
void* operator new[](std::size_t size, const std::nothrow_t& /*unused*/) noexcept {
    return Allocate(size, __builtin_return_address(0));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t /*unused*/) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t /*unused*/) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t& /*unused*/) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t& /*unused*/) noexcept { std::free(p); }

namespace zuldt_test {

void FailNextScratchAllocations(unsigned count) {
    LocateLibrary();
    g_failuresLeft.store(count);
}

unsigned ScratchFailuresLeft() { return g_failuresLeft.load(); }

void FailOneScratchAllocationOnThisThread(unsigned succeeding) {
    LocateLibrary();
    t_succeedingBeforeFailure = static_cast<int>(succeeding);
}

bool DisarmScratchFailureOnThisThread() {
    const bool unused = t_succeedingBeforeFailure >= 0;
    t_succeedingBeforeFailure = -1;
    return unused;
}

ScratchAllocationWatch::ScratchAllocationWatch() {
    LocateLibrary();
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
