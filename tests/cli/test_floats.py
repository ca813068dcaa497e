# SPDX-License-Identifier: MIT
"""COMP-1 and COMP-2 through the installed command: IBM hexadecimal and
IEEE 754 bytes built by hand or by an exact model, decoded to the shortest
text, encoded back to the same bytes, and refusals named with their bytes."""

import csv
import io
import json
import struct
from decimal import ROUND_CEILING, ROUND_FLOOR, Context, Decimal
from fractions import Fraction

import pytest

import hostdata as h

COPYBOOK = ("       01  READING.\n"
            "           05  SHORT-VALUE  COMP-1.\n"
            "           05  LONG-VALUE   COMP-2.\n")

# (COMP-1 text, COMP-1 bytes, COMP-2 text, COMP-2 bytes), IBM by hand:
# 1.0 = 16^1 x 0x.1, -118.625 = -(16^2 x 0x.76A), the largest and the
# smallest normalised values, the smallest unnormalised ones.
IBM_ROWS = [
    ("1", "41100000", "1", "4110000000000000"),
    ("-118.625", "C276A000", "-118.625", "C276A00000000000"),
    ("0", "00000000", "-0", "8000000000000000"),
    ("7.237005E+75", "7FFFFFFF", "7.2370055773322621E+75", "7FFFFFFFFFFFFFFF"),
    ("5.397605E-79", "00100000", "5.397605346934028E-79", "0010000000000000"),
    ("5E-85", "00000001", "1E-94", "0000000000000001"),
    ("0.1", "4019999A", "0.1", "401999999999999A"),
]

IEEE_ROWS = [
    ("1", "3F800000", "1", "3FF0000000000000"),
    ("0.1", "3DCCCCCD", "0.1", "3FB999999999999A"),
    ("-0", "80000000", "1E-8", "3E45798EE2308C3A"),
    ("3.4028235E+38", "7F7FFFFF", "1.7976931348623157E+308", "7FEFFFFFFFFFFFFF"),
    ("1E-45", "00000001", "5E-324", "0000000000000001"),
]


def records_of(rows):
    return b"".join(bytes.fromhex(short + long) for _, short, _, long in rows)


def test_the_model_builds_the_hand_worked_ibm_bytes():
    # The exact model the other tests take bytes from agrees with the hand.
    for short_text, short, long_text, long in IBM_ROWS:
        assert h.ibm_float(short_text, 4).hex().upper() == short
        assert h.ibm_float(long_text, 8).hex().upper() == long


@pytest.mark.parametrize("float_format, rows", [("ibm", IBM_ROWS), ("ieee", IEEE_ROWS)])
@pytest.mark.parametrize("text_format", ["csv", "jsonl"])
def test_decode_gives_the_shortest_text_and_encode_the_same_bytes(zuldt, write, tmp_path,
                                                                  float_format, rows,
                                                                  text_format):
    copybook = write("reading.cpy", COPYBOOK)
    data = records_of(rows)
    text_path = tmp_path / f"readings.{text_format}"
    decoded = zuldt("decode", copybook, write("readings.dat", data), "--strict",
                    "--float-format", float_format, "-o", text_path)
    assert decoded.status == 0, decoded
    text = text_path.read_text()
    if text_format == "csv":
        values = list(csv.reader(io.StringIO(text)))[1:]
    else:
        # Numbers are JSON numbers: the exponent form is one.
        objects = [json.loads(line) for line in text.splitlines()]
        assert all(isinstance(o["SHORT-VALUE"], (int, float)) for o in objects)
        values = [[line.split('"SHORT-VALUE":')[1].split(",")[0],
                   line.split('"LONG-VALUE":')[1].rstrip("}")] for line in text.splitlines()]
    assert values == [[short, long] for short, _, long, _ in rows]
    encoded = zuldt("encode", copybook, text_path, "--float-format", float_format)
    assert encoded.status == 0, encoded
    assert encoded.stdout == data


def test_ieee_bytes_are_the_platform_floats_big_endian(zuldt, write):
    copybook = write("reading.cpy", COPYBOOK)
    values = [3.5, -2.75e-30, 6.02214076e23]
    data = b"".join(struct.pack(">fd", v, v) for v in values)
    result = zuldt("decode", copybook, write("r.dat", data), "--float-format", "ieee")
    assert result.status == 0, result
    rows = list(csv.reader(io.StringIO(result.text)))[1:]
    assert [float(long) for _, long in rows] == values
    assert [struct.pack(">f", float(short)) for short, _ in rows] == \
        [struct.pack(">f", v) for v in values]


# Values between two of the format: the nearest, ties to the even fraction,
# the smallest unnormalised steps at the bottom, the largest at the top.
@pytest.mark.parametrize("value", [
    "1.000000476837158203125",    # half-way above 1 at exponent 65: 1 stays
    "1.000001430511474609375",    # half-way from an odd fraction: up
    "3E-85", "2E-85", "-2E-85", "7.7E-85", "7.8E-85",
    "5.3976027731552E-79", "5.3976027731553E-79",
    "7.2370052E+75", "123456789", "-0.000123", "  +4.5e+10 ", "1e-999",
])
def test_encode_gives_the_nearest_ibm_value(zuldt, write, value):
    copybook = write("reading.cpy", COPYBOOK)
    text = write("in.csv", f"SHORT-VALUE,LONG-VALUE\n{value},{value}\n")
    result = zuldt("encode", copybook, text)
    assert result.status == 0, result
    assert result.stdout == h.ibm_float(value, 4) + h.ibm_float(value, 8)


