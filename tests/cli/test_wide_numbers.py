# SPDX-License-Identifier: MIT
"""Numbers past the field library's limits: packed and zoned of 32-38
digits, binaries of 19-38 digits in 9-16 bytes, P scaling, the digits a
binary may hold (--binary-digits), and zeros past a field's scale."""

import csv
import io
import json

import pytest

import hostdata as h


def fewest_bytes(digits):
    """The bytes of a binary of 19-38 digits: the fewest whose signed range
    holds every value of the picture."""
    return next(n for n in range(9, 17) if (1 << (8 * n - 1)) - 1 >= 10 ** digits - 1)


def one_row(text):
    rows = list(csv.reader(io.StringIO(text, newline="")))
    assert len(rows) == 2, rows
    return rows[1]


def round_trip(zuldt, write, copybook, data, expected_rows, *options):
    """Decodes `data` to the rows given, and encodes them back to `data`."""
    cpy = write("wide.cpy", copybook)
    decoded = zuldt("decode", cpy, write("wide.dat", data), *options)
    assert decoded.status == 0, decoded
    rows = list(csv.reader(io.StringIO(decoded.text, newline="")))
    assert rows[1:] == expected_rows
    encoding = [option for option in options if option != "--strict"]  # decode's alone
    encoded = zuldt("encode", cpy, write("wide.csv", decoded.stdout), *encoding)
    assert encoded.status == 0, encoded
    assert encoded.stdout == data


BINARY_DIGITS = range(19, 39)


def binary_copybook():
    lines = ["       01  R."]
    for d in BINARY_DIGITS:
        lines.append(f"           05  S{d}  PIC S9({d}) COMP.")
        lines.append(f"           05  U{d}  PIC 9({d}) COMP-5.")
    return "\n".join(lines) + "\n"


def test_binary_of_every_width_holds_its_digits_both_ways(zuldt, write):
    widths = {fewest_bytes(d) for d in BINARY_DIGITS}
    assert widths == set(range(9, 17))
    assert [fewest_bytes(d) for d in (19, 21, 22, 23, 27, 28, 36, 38)] == [9, 9, 10, 10, 12, 12,
                                                                           16, 16]
    rows, data = [], b""
    for value in ("nines", "minus nines", "zero"):
        row, record = [], b""
        for d in BINARY_DIGITS:
            nines = 10 ** d - 1
            signed = {"nines": nines, "minus nines": -nines, "zero": 0}[value]
            unsigned = 0 if value == "zero" else nines
            record += h.twos_complement(signed, fewest_bytes(d))
            record += h.twos_complement(unsigned, fewest_bytes(d))
            row += [str(signed), str(unsigned)]
        rows.append(row)
        data += record
    round_trip(zuldt, write, binary_copybook(), data, rows)
    # Under the picture's digits the same values are all held.
    round_trip(zuldt, write, binary_copybook(), data, rows, "--binary-digits", "picture")


@pytest.mark.parametrize("size", range(9, 17))
def test_the_whole_range_of_the_bytes_without_the_pictures_limit(zuldt, write, size):
    digits = max(d for d in BINARY_DIGITS if fewest_bytes(d) == size)
    copybook = (f"       01  R.\n           05  S  PIC S9({digits}) COMP.\n"
                f"           05  U  PIC 9({digits}) COMP.\n")
    low, high, top = -(1 << (8 * size - 1)), (1 << (8 * size - 1)) - 1, (1 << (8 * size)) - 1
    data = (h.twos_complement(low, size) + h.twos_complement(top, size) +
            h.twos_complement(high, size) + h.twos_complement(1, size))
    round_trip(zuldt, write, copybook, data, [[str(low), str(top)], [str(high), "1"]])
    cpy = write("wide.cpy", copybook)
    over = zuldt("encode", cpy, write("over.csv", f"S,U\n{high + 1},0\n"))
    assert over.status == 1 and "DT_ERR_OVERFLOW" in over.stderr, over
    assert f"from {low} to {high}" in over.stderr, over
    # The picture holds fewer values than the bytes: the smallest is refused.
    refused = zuldt("decode", cpy, write("low.dat", data[:2 * size]), "--strict")
    assert refused.status == 1 and "TOO_MANY_DIGITS" in refused.stderr, refused
    assert f"the bytes hold {low}, more than the {digits} digits" in refused.stderr, refused


NINES = "9" * 38

