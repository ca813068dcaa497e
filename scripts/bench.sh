#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The benchmarks, from a fresh machine to the table of ratios:
#   scripts/bench.sh            build in Release, run, print the ratios
#   scripts/bench.sh --record   the same, and keep the results in bench/results/
#                               (the medians as JSON, the table, the plot)
# BENCH_BUILD_DIR (default build-bench) chooses the build folder,
# BENCH_REPETITIONS (default 5) the repetitions whose median each figure is,
# BENCH_MIN_TIME (default 0.2) the seconds each repetition runs at least,
# BENCH_FILTER a subset (a Google Benchmark regular expression),
# BENCH_SETTLE (default 1 with --record, else 0) whether each run first waits,
# up to BENCH_SETTLE_MAX seconds (default 180), for the 1-minute load to fall
# below a tenth of the CPUs, so that the build just made does not count as
# other work in the first groups.
# Every run records the machine's load before and after each group in its
# JSON context; the report warns about groups that ran under other work.
# The record benchmark (scripts/bench-records.sh: the zuldt command on a host
# file beside GnuCOBOL) follows, unless BENCH_RECORDS=0.
set -euo pipefail
cd "$(dirname "$0")/.."

record=0
[ "${1:-}" = "--record" ] && record=1
build_dir=${BENCH_BUILD_DIR:-build-bench}
repetitions=${BENCH_REPETITIONS:-5}
min_time=${BENCH_MIN_TIME:-0.2}
filter=${BENCH_FILTER:-.}
settle=${BENCH_SETTLE:-$record}
settle_max=${BENCH_SETTLE_MAX:-180}
# The machine may be shared: at most 6 compile jobs unless BENCH_JOBS says.
jobs=${BENCH_JOBS:-$(cores=$(nproc 2>/dev/null || echo 2); echo $((cores < 6 ? cores : 6)))}

scripts/install-dependencies.sh bench
# Debian's interpreter, which Debian's matplotlib serves, ahead of any other.
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZULDT_BUILD_BENCHMARKS=ON \
    -DZULDT_BUILD_TESTS=OFF -DZULDT_BUILD_EXAMPLES=OFF -DZULDT_INSTALL=OFF
cmake --build "$build_dir" --parallel "$jobs" --target zuldt_bench

settle_load() {
    [ "$settle" = 1 ] || return 0
    local cpus waited=0
    cpus=$(nproc)
    while awk -v cpus="$cpus" '{ exit !($1 >= cpus / 10) }' /proc/loadavg; do
        if [ "$waited" -ge "$settle_max" ]; then
            echo "the 1-minute load is still $(cut -d' ' -f1 /proc/loadavg) on $cpus CPUs; running anyway"
            return 0
        fi
        sleep 5
        waited=$((waited + 5))
    done
}

# Tracing off. The UTF-16 pairs in the C locale, whose converter takes the
# single-byte table path, run first, so that the thread group at the end of
# the main run (UTF-8 locale, full-stop separator) is not in the 1-minute
# load of another run.
run() {
    settle_load
    env -u ZULCORE_TRACE LC_ALL="$1" "$build_dir/bench/zuldt_bench" \
        --benchmark_filter="$2" --benchmark_repetitions="$repetitions" \
        --benchmark_min_time="$min_time" \
        --benchmark_report_aggregates_only=true \
        --benchmark_out="$3" --benchmark_out_format=json
}
run C "^wide/" "$build_dir/bench-single-byte.json"
run C.UTF-8 "$filter" "$build_dir/bench-utf8.json"

report=("$python" bench/report.py "$build_dir/bench-utf8.json"
        --single-byte "$build_dir/bench-single-byte.json")
if [ "$record" -eq 1 ]; then
    report+=(--medians bench/results/medians.json --table bench/results/ratios.md
             --plot bench/results/bulk_throughput.png)
fi
"${report[@]}"

if [ "${BENCH_RECORDS:-1}" != 0 ]; then
    records_args=()
    [ "$record" -eq 1 ] && records_args+=(--record)
    scripts/bench-records.sh "${records_args[@]}"
fi
