#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs, from Debian's packages, whatever this machine lacks for the named
# sets of jobs, and does nothing when everything is there. Every script that
# needs packages asks this one for its sets; nothing else installs.
#   scripts/install-dependencies.sh [set...]
# Sets (each includes "base": compilers, CMake, Ninja, pkg-config, zlib and
# libbz2, the locale sources):
#   command     the zuldt command's packages: CLI11, {fmt}, simdjson, help2man
#   test        the README's test command: GoogleTest, the command's set and
#               the Python package's packages (the default)
#   lint        clang-format and clang-tidy
#   sanitizers  clang's sanitizer and libFuzzer runtimes
#   fuzz        the sanitizers' set and GnuCOBOL's libcob, the fuzzers' oracle
#   windows     the MinGW-w64 cross toolchain, Wine, the GoogleTest sources
#   bench       Google Benchmark, libcob, matplotlib for the plot
#   bench-records  GnuCOBOL's compiler and /usr/bin/time
#   ci          every set .ci/run uses: test lint sanitizers fuzz windows
set -euo pipefail

[ $# -gt 0 ] || set -- test

missing=()
have() { command -v "$1" >/dev/null 2>&1; }
# Debian's own interpreter, which the Python package is built for and tested
# with (another python3 may come first on PATH).
debian_python_has() { /usr/bin/python3 -c "import $1" >/dev/null 2>&1; }

add_base() {
    have cmake || missing+=(cmake)
    have ninja || missing+=(ninja-build)
    have g++ || missing+=(g++)
    have clang++ || missing+=(clang)
    have pkg-config || missing+=(pkg-config)
    # The record layer's decompressors.
    [ -f /usr/include/zlib.h ] || missing+=(zlib1g-dev)
    [ -f /usr/include/bzlib.h ] || missing+=(libbz2-dev)
    { have localedef && [ -d /usr/share/i18n/locales ] && [ -d /usr/share/i18n/charmaps ]; } ||
        missing+=(locales)
}

add_command() {
    [ -f /usr/share/cmake/CLI11/CLI11Config.cmake ] || missing+=(libcli11-dev)
    [ -f /usr/lib/x86_64-linux-gnu/cmake/fmt/fmt-config.cmake ] || missing+=(libfmt-dev)
    [ -f /usr/lib/x86_64-linux-gnu/cmake/simdjson/simdjson-config.cmake ] ||
        missing+=(libsimdjson-dev)
    have help2man || missing+=(help2man)
}

add_test() {
    [ -f /usr/lib/x86_64-linux-gnu/cmake/GTest/GTestConfig.cmake ] ||
        [ -f /usr/lib/cmake/GTest/GTestConfig.cmake ] || missing+=(libgtest-dev)
    add_command
    # The Python package.
    [ -f /usr/lib/cmake/pybind11/pybind11Config.cmake ] || missing+=(pybind11-dev)
    [ -x /usr/bin/python3 ] && [ -n "$(ls /usr/include/python3*/Python.h 2>/dev/null)" ] ||
        missing+=(python3 python3-dev)
    local module
    for module in pandas:python3-pandas dask:python3-dask distributed:python3-distributed \
        pytest:python3-pytest hypothesis:python3-hypothesis setuptools:python3-setuptools; do
        debian_python_has "${module%%:*}" || missing+=("${module#*:}")
    done
}

add_lint() {
    have clang-format || missing+=(clang-format)
    have clang-tidy || missing+=(clang-tidy)
}

add_sanitizers() {
    # clang's sanitizer and libFuzzer runtimes come in a package that clang
    # only recommends; clang itself may be missing until base is installed.
    if have clang; then
        [ -f "$(clang -print-file-name=libclang_rt.fuzzer-x86_64.a)" ] ||
            missing+=("libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev")
    else
        pending_sanitizers=1
    fi
}

add_libcob() { [ -f /usr/include/libcob.h ] || missing+=(libcob4-dev); }

add_windows() {
    have x86_64-w64-mingw32-g++-posix || missing+=(g++-mingw-w64-x86-64-posix)
    have x86_64-w64-mingw32-objdump || missing+=(binutils-mingw-w64-x86-64)
    have wine || missing+=(wine wine64)
    [ -f /usr/src/googletest/CMakeLists.txt ] || missing+=(googletest)
}

add_bench() {
    [ -f /usr/include/benchmark/benchmark.h ] || missing+=(libbenchmark-dev)
    add_libcob
    debian_python_has matplotlib || missing+=(python3-matplotlib)
}

add_bench_records() {
    have cobc || missing+=(gnucobol)
    [ -x /usr/bin/time ] || missing+=(time)
}

install_missing() {
    [ ${#missing[@]} -ne 0 ] || return 0
    # A package asked for by two sets is installed once.
    mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
    echo "installing: ${missing[*]}"
    local sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
    missing=()
}

pending_sanitizers=0
add_base
for set in "$@"; do
    case "$set" in
    command) add_command ;;
    test) add_test ;;
    lint) add_lint ;;
    sanitizers) add_sanitizers ;;
    fuzz) add_sanitizers; add_libcob ;;
    windows) add_windows ;;
    bench) add_bench ;;
    bench-records) add_bench_records ;;
    ci) add_test; add_lint; add_sanitizers; add_libcob; add_windows ;;
    # The sets' former names.
    linux) add_test; add_lint; add_sanitizers ;;
    *)
        echo "usage: $0 [command|test|lint|sanitizers|fuzz|windows|bench|bench-records|ci]..." >&2
        exit 2
        ;;
    esac
done
install_missing
# The sanitizer runtimes' package is named after clang's version.
if [ "$pending_sanitizers" -eq 1 ]; then
    add_sanitizers
    install_missing
fi
