// SPDX-License-Identifier: MIT
// What a test program's own malloc, calloc, realloc and free forward to, so
// that the program can stand in for them and still hand every block to the
// one heap the rest of the process uses: glibc's entry points in a plain
// build, the runtime's interceptors under AddressSanitizer. The runtime
// defines malloc and the rest as weak aliases of its interceptors (the
// static runtime clang links into the program and the shared libasan of g++
// alike), so the program's strong definitions win and the sanitizer still
// sees every block through the forwarding.
//
// Not under ThreadSanitizer: the stand-ins would be compiled with its
// instrumentation, and the runtime allocates while it sets itself up, before
// that instrumentation may run. There the program keeps the runtime's
// malloc, and scripts/ci-sanitizers.sh leaves out the tests that need the
// stand-ins.
//
// Only these four are replaced: aligned_alloc, memalign, posix_memalign,
// valloc, pvalloc, reallocarray and malloc_usable_size stay the C library's
// (or the runtime's) and work on the same heap, so a block from any of them
// may go to the program's free and the other way round. The library under
// test calls none of them.
//
// ZULDT_TEST_MALLOC_FORWARDING is 1 where this works (Linux with glibc,
// plain or under AddressSanitizer), 0 elsewhere; ZULDT_TEST_THREAD_SANITIZER
// is defined under ThreadSanitizer.
#pragma once

#include <cstddef>

// On what the program's own malloc and the rest run, themselves included:
// AddressSanitizer allocates while it sets itself up, before its shadow
// memory is mapped, so none of it may be checked (clang leaves an in-bounds
// access to a global alone, g++ does not).
#define ZULDT_TEST_UNCHECKED __attribute__((no_sanitize("address")))

// On the program's own malloc and the rest: the libraries find them only in
// the program's dynamic symbol table, and the build compiles with hidden
// visibility, which clang applies to them (g++ keeps the C library's
// declaration's).
#define ZULDT_TEST_STAND_IN __attribute__((visibility("default"))) ZULDT_TEST_UNCHECKED

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZULDT_TEST_SANITIZER_HEAP 1
#endif
#if __has_feature(thread_sanitizer)
#define ZULDT_TEST_THREAD_SANITIZER 1
#endif
#if __has_feature(memory_sanitizer)
#define ZULDT_TEST_UNKNOWN_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZULDT_TEST_SANITIZER_HEAP 1
#endif
#if defined(__SANITIZE_THREAD__)
#define ZULDT_TEST_THREAD_SANITIZER 1
#endif
#if defined(ZULDT_TEST_THREAD_SANITIZER)
#define ZULDT_TEST_UNKNOWN_HEAP 1
#endif

#if defined(__linux__) && defined(ZULDT_TEST_SANITIZER_HEAP) && !defined(ZULDT_TEST_UNKNOWN_HEAP)
#define ZULDT_TEST_MALLOC_FORWARDING 1
extern "C" {
void* __interceptor_malloc(std::size_t size);
void* __interceptor_calloc(std::size_t count, std::size_t size);
void* __interceptor_realloc(void* pointer, std::size_t size);
void __interceptor_free(void* pointer);
}
namespace zuldt_test {
ZULDT_TEST_UNCHECKED inline void* HeapMalloc(std::size_t size) {
    return __interceptor_malloc(size);
}
ZULDT_TEST_UNCHECKED inline void* HeapCalloc(std::size_t count, std::size_t size) {
    return __interceptor_calloc(count, size);
}
ZULDT_TEST_UNCHECKED inline void* HeapRealloc(void* pointer, std::size_t size) {
    return __interceptor_realloc(pointer, size);
}
ZULDT_TEST_UNCHECKED inline void HeapFree(void* pointer) { __interceptor_free(pointer); }
}  // namespace zuldt_test

#elif defined(__GLIBC__) && !defined(ZULDT_TEST_SANITIZER_HEAP) && !defined(ZULDT_TEST_UNKNOWN_HEAP)
#define ZULDT_TEST_MALLOC_FORWARDING 1
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);
}
namespace zuldt_test {
ZULDT_TEST_UNCHECKED inline void* HeapMalloc(std::size_t size) { return __libc_malloc(size); }
ZULDT_TEST_UNCHECKED inline void* HeapCalloc(std::size_t count, std::size_t size) {
    return __libc_calloc(count, size);
}
ZULDT_TEST_UNCHECKED inline void* HeapRealloc(void* pointer, std::size_t size) {
    return __libc_realloc(pointer, size);
}
ZULDT_TEST_UNCHECKED inline void HeapFree(void* pointer) { __libc_free(pointer); }
}  // namespace zuldt_test

#else
#define ZULDT_TEST_MALLOC_FORWARDING 0
#endif
