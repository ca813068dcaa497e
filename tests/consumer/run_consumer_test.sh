#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the build into a scratch prefix, then builds and runs the consumer
# program against it twice: through find_package and through pkg-config
# (with --static for the static form); where the record layer was
# installed, a C++ program that reads a gzip-compressed record through it,
# both ways too.
#   run_consumer_test.sh <build dir> <consumer source dir> <work dir> <C compiler>
#                        <generator> <shared|static> <nm> <objdump> <C++ compiler>
# A static program must need neither library at run time. The shared
# libraries are installed once more as a Release build's are, and must come
# out stripped there.
set -eu
build=$1
source=$2
work=$3
cc=$4
generator=$5
form=$6
nm=$7
objdump=$8
cxx=$9
rm -rf "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
libdir=$(dirname "$(find "$prefix" -name zuldt.pc | head -n 1)")/..
libdir=$(cd "$libdir" && pwd)

case "$form" in
shared)
    # The build here keeps its debug information: only the Release
    # configuration strips.
    release_prefix=$work/release-prefix
    cmake --install "$build" --prefix "$release_prefix" --config Release >/dev/null
    for library in libzuldt.so.1 libzulcore.so.1; do
        if "$nm" "$libdir/$library" 2>&1 | grep -q "no symbols"; then
            echo "$library is stripped outside a Release install" >&2
            exit 1
        fi
        if ! "$nm" "$release_prefix/${libdir#"$prefix"/}/$library" 2>&1 | grep -q "no symbols"; then
            echo "$library is installed with its symbol table" >&2
            exit 1
        fi
    done
    pkg_config_static=""
    ;;
static)
    for library in libzuldt.a libzulcore.a; do
        [ -f "$libdir/$library" ] || { echo "no $library installed" >&2; exit 1; }
    done
    if ls "$libdir"/libzuldt*.so* "$libdir"/libzulcore*.so* >/dev/null 2>&1; then
        echo "a shared library was installed with the static form" >&2
        exit 1
    fi
    pkg_config_static="--static"
    ;;
*)
    echo "unknown form $form" >&2
    exit 2
    ;;
esac

# Runs one consumer with tracing on: the core must have been set up too.
run() {
    rm -f "$work/trace.log"
    LC_ALL=C ZULCORE_TRACE="$work/trace.log" "$1"
    if ! grep -q " entry 0$" "$work/trace.log" || ! grep -q " exit 1$" "$work/trace.log"; then
        echo "$1 left no trace records" >&2
        exit 1
    fi
    if [ "$form" = static ] && "$objdump" -p "$1" | grep -E "NEEDED +lib(zuldt|zulcore)"; then
        echo "$1 needs a shared zuldt library" >&2
        exit 1
    fi
}

cmake -S "$source/installed" -B "$work/cmake-build" -G "$generator" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
run "$work/cmake-build/consumer"

export PKG_CONFIG_PATH="$libdir/pkgconfig"
version=$(pkg-config --modversion zuldt)
# shellcheck disable=SC2046,SC2086
"$cc" -std=c99 -o "$work/consumer-pkg-config" "$source/consumer.c" \
    "-DZULDT_EXPECTED_VERSION=\"$version\"" \
    $(pkg-config --cflags --libs $pkg_config_static zuldt) -Wl,-rpath,"$libdir"
run "$work/consumer-pkg-config"

# The record layer: one packed record (-12.50), gzip-compressed by gzip.
if [ -f "$libdir/pkgconfig/zuldt_records.pc" ]; then
    printf '\001\045\015' | gzip -c >"$work/record.gz"
    read_record() {
        "$1" "$work/record.gz"
        if [ "$form" = static ] && "$objdump" -p "$1" | grep -E "NEEDED +lib(zuldt|zulcore)"; then
            echo "$1 needs a shared zuldt library" >&2
            exit 1
        fi
    }
    read_record "$work/cmake-build/records_reader"
    # shellcheck disable=SC2046,SC2086
    "$cxx" -std=c++17 -o "$work/records-reader-pkg-config" "$source/records_reader.cpp" \
        $(pkg-config --cflags --libs $pkg_config_static zuldt_records) -Wl,-rpath,"$libdir"
    read_record "$work/records-reader-pkg-config"
fi
