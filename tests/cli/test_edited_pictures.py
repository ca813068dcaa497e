# SPDX-License-Identifier: MIT
"""Edited pictures through the installed command: the exact text a MOVE
writes, written out by hand from the rules of PICTURE editing, decoded
leniently and strictly, and refused with the byte at fault."""

import pytest


def copybook_of(picture, extra=""):
    return f"       01  REC.\n           05  F  PIC {picture}{extra}.\n"


def encode(zuldt, write, picture, value, *options):
    copybook = write("e.cpy", copybook_of(picture))
    values = write("in.csv", f"F\n{value}\n")
    out = values.parent / "out.dat"
    result = zuldt("encode", copybook, values, "-o", out, *options)
    return result, out


def decode(zuldt, write, picture, data, *options):
    copybook = write("e.cpy", copybook_of(picture))
    return zuldt("decode", copybook, write("in.dat", data), *options)


# picture, value, the field's text, the value decoded back.
MOVES = [
    # simple and special insertion, a fixed sign at either end
    ("9(8).9(2)", "789.09", "00000789.09", "789.09"),
    ("ZZZ9.99-", "-12.3", "  12.30-", "-12.30"),
    ("ZZZ9.99-", "12.3", "  12.30 ", "12.30"),
    ("-9(5)", "-123", "-00123", "-123"),
    ("-9(5)", "123", " 00123", "123"),
    ("+9(3)", "5", "+005", "5"),
    ("+9(3)", "-5", "-005", "-5"),
    ("99/99/99", "123199", "12/31/99", "123199"),
    ("9(3)B9(3)", "123456", "123 456", "123456"),
    ("99,B999,B000", "1234", "01, 234, 000", "1234"),
    ("ZZ9V99", "1.5", "  150", "1.50"),
    # zero suppression: insertion characters inside it become blanks
    ("Z,ZZ9", "5", "    5", "5"),
    ("Z,ZZ9", "1234", "1,234", "1234"),
    ("ZZZ.ZZ", "0.05", "   .05", "0.05"),
    ("ZZZ.ZZ", "0", "      ", "0.00"),
    # check protection
    ("***,**9.99", "12.3", "*****12.30", "12.30"),
    ("***,**9.99", "123456.78", "123,456.78", "123456.78"),
    ("***.**", "0", "***.**", "0.00"),
    # fixed currency, CR and DB
    ("$ZZ,ZZ9.99CR", "-1234.5", "$ 1,234.50CR", "-1234.50"),
    ("$ZZ,ZZ9.99CR", "0.5", "$     0.50  ", "0.50"),
    ("$9(3).99", "5", "$005.00", "5.00"),
    # floating insertion: the character just before the first digit shown
    ("$$$,$$9.99DB", "-1234.5", " $1,234.50DB", "-1234.50"),
    ("$$$,$$9.99DB", "7", "     $7.00  ", "7.00"),
    ("$$$$.99", "0.12", "   $.12", "0.12"),
    ("+++9", "-5", "  -5", "-5"),
    ("+++9", "0", "  +0", "0"),
    ("---9.99", "5", "   5.00", "5.00"),
    ("---9.99", "-123.45", "-123.45", "-123.45"),
    ("+,+++,999.99", "-123456.78", " -123,456.78", "-123456.78"),
    # the floating character takes the place of a grouping mark before the digits
    ("$,$$$9", "1234", " $1234", "1234"),
    ("++,+++,+++.+++", "0", " " * 14, "0.000"),
    # A fixed sign before a floating currency string: the rules of floating
    # insertion put '$' just before the first digit and the sign first. (One
    # free compiler writes such pictures otherwise; the rules decide here.)
    ("+$$$9.99", "-12.5", "- $12.50", "-12.50"),
    ("+$$$9.99", "234.5", "+$234.50", "234.50"),
]


@pytest.mark.parametrize("picture, value, shown, decoded", MOVES)
def test_encode_writes_what_a_move_writes_and_decode_reads_it_back(zuldt, write, picture,
                                                                   value, shown, decoded):
    result, out = encode(zuldt, write, picture, value)
    assert result.status == 0, result
    assert out.read_bytes() == shown.encode("cp037")
    for mode in ([], ["--strict"]):
        back = zuldt("decode", write("e.cpy", copybook_of(picture)), out, *mode)
        assert back.status == 0, back
        assert back.text.splitlines() == ["F", decoded]