DECIMAL_CASES = [
    # picture, the bytes of the value made independently, the value
    ("S9(38)", h.zoned(NINES, 38), NINES),
    ("S9(38)", h.zoned("-" + NINES, 38), "-" + NINES),
    ("S9(38)", h.zoned("0", 38), "0"),
    ("9(38)", h.zoned(NINES, 38, signed=False), NINES),
    ("S9(38) SIGN LEADING", h.zoned("-" + NINES, 38, sign="leading"), "-" + NINES),
    ("S9(37) SIGN TRAILING SEPARATE", h.zoned("-" + "9" * 37, 37, sign="trailing separate"),
     "-" + "9" * 37),
    ("S9(36)V99 SIGN LEADING SEPARATE",
     h.zoned("-1234567890123456789012345678901234.56", 38, 2, sign="leading separate"),
     "-1234567890123456789012345678901234.56"),
    ("SV9(38)", h.zoned("-0." + NINES, 38, 38), "-0." + NINES),
    ("S9(38) COMP-3", h.packed(NINES, 38), NINES),
    ("S9(38) COMP-3", h.packed("-" + NINES, 38), "-" + NINES),
    ("S9(38) COMP-3", h.packed("-0", 38), "-0"),
    ("9(38) COMP-3", h.packed("0", 38, signed=False), "0"),
    ("S9(33) COMP-3", h.packed("-" + "9" * 33, 33), "-" + "9" * 33),
    ("S9(30)V9(2) COMP-3", h.packed("123456789012345678901234567890.12", 32, 2),
     "123456789012345678901234567890.12"),
]


@pytest.mark.parametrize("picture, data, value", DECIMAL_CASES)
def test_packed_and_zoned_of_up_to_38_digits(zuldt, write, picture, data, value):
    copybook = f"       01  R.\n           05  N  PIC {picture}.\n"
    round_trip(zuldt, write, copybook, data, [[value]], "--strict")
    cpy = write("wide.cpy", copybook)
    jsonl = zuldt("decode", cpy, write("wide.dat", data), "--format", "jsonl")
    assert jsonl.status == 0, jsonl
    assert jsonl.text == '{"N":' + value + "}\n"


@pytest.mark.parametrize("picture, data, message", [
    ("S9(38)", h.zoned(NINES, 38)[:20] + b"\xC1" + h.zoned(NINES, 38)[21:],
     "POSITION 21: byte 21 of 38 (X'C1') is not a zoned digit"),
    ("S9(38) COMP-3", h.packed(NINES, 38)[:1] + b"\x9A" + h.packed(NINES, 38)[2:],
     "POSITION 2: byte 2 of 20 (X'9A') is not a packed digit pair"),
    ("S9(38) COMP-3", b"\x10" + h.packed(NINES, 38)[1:], "TOO_MANY_DIGITS"),
    ("S9(38) COMP-3", h.packed(NINES, 38)[:19] + b"\x93", "BAD_SIGN"),
])
def test_wide_bytes_are_refused_at_their_place(zuldt, write, picture, data, message):
    cpy = write("wide.cpy", f"       01  R.\n           05  N  PIC {picture}.\n")
    result = zuldt("decode", cpy, write("wide.dat", data))
    assert result.status == 1, result
    assert message in result.stderr, result


@pytest.mark.parametrize("picture, value, message", [
    ("S9(38)", "1" + NINES, 'does not fit S9(38): at most 38 digits'),
    ("S9(36)V99 COMP-3", "1.999", "more than 2 digits after the point"),
    ("9(38) COMP-3", "-1", "is negative"),
    ("S9(38) COMP-3", "12a", "character 3"),
])
def test_wide_values_are_refused_with_the_reason(zuldt, write, picture, value, message):
    cpy = write("wide.cpy", f"       01  R.\n           05  N  PIC {picture}.\n")
    result = zuldt("encode", cpy, write("wide.csv", f"N\n{value}\n"))
    assert result.status == 1, result
    assert message in result.stderr, result


SCALED_CASES = [
    # picture, the stored digits' bytes, the value
    ("9(3)PPP", h.zoned("123", 3, signed=False), "123000"),
    ("9(3)PPP", h.zoned("0", 3, signed=False), "0"),
    ("S9(3)PPPV", h.zoned("-45", 3), "-45000"),
    ("PP99", h.zoned("12", 2, signed=False), "0.0012"),
    ("VPP99", h.zoned("0", 2, signed=False), "0.0000"),
    ("SPPP999", h.zoned("-123", 3), "-0.000123"),
    ("P9", h.zoned("5", 1, signed=False), "0.05"),
    ("S9(5)P(2) COMP-3", h.packed("-12345", 5), "-1234500"),
    ("SPP9(3) COMP-3", h.packed("-7", 3), "-0.00007"),
    ("S9(4)PP COMP", h.twos_complement(-1234, 2), "-123400"),
    ("9(20)PP COMP", h.twos_complement(10 ** 20 - 1, 9), "9" * 20 + "00"),
    ("P(3)9(4) COMP", h.twos_complement(9999, 2), "0.0009999"),
]


@pytest.mark.parametrize("picture, data, value", SCALED_CASES)
def test_p_scaling_both_ways(zuldt, write, picture, data, value):
    copybook = f"       01  R.\n           05  N  PIC {picture}.\n"
    round_trip(zuldt, write, copybook, data, [[value]], "--strict")


