# SPDX-License-Identifier: MIT
"""ASCII host files whose text has accents, in a PC code page (latin1,
cp1252, ...): text through the page, zoned numbers, signs and blanks as
the ascii page has them; both ways, the bytes written here by hand."""

import json

import pytest

COPYBOOK = """\
       01  R.
           05  NAME     PIC X(8).
           05  AMOUNT   PIC S9(5)V99.
           05  VISITS   PIC 9(3).
           05  DELTA    PIC S9(3) SIGN LEADING SEPARATE.
           05  FILLER   PIC X(2).
"""


def pc_zoned(digits, negative=False):
    """ASCII digits, the last one's zone 7 when negative ("p"-"y")."""
    data = bytearray(digits)
    if negative:
        data[-1] = 0x70 | (data[-1] & 0x0F)
    return bytes(data)


def record(name, amount, negative, visits, delta):
    assert len(name) <= 8
    return name.ljust(8, b" ") + pc_zoned(amount, negative) + visits + delta + b"  "


# Per page: the record's bytes and the values decode gives.
CASES = [
    ("latin1", record(b"M\xfcller", b"0012345", True, b"042", b"-007"),
     {"NAME": "Müller", "AMOUNT": -123.45, "VISITS": 42, "DELTA": -7}),
    ("latin1", record(b"\xc6r\xf8 \xdf", b"9999999", False, b"000", b"+999"),
     {"NAME": "Ærø ß", "AMOUNT": 99999.99, "VISITS": 0, "DELTA": 999}),
    ("cp1252", record(b"\x80 \x9cuvre", b"0000050", True, b"007", b"+000"),
     {"NAME": "€ œuvre", "AMOUNT": -0.50, "VISITS": 7, "DELTA": 0}),
    ("cp1252", record(b"Se\xf1or", b"0000000", False, b"100", b"-100"),
     {"NAME": "Señor", "AMOUNT": 0, "VISITS": 100, "DELTA": -100}),
    ("ISO-8859-15", record(b"\xa4 \xbd", b"0000100", False, b"001", b"-001"),
     {"NAME": "€ œ", "AMOUNT": 1.00, "VISITS": 1, "DELTA": -1}),
]


@pytest.mark.parametrize("page", sorted({case[0] for case in CASES}))
def test_a_pc_page_decodes_and_encodes_back_byte_identical(zuldt, write, tmp_path, page):
    copybook = write("r.cpy", COPYBOOK)
    cases = [case for case in CASES if case[0] == page]
    data = b"".join(case[1] for case in cases)
    decoded = zuldt("decode", copybook, write("r.dat", data), "--codepage", page,
                    "-o", tmp_path / "r.jsonl")
    assert (decoded.status, decoded.stderr) == (0, ""), decoded
    lines = (tmp_path / "r.jsonl").read_text(encoding="utf-8").splitlines()
    assert [json.loads(line) for line in lines] == [case[2] for case in cases]
    # CSV too, and back from each form to the same bytes.
    assert zuldt("decode", copybook, write("r.dat", data), "--codepage", page,
                 "-o", tmp_path / "r.csv").status == 0
    for text in ("r.jsonl", "r.csv"):
        back = tmp_path / "back.dat"
        encoded = zuldt("encode", copybook, tmp_path / text, "-o", back, "--codepage", page)
        assert encoded.status == 0, encoded
        assert back.read_bytes() == data, text


def test_what_a_pc_page_cannot_hold_is_refused(zuldt, write):
    copybook = write("r.cpy", COPYBOOK)
    accented = write("r.dat", CASES[0][1])
    # ascii stays 7-bit: the accent is refused, the numbers read.
    seven_bit = zuldt("decode", copybook, accented, "--codepage", "ascii", "--json-numbers",
                      "string", "-o", "-", "--format", "jsonl")
    assert seven_bit.status == 1
    assert ("field R.NAME, byte 0: UNMAPPABLE: byte 2 of 8 (X'FC') has no character in code "
            "page ascii") in seven_bit.stderr, seven_bit.stderr
    assert '"AMOUNT":"-123.45"' in seven_bit.text
    # A control code is no text in a PC page; a host zoned number is no PC one.
    control = write("c.dat", record(b"A\x85B", b"00123\xf4\xf5", False, b"042", b"-007"))
    refused = zuldt("decode", copybook, control, "--codepage", "latin1")
    assert refused.status == 1
    assert ("field R.NAME, byte 0: UNMAPPABLE: byte 2 of 8 (X'85') has no text character in "
            "code page latin1") in refused.stderr, refused.stderr
    assert "field R.AMOUNT, byte 8: POSITION 6:" in refused.stderr, refused.stderr
    # A character the page lacks is refused on the way back.
    unmappable = write("u.csv", "NAME,AMOUNT,VISITS,DELTA\n€,1,1,1\n")
    encoded = zuldt("encode", copybook, unmappable, "-o", "-", "--codepage", "latin1")
    assert encoded.status == 1
    assert "has no byte in code page latin1" in encoded.stderr, encoded.stderr


def test_the_pc_pages_are_listed_in_help(zuldt):
    shown = zuldt("decode", "--help")
    assert shown.status == 0
    assert "latin1" in shown.text and "cp1252" in shown.text
