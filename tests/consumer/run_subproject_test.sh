#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds and runs the subproject consumer, which takes zuldt's source tree
# into its own build.
#   run_subproject_test.sh <subdirectory|fetchcontent> <zuldt source dir> <work dir>
#                          <C compiler> <C++ compiler> <generator> [cmake arguments...]
set -eu
form=$1
zuldt_source=$2
work=$3
cc=$4
cxx=$5
generator=$6
shift 6
rm -rf "$work"
cmake -S "$zuldt_source/tests/consumer/subproject" -B "$work" -G "$generator" \
    -DZULDT_CONSUMER_FORM="$form" -DZULDT_SOURCE_DIR="$zuldt_source" \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" "$@" >/dev/null
cmake --build "$work" --parallel "${ZULDT_CONSUMER_JOBS:-2}" >/dev/null
ctest --test-dir "$work" --output-on-failure
# Nothing of zuldt's is installed with the project that includes it.
cmake --install "$work" --prefix "$work/prefix" >/dev/null
if [ -n "$(find "$work/prefix" -name '*zul*' 2>/dev/null)" ]; then
    echo "zuldt installed files as a subproject:" >&2
    find "$work/prefix" -name '*zul*' >&2
    exit 1
fi