@pytest.mark.parametrize("picture, value, outcome", [
    # accepted: the stored digits' bytes
    ("9(3)PPP", "123000.000", h.zoned("123", 3, signed=False)),
    ("9(3)PPP", "7000", h.zoned("7", 3, signed=False)),
    ("PP99", ".0012", h.zoned("12", 2, signed=False)),
    ("PP99", "0.001", h.zoned("10", 2, signed=False)),
    ("PP99", "0.00120", h.zoned("12", 2, signed=False)),
    # refused: the words of the message
    ("9(3)PPP", "123456", 'TOO_MANY_DECIMALS: "123456" is not a multiple of 1000'),
    ("9(3)PPP", "999", 'TOO_MANY_DECIMALS: "999" is not a multiple of 1000'),
    ("9(3)PPP", "123000.5", "more than 0 digits after the point for 9(3)P(3)"),
    ("9(3)PPP", "1000000", "DT_ERR_OVERFLOW"),
    ("PP99", "1.0012", "DT_ERR_OVERFLOW"),
    ("PP99", "0.0112", "in the first 2 places after the point, which the Ps of P(2)9(2) stand for"),
    ("PP99", "0.00121", "more than 4 digits after the point for P(2)9(2)"),
])
def test_p_scaling_takes_only_the_values_the_field_holds(zuldt, write, picture, value, outcome):
    cpy = write("wide.cpy", f"       01  R.\n           05  N  PIC {picture}.\n")
    result = zuldt("encode", cpy, write("wide.csv", f"N\n{value}\n"))
    if isinstance(outcome, bytes):
        assert result.status == 0, result
        assert result.stdout == outcome
    else:
        assert result.status == 1, result
        assert outcome in result.stderr, result


# 4193449969 as 4 bytes, worked out by hand: F9 F2 F7 F1.
BEYOND_PICTURE = bytes([0xF9, 0xF2, 0xF7, 0xF1])


def test_binary_digits_past_the_picture(zuldt, write):
    assert int.from_bytes(BEYOND_PICTURE, "big") == 4193449969
    cpy = write("bin.cpy", "       01  R.\n           05  N  PIC 9(8) COMP.\n")
    data = write("bin.dat", BEYOND_PICTURE)
    # bytes, the default without --strict: the whole range of the bytes.
    for options in ([], ["--binary-digits", "bytes"], ["--strict", "--binary-digits", "bytes"]):
        result = zuldt("decode", cpy, data, *options)
        assert result.status == 0, (options, result)
        assert one_row(result.text) == ["4193449969"]
    for options in (["--strict"], ["--binary-digits", "picture"]):
        result = zuldt("decode", cpy, data, *options)
        assert result.status == 1, (options, result)
        assert ("TOO_MANY_DIGITS: the bytes hold 4193449969, more than the 8 digits of 9(8) COMP"
                in result.stderr), result
        assert "--binary-digits picture" in result.stderr or options == ["--strict"], result
    value = write("bin.csv", "N\n4193449969\n")
    assert zuldt("encode", cpy, value).stdout == BEYOND_PICTURE
    refused = zuldt("encode", cpy, value, "--binary-digits", "picture")
    assert refused.status == 1, refused
    assert ('TOO_MANY_DIGITS: "4193449969" has more than the 8 digits of 9(8) COMP'
            in refused.stderr), refused
    held = zuldt("encode", cpy, write("max.csv", "N\n99999999\n"), "--binary-digits", "picture")
    assert held.stdout == h.twos_complement(99999999, 4), held


def test_binary_digits_is_a_word_option(zuldt, write):
    cpy = write("bin.cpy", "       01  R.\n           05  N  PIC 9(8) COMP.\n")
    result = zuldt("decode", cpy, write("bin.dat", BEYOND_PICTURE), "--binary-digits", "most")
    assert result.status == 2, result
    assert "--binary-digits" in result.stderr and "picture" in result.stderr, result
    assert "--binary-digits picture|bytes" in zuldt("decode", "--help").text


@pytest.mark.parametrize("text_format", ["csv", "jsonl"])
def test_zeros_past_the_scale_lose_nothing(zuldt, write, text_format):
    cpy = write("amount.cpy", "       01  R.\n           05  AMOUNT  PIC S9(3)V99 COMP-3.\n"
                              "           05  COUNT   PIC S9(4) COMP.\n")
    lines = {"csv": "AMOUNT,COUNT\n{},{}\n", "jsonl": '{{"AMOUNT":{},"COUNT":{}}}\n'}[text_format]
    result = zuldt("encode", cpy, write(f"in.{text_format}", lines.format("12.500", "7.000")))
    assert result.status == 0, result
    assert result.stdout == h.packed("12.50", 5, 2) + h.twos_complement(7, 2)
    refused = zuldt("encode", cpy, write(f"bad.{text_format}", lines.format("12.501", "7")))
    assert refused.status == 1, refused
    assert ('TOO_MANY_DECIMALS: "12.501" has more than 2 digits after the point for S9(3)V9(2) '
            'COMP-3') in refused.stderr, refused
