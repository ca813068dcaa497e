#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every libFuzzer target for a bounded time (FUZZ_SECONDS each, 45 by
# default) from its seed corpus in fuzz/corpus/, in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-ci-asan, or
# FUZZ_BUILD_DIR). The targets run side by side when the machine has the
# cores for it. Any finding fails the run and leaves its input in
# <build>/fuzz-findings/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-dependencies.sh test fuzz

build_dir=${FUZZ_BUILD_DIR:-build-ci-asan}
seconds=${FUZZ_SECONDS:-45}
targets=(binary hex packed zoned wide copybook record national float odo wide_decimal edited)

scripts/sanitizer-build.sh "$build_dir" address,undefined -DZULDT_BUILD_FUZZERS=ON

# One core per target, keeping one for the machine; at least one at a time.
cores=${ZULDT_JOBS:-$(nproc 2>/dev/null || echo 2)}
parallel=$((cores > 1 ? cores - 1 : 1))

work=$build_dir/fuzz-work
findings=$build_dir/fuzz-findings
rm -rf "$work" "$findings"
mkdir -p "$work" "$findings"
export ASAN_OPTIONS="suppressions=$PWD/tests/support/asan.supp:detect_leaks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_target() {
    local target=$1
    # The seeds are copied, so that what the run adds stays in the build.
    cp -r "fuzz/corpus/$target" "$work/$target"
    if "$build_dir/fuzz/zuldt_fuzz_$target" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/$target-" \
        "$work/$target" >"$work/$target.log" 2>&1; then
        echo "fuzz $target: $(grep -E '^stat::number_of_executed_units' "$work/$target.log" |
            awk '{print $2}') runs, no finding"
    else
        echo "fuzz $target: FINDING"
        tail -n 60 "$work/$target.log"
        return 1
    fi
}

echo "== fuzz targets, ${seconds}s each, $parallel at a time"
failed=0
pids=()
for target in "${targets[@]}"; do
    run_target "$target" &
    pids+=($!)
    if [ ${#pids[@]} -ge "$parallel" ]; then
        wait "${pids[0]}" || failed=1
        pids=("${pids[@]:1}")
    fi
done
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done
if [ "$failed" -ne 0 ]; then
    echo "fuzzing found a fault; inputs in $findings" >&2
    exit 1
fi
echo "fuzzing: no finding"