@pytest.mark.parametrize("picture, value, shown, decoded", [
    ("Z.ZZ9,99", "1234.5", "1.234,50", "1234.50"),
    ("ZZ.ZZ9,99-", "-1234.5", " 1.234,50-", "-1234.50"),
    ("$$$.$$9,99", "0.5", "     $0,50", "0.50"),
    # '.' is now a grouping mark: no fraction digits, as '.' would make three
    ("9.999", "1234", "1.234", "1234"),
])
def test_decimal_point_comma_swaps_point_and_comma(zuldt, write, picture, value, shown,
                                                   decoded):
    result, out = encode(zuldt, write, picture, value, "--decimal-point", "comma")
    assert result.status == 0, result
    assert out.read_bytes() == shown.encode("cp037")
    back = zuldt("decode", write("e.cpy", copybook_of(picture)), out, "--decimal-point", "comma")
    assert back.text.splitlines() == ["F", decoded]


def test_the_default_point_reads_the_same_picture_otherwise(zuldt, write):
    # Z.ZZ9,99 under '.': a point, then Z after it with a 9: not a picture.
    result, _ = encode(zuldt, write, "Z.ZZ9,99", "1")
    assert result.status == 2
    assert "F" in result.stderr and "after the point" in result.stderr
    assert len(result.stderr.splitlines()) == 1


# Text as files from many programs hold it: decoded to the value it shows.
@pytest.mark.parametrize("picture, shown, decoded", [
    ("9(8).9(2)", "789.09     ", "789.09"),  # left-justified
    ("9(8).9(2)", "  789.09   ", "789.09"),
    ("ZZZ9-", "1234+", "1234"),  # '+' where the picture has '-'
    ("ZZZ9-", "  12-", "-12"),
    ("+9(3)", " 005", "5"),
    ("$ZZ,ZZ9.99CR", "$ 1,234.00DB", "-1234.00"),  # DB where the picture has CR
    ("ZZ,ZZ9.99", "1,234.50 ", "1234.50"),
    ("ZZ,ZZ9.99", "  1234.50", "1234.50"),  # no grouping mark
    ("ZZZ.ZZ", "      ", "0.00"),
    ("***,**9.99", "*****12.30", "12.30"),
    ("+++9", "  +5", "5"),
    ("---9", "  -5", "-5"),
])
def test_decode_is_lenient(zuldt, write, picture, shown, decoded):
    result = decode(zuldt, write, picture, shown.encode("cp037"))
    assert result.status == 0, result
    assert result.text.splitlines() == ["F", decoded]


@pytest.mark.parametrize("picture, shown, move_form, position", [
    ("9(8).9(2)", "789.09     ", "00000789.09", 1),
    ("ZZZ9-", "1234+", "1234 ", 5),
    ("ZZ,ZZ9.99", "  1234.50", " 1,234.50", 2),
    ("---9", "  -0", "   0", 3),
])
def test_strict_takes_only_the_move_form(zuldt, write, picture, shown, move_form, position):
    result = decode(zuldt, write, picture, shown.encode("cp037"), "--strict")
    assert result.status == 1, result
    assert f"POSITION {position}:" in result.stderr
    assert "MOVE" in result.stderr
    assert decode(zuldt, write, picture, move_form.encode("cp037"), "--strict").status == 0


@pytest.mark.parametrize("picture, shown, position", [
    ("ZZZ9.99", "  1X.00", 4),
    ("ZZZ9-", "12 34", 4),
    ("ZZZ9", "  -5", 3),  # no sign in the picture
    ("ZZZ9.99", "       ", 4),  # blanks are no number where a 9 must show
    ("$ZZ9", "#  5", 1),
    ("9(3).99", "12.345", 6),  # more digits than the picture has places
])
def test_what_no_form_reads_is_refused_at_its_byte(zuldt, write, picture, shown, position):
    result = decode(zuldt, write, picture, shown.encode("cp037"))
    assert result.status == 1, result
    assert f"POSITION {position}:" in result.stderr
    assert "PIC " + picture in result.stderr
    assert result.text.splitlines() == ["F", ""]


