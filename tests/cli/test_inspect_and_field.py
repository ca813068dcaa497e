# SPDX-License-Identifier: MIT
"""inspect shows one record field by field with a caret under the byte a
refusal stopped at; field runs one library function on values."""

import pytest

import hostdata as h


def caret_under(lines, index):
    """The column of the caret on the line after lines[index]."""
    return lines[index + 1].index("^")


def test_inspect_shows_offsets_hex_and_a_caret(zuldt, write):
    copybook = write("customer.cpy", h.ALL_KINDS_COPYBOOK)
    records = [bytearray(h.all_kinds_record(row)) for row in h.ALL_KINDS_ROWS]
    records[1][20] = 0x0A  # BALANCE byte 3: a nibble A among the digits
    data_path = write("customer.dat", b"".join(bytes(r) for r in records))

    result = zuldt("inspect", copybook, data_path, "--record", "2")
    assert result.status == 1, result
    lines = result.text.splitlines()
    assert lines[0] == f"{data_path}: record 2, 71 bytes at byte 71"
    balance = next(i for i, line in enumerate(lines) if "CUSTOMER.BALANCE" in line)
    row = lines[balance]
    hex_text = bytes(records[1][18:23]).hex().upper()
    assert row.split()[:4] == ["18", "89", "CUSTOMER.BALANCE", hex_text]
    assert "refused: POSITION 3" in row
    assert caret_under(lines, balance) == row.index(hex_text) + 4
    name = next(line for line in lines if "CUSTOMER.NAME" in line)
    assert name.endswith('"O\\"BRIEN, J."')

    clean = zuldt("inspect", copybook, data_path, "--record", "1")
    assert clean.status == 0, clean
    assert "^" not in clean.text


def test_inspect_follows_occurs_depending_on(zuldt, write):
    copybook = write("order.cpy", h.ODO_COPYBOOK)
    data = h.odo_record(1, [], "AA") + h.odo_record(2, [("AB1", 5), ("CD2", -3)], "BB")
    result = zuldt("inspect", copybook, write("order.dat", data), "--record", "2",
                   "--variable-occurs")
    assert result.status == 0, result
    lines = result.text.splitlines()
    trailer = next(line for line in lines if "ORDER-REC.TRAILER" in line)
    # Record 1 has 8 bytes; the trailer follows two occurrences of 5 bytes.
    assert trailer.split()[:4] == ["16", "24", "ORDER-REC.TRAILER", "C2C2"]
    third = next(line for line in lines if "ORDER-LINE(3).QTY" in line)
    assert "absent" in third


def test_inspect_of_a_record_past_the_end(zuldt, write):
    copybook = write("order.cpy", h.ODO_COPYBOOK)
    result = zuldt("inspect", copybook, write("order.dat", h.odo_record(1, [], "AA")),
                   "--record", "5")
    assert result.status == 2
    assert "ends before record 5" in result.stderr


@pytest.mark.parametrize("arguments, output", [
    (["packed-to-text", "--scale", "2", "01234C"], "0012.34"),
    (["packed-to-text", "01234D"], "-01234"),
    (["zoned-to-text", "--scale", "1", "F1F2D3"], "-12.3"),
    (["text-to-packed", "-123"], "123D"),
    (["text-to-packed", "--length", "3", "--scale", "2", "1.50"], "00150F"),
    (["text-to-zoned", "42"], "F4F2"),
    (["text-to-bin2", "-2"], "FFFE"),
    (["text-to-bin4", "100000"], "000186A0"),
    (["bin2-to-text", "FFFE"], "-00002"),
    (["bin4-to-text", "7FFFFFFF"], "02147483647"),
    (["swap-bin2", "1234"], "3412"),
    (["swap-bin4", "01020304"], "04030201"),
    (["bytes-to-hex", "AB"], "4142"),
    (["hex-to-bytes", "414243"], "ABC"),
    (["check-ebcdic", "C1C2"], "C1C2"),
    (["check-packed", "01234C"], "01234C"),
    (["packed-to-pc-packed", "01234D"], "01234B"),
    (["pc-packed-to-packed", "01234B"], "01234B"),
    (["check-zoned", "F1F2C3"], "F1F2C3"),
    (["zoned-to-pc-zoned", "F1F2D3"], "3132B3"),
    (["pc-zoned-to-zoned", "3132B3"], "F1F2B3"),
])
def test_field_conversions(zuldt, arguments, output):
    result = zuldt("field", *arguments)
    assert result.status == 0, result
    assert result.text == output + "\n"


