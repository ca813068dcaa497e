#!/usr/bin/env bash
# Installs, from Debian's packages, whatever this machine lacks to build and
# test the project. Does nothing when everything is there.
#   scripts/install-dependencies.sh           the Linux form
#   scripts/install-dependencies.sh windows   also the Windows cross
#       toolchain, Wine and the GoogleTest sources to build for Windows
set -euo pipefail

target=${1:-linux}
case "$target" in
linux | windows) ;;
*)
    echo "usage: $0 [linux|windows]" >&2
    exit 2
    ;;
esac

missing=()
have() { command -v "$1" >/dev/null 2>&1; }
have cmake || missing+=(cmake)
have ninja || missing+=(ninja-build)
have g++ || missing+=(g++)
have clang++ || missing+=(clang)
have clang-format || missing+=(clang-format)
have clang-tidy || missing+=(clang-tidy)
have pkg-config || missing+=(pkg-config)
{ have localedef && [ -d /usr/share/i18n/locales ] && [ -d /usr/share/i18n/charmaps ]; } ||
    missing+=(locales)
[ -f /usr/lib/x86_64-linux-gnu/cmake/GTest/GTestConfig.cmake ] ||
    [ -f /usr/lib/cmake/GTest/GTestConfig.cmake ] || missing+=(libgtest-dev)
# clang's sanitizer and libFuzzer runtimes come in a package that clang only
# recommends.
if have clang; then
    [ -f "$(clang -print-file-name=libclang_rt.fuzzer-x86_64.a)" ] ||
        missing+=("libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev")
fi
# The record layer's command and the Python package (Linux form only).
if [ "$target" = linux ]; then
    [ -f /usr/share/cmake/CLI11/CLI11Config.cmake ] || missing+=(libcli11-dev)
    [ -f /usr/lib/x86_64-linux-gnu/cmake/fmt/fmt-config.cmake ] || missing+=(libfmt-dev)
    [ -f /usr/lib/x86_64-linux-gnu/cmake/simdjson/simdjson-config.cmake ] ||
        missing+=(libsimdjson-dev)
    have help2man || missing+=(help2man)
    [ -f /usr/lib/cmake/pybind11/pybind11Config.cmake ] || missing+=(pybind11-dev)
    # Debian's own interpreter, which the Python package is built for and
    # tested with (another python3 may come first on PATH).
    [ -x /usr/bin/python3 ] && [ -n "$(ls /usr/include/python3*/Python.h 2>/dev/null)" ] ||
        missing+=(python3 python3-dev)
    for module in pandas:python3-pandas dask:python3-dask distributed:python3-distributed \
        pytest:python3-pytest hypothesis:python3-hypothesis setuptools:python3-setuptools; do
        /usr/bin/python3 -c "import ${module%%:*}" 2>/dev/null || missing+=("${module#*:}")
    done
fi
if [ "$target" = windows ]; then
    have x86_64-w64-mingw32-g++-posix || missing+=(g++-mingw-w64-x86-64-posix)
    have x86_64-w64-mingw32-objdump || missing+=(binutils-mingw-w64-x86-64)
    have wine || missing+=(wine wine64)
    [ -f /usr/src/googletest/CMakeLists.txt ] || missing+=(googletest)
fi

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
echo "installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