@pytest.mark.parametrize("picture, value, status", [
    ("Z,ZZ9", "12345", "DT_ERR_OVERFLOW"),
    ("ZZ9.99", "1.234", "TOO_MANY_DECIMALS"),
    ("ZZ9.99", "-1", "NOT_A_NUMBER"),  # no sign symbol in the picture
    ("ZZ9.99", '"1,5"', "NOT_A_NUMBER"),
])
def test_values_that_no_move_writes_are_refused(zuldt, write, picture, value, status):
    result, out = encode(zuldt, write, picture, value)
    assert result.status == 1, result
    assert status in result.stderr
    assert not out.exists()


def test_zeros_past_the_scale_lose_nothing(zuldt, write):
    result, out = encode(zuldt, write, "ZZ9.99", "1.2500")
    assert result.status == 0, result
    assert out.read_bytes() == "  1.25".encode("cp037")


@pytest.mark.parametrize("value, shown, decoded", [
    ("abcdefg", "ab cd0ef/g", "ab cd0ef/g"),
    ("ab", "ab   0  / ", "ab   0  /"),
    ("ab cd0ef/g", "ab cd0ef/g", "ab cd0ef/g"),  # the characters already in place
])
def test_edited_text_inserts_its_characters(zuldt, write, value, shown, decoded):
    result, out = encode(zuldt, write, "XXBXX0XX/X", value)
    assert result.status == 0, result
    assert out.read_bytes() == shown.encode("cp037")
    back = zuldt("decode", write("e.cpy", copybook_of("XXBXX0XX/X")), out)
    assert back.text.splitlines() == ["F", decoded]


def test_edited_text_longer_than_its_places_is_refused(zuldt, write):
    result, out = encode(zuldt, write, "XXBXX", "abcde")
    assert result.status == 1, result
    assert "TEXT_TOO_LONG" in result.stderr
    assert not out.exists()


def test_edited_text_names_the_character_of_the_value(zuldt, write):
    # The third character of the value, the fourth of the field.
    result, out = encode(zuldt, write, "XXBXX", "ab\u20acd")
    assert result.status == 1, result
    assert "UNMAPPABLE" in result.stderr and "character 3 " in result.stderr
    assert not out.exists()


def test_layout_names_the_pictures(zuldt, write):
    copybook = write("e.cpy", "       01  REC.\n           05  A  PIC $$,$$9.99CR.\n"
                              "           05  B  PIC XXBXX.\n")
    result = zuldt("layout", copybook)
    assert result.status == 0, result
    assert "edited PIC $$,$$9.99CR" in result.text
    assert "edited text PIC XXBXX" in result.text


def test_a_line_cut_short_of_an_edited_numbers_blanks_reads_them(zuldt, write):
    copybook = write("e.cpy", "       01  REC.\n           05  A  PIC X(2).\n"
                              "           05  F  PIC ZZZ9.99CR.\n")
    lines = write("in.txt", b"ab  12.50\ncd  12.50CR\n")
    result = zuldt("decode", copybook, lines, "--record-format", "lines", "--codepage", "ascii")
    assert result.status == 0, result
    assert result.text.splitlines() == ["A,F", "ab,12.50", "cd,-12.50"]


def test_blank_when_zero_writes_zero_as_blanks_and_reads_them_strictly(zuldt, write):
    copybook = write("e.cpy", copybook_of("ZZ9.99", " BLANK WHEN ZERO"))
    values = write("in.csv", "F\n0\n1.5\n")
    out = values.parent / "out.dat"
    result = zuldt("encode", copybook, values, "-o", out)
    assert result.status == 0, result
    assert out.read_bytes() == "        1.50".encode("cp037")
    back = zuldt("decode", copybook, out, "--strict")
    assert back.status == 0, back
    assert back.text.splitlines() == ["F", "0.00", "1.50"]
    # The zero a MOVE would write without the clause is not the field's form.
    strict = zuldt("decode", copybook, write("z.dat", "  0.00".encode("cp037")), "--strict")
    assert strict.status == 1 and "POSITION 3:" in strict.stderr