@pytest.mark.parametrize("arguments, status, caret", [
    (["check-packed", "012A4C"], "POSITION 2", 2),
    (["check-ebcdic", "C105"], "POSITION 2", 2),
    (["zoned-to-text", "F1C2F3"], "POSITION 2", 2),
    (["text-to-packed", "12x4"], "POSITION 3", 2),
    # 8 and 111 are statuses of the library too: these are positions.
    (["text-to-packed", "1234567x"], "POSITION 8", 7),
    (["text-to-packed", "--length", "100", "1" * 110 + "x"], "POSITION 111", 110),
    (["hex-to-bytes", "4G"], "POSITION 2", 1),
    (["text-to-packed", "--length", "2", "12345"], "DT_ERR_OVERFLOW", None),
    (["text-to-bin2", "99999"], "DT_ERR_OVERFLOW", None),
])
def test_field_refusals_show_status_and_caret(zuldt, arguments, status, caret):
    result = zuldt("field", *arguments)
    assert result.status == 1, result
    assert result.stdout == b"\n"
    lines = result.stderr.splitlines()
    assert f": {status}" in lines[0], lines[0]
    if caret is None:
        assert len(lines) == 1
    else:
        assert lines[1] == "  " + arguments[-1]
        assert lines[2] == " " * (2 + caret) + "^"


def test_field_reads_values_one_a_line_and_keeps_lines_in_step(zuldt):
    result = zuldt("field", "zoned-to-text", "-", stdin=b"F1F2C3\nF1Z2\n\nF1F2D3\n")
    assert result.status == 1
    assert result.text == "0123\n\n\n-123\n"
    assert "character 3 is no hex digit" in result.stderr
    assert "zoned-to-text: an empty value; give the field's bytes in hex" in result.stderr


@pytest.mark.parametrize("conversion", ["packed-to-text", "zoned-to-text", "check-packed",
                                        "check-ebcdic", "swap-bin2"])
def test_field_refuses_an_empty_host_field_in_one_line(zuldt, conversion):
    # An empty vector's bytes once reached the library as a null pointer,
    # whose status was then read as a position.
    result = zuldt("field", conversion, "")
    assert result.status == 1, result
    assert result.stdout == b"\n"
    assert result.stderr == f"zuldt: {conversion}: an empty value; give the field's bytes in " \
                            "hex, two digits a byte\n"


def test_field_messages_for_an_empty_text_and_an_odd_hex_text(zuldt):
    empty = zuldt("field", "bytes-to-hex", "")
    assert (empty.status, empty.text, empty.stderr) == (0, "\n", "")
    odd = zuldt("field", "hex-to-bytes", "414")
    assert odd.status == 1
    assert "POSITION 4: an odd number of hex digits; give two a byte" in odd.stderr
    one = zuldt("field", "swap-bin2", "01")
    assert "01: 1 byte; swap-bin2 takes exactly 2 (4 hex digits)" in one.stderr


def test_field_list_and_unknown_names(zuldt):
    listing = zuldt("field", "--list")
    assert listing.status == 0
    assert "packed-to-text" in listing.text and "zulDT_PackedToASCII" in listing.text
    assert len(listing.text.splitlines()) == 1 + 19
    unknown = zuldt("field", "packed-to-txt", "01234C")
    assert unknown.status == 2
    assert "did you mean packed-to-text" in unknown.stderr
