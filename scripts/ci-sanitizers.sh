#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole test suite under AddressSanitizer with UndefinedBehaviorSanitizer,
# then under ThreadSanitizer, each in a build of its own (build-ci-asan,
# build-ci-tsan; ASAN_BUILD_DIR and TSAN_BUILD_DIR choose others). Any report
# fails the test it comes from, and so the run. The consumer tests are left
# out: they build programs without the sanitizers, and the g++ and clang++
# runs have them.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-dependencies.sh test sanitizers
jobs=${ZULDT_JOBS:-$(nproc 2>/dev/null || echo 2)}
asan_dir=${ASAN_BUILD_DIR:-build-ci-asan}
tsan_dir=${TSAN_BUILD_DIR:-build-ci-tsan}
support=$PWD/tests/support

echo "== test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
scripts/sanitizer-build.sh "$asan_dir" address,undefined
ASAN_OPTIONS="suppressions=$support/asan.supp:detect_leaks=1:strict_string_checks=1" \
LSAN_OPTIONS="suppressions=$support/lsan.supp" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ctest --test-dir "$asan_dir" --output-on-failure --parallel "$jobs" -LE consumer

echo "== test suite under ThreadSanitizer"
scripts/sanitizer-build.sh "$tsan_dir" thread
# Under ThreadSanitizer the test programs cannot stand in for malloc (the
# runtime calls it while it starts, before their instrumented code may run),
# and its own operator new wins the link (see scripts/sanitizer-build.sh), so
# the tests that make allocations fail or count them are left out; they run
# under AddressSanitizer above.
allocation_failure_tests='ScratchAllocation|WideScratch|AllocationsInTurn|OutOfMemoryReports|HeapUse|WriterStatus\.NoMemory'
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
    ctest --test-dir "$tsan_dir" --output-on-failure --parallel "$jobs" \
    -E "$allocation_failure_tests" -LE consumer
