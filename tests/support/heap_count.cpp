// SPDX-License-Identifier: MIT
#include "support/heap_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define ZULDT_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZULDT_TEST_SANITIZED 1
#endif

#if defined(__GLIBC__) && !defined(ZULDT_TEST_SANITIZED)
#define ZULDT_TEST_COUNT_MALLOC 1
#else
#define ZULDT_TEST_COUNT_MALLOC 0
#endif

namespace {
// Constant-initialised: allocations happen before any dynamic initialiser.
std::atomic<std::size_t> g_operatorNew{0};
std::atomic<std::size_t> g_malloc{0};

void* Allocate(std::size_t size) noexcept {
    g_operatorNew.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
}  // namespace

#if ZULDT_TEST_COUNT_MALLOC
// glibc's own entry points, which a program that defines malloc forwards to.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);

void* malloc(std::size_t size) {
    g_malloc.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    g_malloc.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) {
    g_malloc.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}
void free(void* pointer) { __libc_free(pointer); }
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
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace zuldt_test {

bool HeapCountCoversMalloc() { return ZULDT_TEST_COUNT_MALLOC != 0; }

HeapCounts CurrentHeapCounts() { return {g_operatorNew.load(), g_malloc.load()}; }

}  // namespace zuldt_test