def test_decoded_values_are_the_bytes_values(zuldt, write):
    # Random bit patterns of both widths: the decoded text encodes, in the
    # exact model, to the same bytes.
    import random
    generator = random.Random(21)
    copybook = write("reading.cpy", COPYBOOK)
    records = []
    for _ in range(200):
        short = generator.getrandbits(32) & 0xFFFFFFFF
        long = generator.getrandbits(64)
        # Normalised, so that strict decoding takes them.
        short |= 0x00100000 if short & 0x00F00000 == 0 else 0
        long |= 0x0010000000000000 if long & 0x00F0000000000000 == 0 else 0
        records.append(short.to_bytes(4, "big") + long.to_bytes(8, "big"))
    result = zuldt("decode", copybook, write("r.dat", b"".join(records)), "--strict")
    assert result.status == 0, result
    rows = list(csv.reader(io.StringIO(result.text)))[1:]
    for record, (short, long) in zip(records, rows):
        assert h.ibm_float(short, 4) == record[:4], (record.hex(), short)
        assert h.ibm_float(long, 8) == record[4:], (record.hex(), long)
        # And nothing shorter would do: with one significant digit fewer,
        # rounded either way, the text is another value's.
        for text, width, data in ((short, 4, record[:4]), (long, 8, record[4:])):
            exact = h.ibm_float_value(data)
            digits = len(Decimal(text).normalize().as_tuple().digits)
            if digits == 1:
                continue
            for rounding in (ROUND_FLOOR, ROUND_CEILING):
                fewer = Context(prec=digits - 1, rounding=rounding).divide(
                    Decimal(exact.numerator), Decimal(exact.denominator))
                assert encoded_or_none(str(fewer), width) != data, (text, str(fewer))


def encoded_or_none(text, width):
    try:
        return h.ibm_float(text, width)
    except AssertionError:  # past the largest
        return None


@pytest.mark.parametrize("data, strict, message", [
    ("42001000", True, "X'42001000' is not normalised"),
    ("40000000", True, "X'40000000' is a zero with exponent bits set"),
])
def test_strict_refuses_ibm_bytes_that_would_re_encode_otherwise(zuldt, write, data, strict,
                                                                 message):
    copybook = write("reading.cpy", COPYBOOK)
    record = bytes.fromhex(data) + bytes(8)
    result = zuldt("decode", copybook, write("r.dat", record), "--strict")
    assert result.status == 1, result
    line = next(line for line in result.stderr.splitlines() if "record 1" in line)
    assert "field READING.SHORT-VALUE" in line and "BAD_FLOAT" in line, line
    assert message in line, line
    # Leniently its value is decoded, which encodes to the normalised bytes.
    lenient = zuldt("decode", copybook, write("r.dat", record))
    assert lenient.status == 0, lenient
    short = list(csv.reader(io.StringIO(lenient.text)))[1][0]
    assert Fraction(short) == h.ibm_float_value(bytes.fromhex(data))


@pytest.mark.parametrize("data, word", [
    ("7F800000", "infinity"), ("FF800000", "infinity"), ("7FC00000", "NaN"),
])
def test_ieee_nans_and_infinities_are_refused(zuldt, write, data, word):
    copybook = write("reading.cpy", COPYBOOK)
    result = zuldt("decode", copybook, write("r.dat", bytes.fromhex(data) + bytes(8)),
                   "--float-format", "ieee")
    assert result.status == 1, result
    line = next(line for line in result.stderr.splitlines() if "record 1" in line)
    assert "BAD_FLOAT" in line and f"X'{data}' is an IEEE {word}" in line, line


@pytest.mark.parametrize("float_format, value, reason", [
    ("ibm", "7.2370054E+75", "at most 7.2370051E+75"),
    ("ibm", "-1e76", "at most 7.2370051E+75"),
    ("ieee", "3.40282357E+38", "at most 3.4028235E+38"),
    ("ibm", "1.5E", "holds no digit"),
    ("ibm", "1.5 E3", "does not belong in a number"),
    ("ieee", "NaN", "does not belong in a number"),
])
def test_encode_refuses_values_past_the_largest_and_texts_that_are_no_number(
        zuldt, write, float_format, value, reason):
    copybook = write("reading.cpy", COPYBOOK)
    text = write("in.csv", f"SHORT-VALUE,LONG-VALUE\n{value},1\n")
    result = zuldt("encode", copybook, text, "--float-format", float_format)
    assert result.status == 1, result
    assert result.stdout == b""
    line = next(line for line in result.stderr.splitlines() if "SHORT-VALUE" in line)
    assert reason in line, line


def test_layout_shows_floats_and_a_picture_on_them_is_refused(zuldt, write):
    result = zuldt("layout", write("reading.cpy", COPYBOOK))
    assert result.status == 0, result
    assert "float COMP-1" in result.text and "float COMP-2" in result.text
    bad = write("bad.cpy", "       01  R.\n           05  A  PIC S9(5) COMP-1.\n")
    refused = zuldt("layout", bad)
    assert refused.status == 2, refused
    assert refused.stderr.startswith(f"zuldt: {bad}:2:23: A is COMP-1, which takes no PICTURE")


def test_float_format_is_one_of_its_words(zuldt, write):
    copybook = write("reading.cpy", COPYBOOK)
    result = zuldt("decode", copybook, write("r.dat", bytes(12)), "--float-format", "vax")
    assert result.status == 2, result
    assert "--float-format" in result.stderr and "'ibm'" in result.stderr
    assert "ieee" in zuldt("decode", "--help").text
