#!/bin/sh
# A shared library exports its own names, all beginning with one prefix, and
# nothing else, and carries a SONAME with its major version.
#   exported_symbols_test.sh <library> <prefix> <expected SONAME>
set -eu
library=$1
prefix=$2
soname=$3
defined=$(nm -D --defined-only "$library" | awk '{print $3}' | sort)
foreign=$(printf '%s\n' "$defined" | grep -v "^$prefix" || true)
if [ -n "$foreign" ]; then
    echo "exported names that are not the library's own:"
    printf '%s\n' "$foreign"
    exit 1
fi
printf '%s\n' "$defined"
readelf -d "$library" | grep -q "SONAME.*\[$soname\]" || {
    echo "SONAME is not $soname"
    exit 1
}
