# SPDX-License-Identifier: MIT
"""USAGE NATIONAL through the command: UTF-16 big-endian text and national
decimals in host records, bytes built here by hand; decoded to UTF-8,
encoded back to the same bytes, and refused at the byte where a lone
surrogate begins."""

import csv
import io
import json

import pytest

import hostdata as h

COPYBOOK = """\
       01 REC.
          05 CODE       PIC X(2).
          05 NAME       PIC N(6).
          05 CITY       PIC N(4) JUSTIFIED RIGHT.
          05 QTY        PIC 9(3) USAGE NATIONAL.
          05 AMOUNT     PIC S9(3)V99 NATIONAL SIGN LEADING SEPARATE.
          05 DELTA      PIC S9(2) NATIONAL SIGN TRAILING SEPARATE.
"""
LENGTH = 2 + 12 + 8 + 6 + 12 + 6
NAME_OFFSET = 2


def national(text, characters, justified=False):
    """Text as a PIC N field holds it: UTF-16 big-endian, U+0020 blanks."""
    data = text.encode("utf-16-be")
    assert len(data) <= 2 * characters, text
    blanks = " ".encode("utf-16-be") * (characters - len(data) // 2)
    return blanks + data if justified else data + blanks


def national_decimal(value, digits, scale=0, sign=None):
    """A national decimal: one UTF-16 digit a digit, the sign '+' or '-' its
    own character."""
    negative, numerals = h.digits_of(value, digits, scale)
    data = numerals.encode("utf-16-be")
    mark = ("-" if negative else "+").encode("utf-16-be")
    if sign == "leading":
        return mark + data
    if sign == "trailing":
        return data + mark
    return data


ROWS = [
    # CODE, NAME, CITY, QTY, AMOUNT, DELTA
    ["A1", "Ada", "Köln", "7", "-12.50", "3"],
    ["B2", "Hi \U0001F600!", "東京", "120", "0.05", "-41"],
    ["C3", "", "", "0", "-0.00", "0"],
]


def record(row):
    code, name, city, qty, amount, delta = row
    return (h.text(code, 2) + national(name, 6) + national(city, 4, justified=True) +
            national_decimal(qty, 3) + national_decimal(amount, 5, 2, "leading") +
            national_decimal(delta, 2, sign="trailing"))


@pytest.fixture
def files(write):
    data = b"".join(record(row) for row in ROWS)
    assert len(data) == LENGTH * len(ROWS)
    return write("rec.cpy", COPYBOOK), write("rec.dat", data), data


def test_decodes_to_utf8_and_encodes_back_to_the_same_bytes(zuldt, write, tmp_path, files):
    copybook, data_path, data = files
    decoded = zuldt("decode", copybook, data_path)
    assert decoded.status == 0, decoded
    rows = list(csv.reader(io.StringIO(decoded.text, newline="")))
    assert rows[0] == ["CODE", "NAME", "CITY", "QTY", "AMOUNT", "DELTA"]
    # The justified field keeps its blanks: they are padding on its left.
    expected = [[r[0], r[1], r[2].rjust(4), *r[3:]] for r in ROWS]
    assert rows[1:] == expected
    encoded = zuldt("encode", copybook, write("rec.csv", decoded.stdout))
    assert encoded.status == 0, encoded
    assert encoded.stdout == data


def test_json_lines_give_text_as_strings_and_national_decimals_as_numbers(zuldt, files):
    copybook, data_path, _ = files
    decoded = zuldt("decode", copybook, data_path, "--format", "jsonl")
    assert decoded.status == 0, decoded
    first = json.loads(decoded.text.splitlines()[0])
    assert first == {"CODE": "A1", "NAME": "Ada", "CITY": "Köln", "QTY": 7, "AMOUNT": -12.50,
                     "DELTA": 3}
    second = json.loads(decoded.text.splitlines()[1])
    assert second["NAME"] == "Hi \U0001F600!"
    assert decoded.text.splitlines()[0].split('"AMOUNT":')[1].startswith("-12.50,")


def test_the_code_page_does_not_reach_national_fields(zuldt, files):
    copybook, data_path, _ = files
    cp037 = zuldt("decode", copybook, data_path)
    cp500 = zuldt("decode", copybook, data_path, "--codepage", "cp500")
    assert cp037.status == cp500.status == 0, (cp037, cp500)
    assert cp037.stdout == cp500.stdout


@pytest.mark.parametrize("unit, at, words", [
    (b"\xd8\x3d", 3, "(X'D83D') are a high surrogate without a low one after it"),
    (b"\xde\x00", 3, "(X'DE00') are a low surrogate without a high one before it"),
])
def test_a_lone_surrogate_is_refused_at_its_byte(zuldt, write, files, unit, at, words):
    copybook, _, _ = files
    spoiled = bytearray(record(ROWS[0]))
    # Character 2 of NAME ('d') becomes half a pair; 'a' after it is no other half.
    spoiled[NAME_OFFSET + at - 1:NAME_OFFSET + at + 1] = unit
    data_path = write("bad.dat", bytes(spoiled))
    result = zuldt("decode", copybook, data_path)
    assert result.status == 1, result
    first = result.stderr.splitlines()[0]
    assert first == (f"zuldt: {data_path}: record 1, field REC.NAME, byte {NAME_OFFSET}: "
                     f"UNMAPPABLE: bytes {at}-{at + 1} of 12 {words}, which is no UTF-16 "
                     f"character"), first


def test_a_national_decimal_digit_that_is_none_is_refused(zuldt, write, files):
    copybook, _, _ = files
    spoiled = bytearray(record(ROWS[0]))
    qty = 2 + 12 + 8
    spoiled[qty + 2:qty + 4] = "A".encode("utf-16-be")
    data_path = write("bad.dat", bytes(spoiled))
    result = zuldt("decode", copybook, data_path)
    assert result.status == 1, result
    assert (f"record 1, field REC.QTY, byte {qty}: POSITION 3: bytes 3-4 of 6 (X'0041') are "
            f"not a national digit") in result.stderr.splitlines()[0]


@pytest.mark.parametrize("column, value, words", [
    ("NAME", "seven chars", 'does not fit N(6): at most 6 UTF-16 characters'),
    ("NAME", "fives\U0001F600", "character 6 is past them"),
    ("QTY", "-1", "is negative, but 9(3) NATIONAL has no sign"),
    ("AMOUNT", "1234", "does not fit S9(3)V9(2) NATIONAL: at most 3 digits before the point"),
])
def test_encode_refuses_what_the_field_cannot_hold(zuldt, write, files, column, value, words):
    copybook, _, _ = files
    values = dict(zip(["CODE", "NAME", "CITY", "QTY", "AMOUNT", "DELTA"], ROWS[0]))
    values[column] = value
    csv_text = ",".join(values) + "\n" + ",".join(values.values()) + "\n"
    result = zuldt("encode", copybook, write("in.csv", csv_text))
    assert result.status == 1, result
    assert result.stdout == b""
    assert f"field {column}: " in result.stderr and words in result.stderr, result.stderr


def test_layout_shows_national_items(zuldt, files):
    copybook, _, _ = files
    result = zuldt("layout", copybook)
    assert result.status == 0, result
    lines = {line.split()[3]: line for line in result.text.splitlines()
             if len(line.split()) > 3 and line.split()[2] == "05"}
    assert "national, justified right" in lines["CITY"]
    assert "record layer: UTF-16 text" in lines["NAME"]
    assert "zoned NATIONAL, unsigned" in lines["QTY"]
    assert "record layer: national decimal" in lines["QTY"]
    assert "zoned NATIONAL, sign leading separate" in lines["AMOUNT"]


@pytest.mark.parametrize("line, column, words", [
    ("05 A PIC S9(3) NATIONAL.", 21, "needs SIGN LEADING SEPARATE or SIGN TRAILING SEPARATE"),
    ("05 A PIC X(3) NATIONAL.", 26, "national text is PIC N"),
    ("05 A PIC G(3).", 21, "G is DBCS text"),
])
def test_what_is_no_national_item_is_refused_at_its_column(zuldt, write, line, column, words):
    copybook = write("bad.cpy", "       01 R.\n           " + line + "\n")
    result = zuldt("layout", copybook)
    assert result.status == 2, result
    assert result.stderr.startswith(f"zuldt: {copybook}:2:{column}: "), result.stderr
    assert words in result.stderr and len(result.stderr.splitlines()) == 1, result.stderr
