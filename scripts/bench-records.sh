#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The record benchmark: `zuldt decode` and `zuldt encode` on a host file of
# 256 MiB (and decode of the same records in RDW and VB files, and of them
# gzip-compressed beside zcat), beside cat (the limit) and a GnuCOBOL program
# doing the same job
# (the peer), all in one run:
#   scripts/bench-records.sh            build, measure, print the table
#   scripts/bench-records.sh --record   the same, and keep the table and the raw
#                                       figures in bench/results/records.{md,json}
# BENCH_RECORDS_BUILD_DIR (default build-bench-records) chooses the build
# folder, which also holds the data; BENCH_RECORDS_MIB (default 256) its size;
# BENCH_REPETITIONS (default 5) the runs whose median each figure is;
# BENCH_RECORDS_BUILD_JOBS (default 6) the build's parallel jobs.
# Should zuldt not build yet, the limit and the peer are measured alone and
# the script fails at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

record=0
[ "${1:-}" = "--record" ] && record=1
build_dir=${BENCH_RECORDS_BUILD_DIR:-build-bench-records}
mebibytes=${BENCH_RECORDS_MIB:-256}
repetitions=${BENCH_REPETITIONS:-5}
# A shared machine: the build takes a few cores, not all.
jobs=${BENCH_RECORDS_BUILD_JOBS:-6}
cores=$(nproc)

scripts/install-dependencies.sh command bench-records
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3

copybook=bench/records/transactions.cpy
record_length=119
mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)
zuldt=$build_dir/src/cli/zuldt
have_zuldt=1
if ! cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZULDT_BUILD_RECORDS=ON \
    -DZULDT_BUILD_TESTS=OFF -DZULDT_BUILD_EXAMPLES=OFF -DZULDT_INSTALL=OFF >/dev/null ||
    ! cmake --build "$build_dir" --parallel "$jobs" --target zuldt_cli; then
    echo "bench-records: zuldt did not build; measuring the limit and the peer only" >&2
    have_zuldt=0
fi

# The generator needs nothing of the project: a small build of its own.
cmake -S bench/records -B "$build_dir/bench-records" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir/bench-records" --parallel "$jobs"
peer=$build_dir/bench-records/decode_transactions
peer_build=(cobc -x -O2 -fsign=EBCDIC -I bench/records bench/records/decode_transactions.cob)
"${peer_build[@]}" -o "$peer"

data=$build_dir/transactions.dat
records=$(((mebibytes * 1048576 + record_length - 1) / record_length))
data_bytes=$((records * record_length))
if [ ! -f "$data" ] || [ "$(stat -c %s "$data")" -ne "$data_bytes" ]; then
    echo "writing $data ($mebibytes MiB)"
    "$build_dir/bench-records/make_transactions" "$data" "$mebibytes"
fi

runs=$build_dir/records-runs.tsv
loads=$build_dir/records-loads.tsv
facts=$build_dir/records-facts.tsv
: >"$runs"
: >"$loads"
: >"$facts"
fact() { printf '%s\t%s\n' "$1" "$2" >>"$facts"; }
load_averages() { cut -d' ' -f1-3 /proc/loadavg; }

# Output thrown away must cost nothing: a regular file put in /dev/null's
# place (a program renaming its output over it) would be written for real.
require_null_device() {
    if [ ! -c /dev/null ]; then
        echo "bench-records: /dev/null is not the null device; restore it" \
            "(rm /dev/null && mknod -m 666 /dev/null c 1 3) and run again" >&2
        exit 1
    fi
}

# measure LABEL OUT COMMAND...: runs COMMAND with its standard output into
# OUT, once a repetition, noting the wall time and the peak resident memory.
measure() {
    local label=$1 out=$2
    shift 2
    require_null_device
    printf '%s\t%s\n' "$label" "$(load_averages | tr ' ' '\t')" >>"$loads"
    echo "measuring $label: $*" >&2
    for ((run = 1; run <= repetitions; run++)); do
        local start end
        start=$(date +%s%N)
        /usr/bin/time -f %M -o "$build_dir/peak-kib" "$@" >"$out"
        end=$(date +%s%N)
        printf '%s\t%s\t%s\n' "$label" "$((end - start))" "$(tail -n 1 "$build_dir/peak-kib")" >>"$runs"
    done
    require_null_device
}

# same A B: "same" or "different", for the report.
same() { if cmp -s "$1" "$2"; then echo same; else echo different; fi; }

