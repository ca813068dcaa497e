#!/bin/sh
# SPDX-License-Identifier: MIT
# Compiles the locales the tests run under into a folder of the build, so
# that they need neither root nor the machine's own locale archive. Tests
# point LOCPATH at the folder.
#   de_DE.UTF-8       comma separator, UTF-8
#   de_DE.ISO-8859-1  comma separator, single-byte code page
#   en_US.ISO-8859-1  full stop separator, single-byte code page
#   ps_AF.UTF-8       a separator of two bytes (U+066B)
#   xx_MIDDOT.ISO-8859-1  a separator outside ASCII: the middle dot, byte B7
set -eu
out=$1
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
make_locale() {
    # localedef exits 1 on warnings that do not stop it from writing the
    # locale; the test below is whether the locale was written.
    localedef --no-archive -i "$1" -f "$2" "$out/$3" >/dev/null 2>&1 || true
    if [ ! -f "$out/$3/LC_NUMERIC" ]; then
        echo "could not compile locale $1 with charmap $2 (is the locales package installed?)" >&2
        exit 1
    fi
}
make_locale de_DE UTF-8 de_DE.utf8
make_locale de_DE ISO-8859-1 de_DE.iso88591
make_locale en_US ISO-8859-1 en_US.iso88591
make_locale ps_AF UTF-8 ps_AF.utf8
make_locale "$here/locales/xx_MIDDOT" ISO-8859-1 xx_MIDDOT.iso88591
touch "$out/.complete"
