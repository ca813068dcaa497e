#!/bin/sh
# SPDX-License-Identifier: MIT
# A shared library exports exactly the names of its list and nothing else,
# and carries a SONAME with its major version.
#   exported_symbols_test.sh <library> <list of names> <expected SONAME>
set -eu
library=$1
expected=$2
soname=$3
actual=$(nm -D --defined-only "$library" | awk '{print $3}' | LC_ALL=C sort)
if ! printf '%s\n' "$actual" | diff -u "$expected" -; then
    echo "the exported names of $library differ from $expected (- missing, + extra)"
    exit 1
fi
readelf -d "$library" | grep -q "SONAME.*\[$soname\]" || {
    echo "SONAME is not $soname"
    exit 1
}
