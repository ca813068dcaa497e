#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The two everyday jobs, each from a fresh machine to its result:
#   scripts/build.sh example   build, then decode the sample host file in examples/
#   scripts/build.sh test      build with warnings as errors, then run every test
# BUILD_DIR (default build) and the usual CC/CXX choose where and with what,
# ZULDT_JOBS (default: every core) how many jobs build and test at once.
set -euo pipefail
cd "$(dirname "$0")/.."

job=${1:-}
build_dir=${BUILD_DIR:-build}
jobs=${ZULDT_JOBS:-$(nproc 2>/dev/null || echo 2)}

case "$job" in
example)
    scripts/install-dependencies.sh command
    cmake -S . -B "$build_dir" -G Ninja -DZULDT_BUILD_TESTS=OFF -DZULDT_BUILD_EXAMPLES=ON
    cmake --build "$build_dir" --parallel "$jobs"
    "$build_dir/src/cli/zuldt" decode examples/customers.cpy examples/customers.dat
    ;;
test)
    scripts/install-dependencies.sh test
    cmake -S . -B "$build_dir" -G Ninja -DZULDT_BUILD_TESTS=ON -DZULDT_BUILD_EXAMPLES=ON \
        -DZULDT_WARNINGS_AS_ERRORS=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
        -DZULDT_BUILD_PYTHON=ON -DPython3_EXECUTABLE=/usr/bin/python3
    cmake --build "$build_dir" --parallel "$jobs"
    ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs"
    ;;
*)
    echo "usage: $0 example|test" >&2
    exit 2
    ;;
esac
