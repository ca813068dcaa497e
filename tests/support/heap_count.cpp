// SPDX-License-Identifier: MIT
#include "support/heap_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "support/malloc_forwarding.h"

namespace {
// Constant-initialised: allocations happen before any dynamic initialiser.
std::atomic<std::size_t> g_operatorNew{0};
std::atomic<std::size_t> g_malloc{0};

void* Allocate(std::size_t size) noexcept {
    g_operatorNew.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
}  // namespace

#if ZULDT_TEST_MALLOC_FORWARDING
// The program's own malloc and the rest, over the one heap (see
// malloc_forwarding.h).
extern "C" {
// Must not reach malloc or operator new itself, or it would call itself without end; the counter
// is a plain atomic for that reason.
ZULDT_TEST_STAND_IN void* malloc(std::size_t size) noexcept {
    g_malloc.fetch_add(1, std::memory_order_relaxed);
    return zuldt_test::HeapMalloc(size);
}
ZULDT_TEST_STAND_IN void* calloc(std::size_t count, std::size_t size) noexcept {
    g_malloc.fetch_add(1, std::memory_order_relaxed);
    return zuldt_test::HeapCalloc(count, size);
}
ZULDT_TEST_STAND_IN void* realloc(void* pointer, std::size_t size) noexcept {
    g_malloc.fetch_add(1, std::memory_order_relaxed);
    return zuldt_test::HeapRealloc(pointer, size);
}
// Frees are not counted, so the totals only grow and do not tell how many blocks are live.
ZULDT_TEST_STAND_IN void free(void* pointer) noexcept { zuldt_test::HeapFree(pointer); }
}
#endif

void* operator new(std::size_t size) {
    void* p = Allocate(size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}
void* operator new[](std::size_t size) {
    void* p = Allocate(size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
// Every form of delete ends in free, matching the malloc in Allocate.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace zuldt_test {

bool HeapCountCoversMalloc() { return ZULDT_TEST_MALLOC_FORWARDING != 0; }

// The counters are read one after the other, so other threads may allocate between the two loads.
HeapCounts CurrentHeapCounts() { return {g_operatorNew.load(), g_malloc.load()}; }

}  // namespace zuldt_test
