#!/bin/sh
# Installs the build into a scratch prefix, then builds and runs the consumer
# program against it twice: through find_package and through pkg-config.
#   run_consumer_test.sh <build dir> <consumer source dir> <work dir> <C compiler>
set -eu
build=$1
source=$2
work=$3
cc=$4
rm -rf "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

cmake -S "$source" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_C_COMPILER="$cc" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
"$work/cmake-build/consumer"

pc_dir=$(dirname "$(find "$prefix" -name zuldt.pc | head -n 1)")
flags=$(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs zuldt)
libdir=$(PKG_CONFIG_PATH=$pc_dir pkg-config --variable=libdir zuldt)
# shellcheck disable=SC2086
"$cc" -std=c99 -o "$work/consumer-pkg-config" "$source/consumer.c" $flags -Wl,-rpath,"$libdir"
"$work/consumer-pkg-config"
