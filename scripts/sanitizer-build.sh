#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Configures and builds the tree with clang and sanitizers, every library and
# program of it, so that the shared libraries carry them too:
#   scripts/sanitizer-build.sh <build dir> <sanitizers> [cmake arguments...]
# <sanitizers> is what -fsanitize= takes, e.g. address,undefined or thread.
# The sanitizer runtime goes into each program, as clang links it by
# default; the shared libraries take its symbols from the program, so the
# --no-undefined of their link is lifted at the end of the line (-z undefs).
# The install rules are left out: the consumer test builds a program without
# sanitizers against the installed copy.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=$1
sanitizers=$2
shift 2
jobs=${ZULDT_JOBS:-$(nproc 2>/dev/null || echo 2)}

flags="-fsanitize=$sanitizers -fno-sanitize-recover=all -fno-omit-frame-pointer"
program_flags=$flags
case "$sanitizers" in
*undefined*)
    # The libraries are C++, and their checks of indirect calls need the
    # C++ part of the runtime also in the programs that the C compiler links.
    program_flags="$flags -fsanitize-link-c++-runtime -lstdc++"
    ;;
esac
case "$sanitizers" in
*thread*)
    # The C++ part of ThreadSanitizer's runtime defines every operator new in
    # one object, those that tests/support/heap_count.cpp replaces among
    # them, and clang puts it first on the link line. The programs link with
    # both, and the runtime's is the one used: allocations cannot be counted
    # there, and scripts/ci-sanitizers.sh leaves out the tests that count or
    # fail them.
    program_flags="$flags -Wl,--allow-multiple-definition"
    ;;
esac

CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZULDT_WARNINGS_AS_ERRORS=ON -DZULDT_BUILD_TESTS=ON -DZULDT_BUILD_EXAMPLES=OFF \
    -DZULDT_INSTALL=OFF \
    "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" \
    "-DCMAKE_EXE_LINKER_FLAGS=$program_flags" "-DCMAKE_SHARED_LINKER_FLAGS=$flags" \
    -DCMAKE_C_STANDARD_LIBRARIES=-Wl,-z,undefs -DCMAKE_CXX_STANDARD_LIBRARIES=-Wl,-z,undefs \
    "$@" >/dev/null
cmake --build "$build_dir" --parallel "$jobs"
