#!/bin/sh
# SPDX-License-Identifier: MIT
# A DLL exports exactly the interface's names at the interface's ordinals,
# nothing else, and zuldt.dll takes the core's operations from zulcore.dll by
# their ordinals alone.
#   export_ordinals_test.sh <objdump> zuldt|zulcore <dll>
set -eu
objdump=$1
table=$2
dll=$3

case "$table" in
zuldt)
    expected='1 zulDT_Bin2ToBin2
2 zulDT_Bin4ToBin4
3 zulDT_Bin2ToASCII6
4 zulDT_Bin4ToASCII11
5 zulDT_ASCII6ToBin2
6 zulDT_ASCII11ToBin4
7 zulDT_HexToASCII
8 zulDT_ASCIIToHex
9 zulDT_PackedToPacked
10 zulDT_ASCIIPackedToPacked
11 zulDT_PackedToASCIIPacked
12 zulDT_PackedToASCII
13 zulDT_ASCIIToPacked
14 zulDT_ZonedToZoned
15 zulDT_ZonedToASCIIZoned
16 zulDT_ASCIIZonedToZoned
17 zulDT_ZonedToASCII
18 zulDT_ASCIIToZoned
19 zulDT_EBCDICToEBCDIC
1000 zulDT_Bin2ToWide6
1001 zulDT_Bin4ToWide11
1002 zulDT_Wide6ToBin2
1003 zulDT_Wide11ToBin4
1004 zulDT_HexToWide
1005 zulDT_WideToHex
1006 zulDT_PackedToWide
1007 zulDT_WideToPacked
1008 zulDT_ZonedToWide
1009 zulDT_WideToZoned'
    ;;
zulcore)
    expected='530 CoreLogReference
560 CoreTraceRegister
561 CoreTraceUnregister
564 CoreTraceEntry
565 CoreTraceExit
641 CoreLogMessage
1232 CoreWideToNarrow
1233 CoreWideToNarrowCounted
1235 CoreNarrowToWide
1360 CoreConverterCreate'
    ;;
*)
    echo "unknown table: $table" >&2
    exit 2
    ;;
esac

dump=$("$objdump" -p "$dll")

# The ordinal base, then every slot of the export address table that holds
# an address ("[ 999] +base[1000] 2d20 Export RVA"), and every name with its
# slot ("[ 999] zulDT_Bin2ToWide6"): the name's ordinal is slot plus base.
base=$(printf '%s\n' "$dump" | sed -n 's/.*Ordinal Base \([0-9][0-9]*\).*/\1/p' | head -n 1)
[ -n "$base" ] || { echo "no export table in $dll"; exit 1; }
ordinals=$(printf '%s\n' "$dump" |
    sed -n 's/^[[:space:]]*\[ *[0-9]*\] +base\[ *\([0-9]*\)\] *[0-9a-f]* Export RVA.*/\1/p' | sort -n)
named=$(printf '%s\n' "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^[[:space:]]*\[ *\([0-9]*\)\] \([A-Za-z_][A-Za-z0-9_]*\)$/\1 \2/p' |
    awk -v base="$base" '{print $1 + base, $2}' | sort -n)

status=0
if [ "$named" != "$expected" ]; then
    echo "names and ordinals differ from the interface's table:"
    printf '%s\n' "$expected" >expected.$$
    printf '%s\n' "$named" >actual.$$
    diff expected.$$ actual.$$ || true
    rm -f expected.$$ actual.$$
    status=1
fi
expected_ordinals=$(printf '%s\n' "$expected" | awk '{print $1}' | sort -n)
if [ "$ordinals" != "$expected_ordinals" ]; then
    echo "the export address table holds other ordinals than the named ones:"
    printf '%s\n' "$ordinals" | tr '\n' ' '
    echo
    status=1
fi

if [ "$table" = zuldt ]; then
    # Hint/ordinal column of each entry under "DLL Name: zulcore.dll"; an
    # import by ordinal alone shows no member name.
    imports=$(printf '%s\n' "$dump" | sed -n '/DLL Name: zulcore.dll/,/^$/p' |
        sed -n 's/^[[:space:]]*[0-9a-f]\{8,16\}[[:space:]]*\([0-9a-f]*\)[[:space:]]*\(.*\)$/\1 \2/p')
    by_ordinal=$(printf '%s\n' "$imports" | awk '$2 == "<none>" {print $1}' |
        while read -r hint; do echo $((0x$hint)); done | sort -n)
    by_name=$(printf '%s\n' "$imports" | awk 'NF > 0 && $2 != "<none>"')
    core_ordinals='530
560
561
564
565
641
1232
1233
1235
1360'
    if [ -n "$by_name" ] || [ "$by_ordinal" != "$core_ordinals" ]; then
        echo "zuldt.dll does not import exactly the core's ordinals from zulcore.dll:"
        printf '%s\n' "$imports"
        status=1
    fi
fi

[ "$status" -eq 0 ] && printf '%s\n' "$named"
exit "$status"