fact date "$(date -u '+%Y-%m-%d %H:%M UTC')"
fact cpu "$(lscpu | sed -n 's/^Model name: *//p' | head -n 1)"
fact nproc "$cores"
fact data_bytes "$data_bytes"
fact data_mib "$((data_bytes / 1048576))"
fact records "$records"
fact record_length "$record_length"
fact repetitions "$repetitions"
fact peer_build "${peer_build[*]}"
fact load_before "$(load_averages | tr ' ' /)"

cat "$data" >/dev/null # into the page cache
measure cat /dev/null cat "$data"

one_thread=$build_dir/decode-1.csv
thread_counts=()
for threads in 2 4 "$cores"; do
    [[ " ${thread_counts[*]} " == *" $threads "* ]] || thread_counts+=("$threads")
done
fact thread_counts "${thread_counts[*]}"
if [ "$have_zuldt" -eq 1 ]; then
    # Standard output into /dev/null rather than -o /dev/null: an output
    # file is written beside its name and renamed over it at the end.
    decode=("$zuldt" decode "$copybook" "$data")
    measure decode-1 /dev/null "${decode[@]}" --threads 1
    measure decode-1-disk /dev/null "${decode[@]}" --threads 1 -o "$one_thread"

    # The same records gzip-compressed: decode against zcat alone and the
    # plain decode, whichever is slower.
    compressed=$build_dir/transactions.dat.gz
    if [ ! -f "$compressed" ] || [ "$compressed" -ot "$data" ]; then
        echo "writing $compressed"
        gzip -c "$data" >"$compressed"
    fi
    fact gzip_bytes "$(stat -c %s "$compressed")"
    cat "$compressed" >/dev/null
    measure zcat /dev/null zcat "$compressed"
    measure decode-1-gzip /dev/null "$zuldt" decode "$copybook" "$compressed" --threads 1
    "$zuldt" decode "$copybook" "$compressed" --threads 1 -o "$build_dir/decode-gzip.csv"
    fact same_output_gzip "$(same "$one_thread" "$build_dir/decode-gzip.csv")"
    rm -f "$build_dir/decode-gzip.csv"
    for threads in "${thread_counts[@]}"; do
        measure "decode-$threads" /dev/null "${decode[@]}" --threads "$threads"
        "${decode[@]}" --threads "$threads" -o "$build_dir/decode-n.csv"
        fact "same_output_$threads" "$(same "$one_thread" "$build_dir/decode-n.csv")"
        rm -f "$build_dir/decode-n.csv"
    done

    # The same records after descriptors: RDW, and VB in blocks of the
    # default size. Reading them costs what finding the records costs.
    for format in rdw vb; do
        "$zuldt" encode "$copybook" "$one_thread" --record-format "$format" \
            -o "$build_dir/transactions.$format"
        cat "$build_dir/transactions.$format" >/dev/null
        measure "decode-1-$format" /dev/null "${decode[@]/#$data/$build_dir/transactions.$format}" \
            --threads 1 --record-format "$format"
        "${decode[@]/#$data/$build_dir/transactions.$format}" --threads 1 \
            --record-format "$format" -o "$build_dir/decode-framed.csv"
        fact "same_output_$format" "$(same "$one_thread" "$build_dir/decode-framed.csv")"
        rm -f "$build_dir/decode-framed.csv" "$build_dir/transactions.$format"
    done

    encode=("$zuldt" encode "$copybook" "$one_thread")
    "$zuldt" encode --help | grep -q -- --threads && encode+=(--threads 1)
    measure encode-1 /dev/null "${encode[@]}"
    "${encode[@]}" -o "$build_dir/encoded.dat"
    fact round_trip "$(same "$data" "$build_dir/encoded.dat")"
    rm -f "$build_dir/encoded.dat"
fi

measure gnucobol /dev/null "$peer" "$data" /dev/null
if [ -f "$one_thread" ]; then
    "$peer" "$data" "$build_dir/gnucobol.csv"
    fact same_as_gnucobol "$(same "$one_thread" "$build_dir/gnucobol.csv")"
    rm -f "$build_dir/gnucobol.csv"
fi
fact load_after "$(load_averages | tr ' ' /)"

report=("$python" bench/records/report.py "$runs" "$loads" "$facts"
        --json "$build_dir/records.json" --markdown "$build_dir/records.md")
"${report[@]}"
if [ "$record" -eq 1 ]; then
    cp "$build_dir/records.md" bench/results/records.md
    cp "$build_dir/records.json" bench/results/records.json
fi
if [ "$have_zuldt" -eq 0 ]; then
    echo "bench-records: zuldt was not measured" >&2
    exit 1
fi
