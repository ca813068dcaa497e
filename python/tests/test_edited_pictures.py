# SPDX-License-Identifier: MIT
"""Edited pictures in Python: numeric edited columns are numbers as zoned
ones are, edited text columns str; write_records writes the text a MOVE
writes (by hand here, from the rules of editing) and decimal_point swaps
the point and the comma."""

from decimal import Decimal

import pandas
import pytest

import zuldt

COPYBOOK = """\
       01  REC.
           05  AMOUNT  PIC $$$,$$9.99CR.
           05  COUNT   PIC ZZ,ZZ9-.
           05  CODE    PIC XXBXX/X.
"""
# AMOUNT 12 bytes, COUNT 7, CODE 7.
ROWS = [
    (" $1,234.50CR", "    12-", "ab cd/e", Decimal("-1234.50"), -12, "ab cd/e"),
    ("     $0.05  ", "12,345 ", "x    / ", Decimal("0.05"), 12345, "x    /"),
]


@pytest.fixture
def edited_file(tmp_path):
    path = tmp_path / "edited.dat"
    path.write_bytes("".join(a + b + c for a, b, c, *_ in ROWS).encode("cp037"))
    return path


def test_edited_columns_are_numbers_and_text(edited_file):
    layout = zuldt.Layout.from_copybook(COPYBOOK)
    frame = zuldt.read_records(layout, edited_file)
    assert list(frame["AMOUNT"]) == [row[3] for row in ROWS]
    assert frame["COUNT"].dtype == "int64"
    assert list(frame["COUNT"]) == [row[4] for row in ROWS]
    assert list(frame["CODE"]) == [row[5] for row in ROWS]
    floats = zuldt.read_records(layout, edited_file, decimals="float")
    assert floats["AMOUNT"].dtype == "float64"


def test_write_records_writes_the_move_form(tmp_path, edited_file):
    layout = zuldt.Layout.from_copybook(COPYBOOK)
    frame = pandas.DataFrame({"AMOUNT": [Decimal("-1234.5"), Decimal("0.05")],
                              "COUNT": [-12, 12345], "CODE": ["abcde", "x"]})
    out = tmp_path / "out.dat"
    zuldt.write_records(layout, frame, out)
    assert out.read_bytes() == edited_file.read_bytes()


def test_a_value_the_picture_cannot_show_is_a_field_error(tmp_path):
    layout = zuldt.Layout.from_copybook(COPYBOOK)
    frame = pandas.DataFrame({"AMOUNT": [Decimal("1")], "COUNT": [123456], "CODE": ["a"]})
    with pytest.raises(zuldt.FieldError) as raised:
        zuldt.write_records(layout, frame, tmp_path / "out.dat")
    assert raised.value.field == "COUNT"
    assert not (tmp_path / "out.dat").exists()


def test_lenient_and_strict_decoding(tmp_path):
    layout = zuldt.Layout.from_copybook("       01  R.\n           05  V PIC 9(8).9(2).\n")
    path = tmp_path / "left.dat"
    path.write_bytes("789.09     ".encode("cp037"))
    assert list(zuldt.read_records(layout, path)["V"]) == [Decimal("789.09")]
    with pytest.raises(zuldt.FieldError) as raised:
        zuldt.read_records(layout, path, strict=True)
    assert raised.value.position == 1


def test_decimal_point_comma(tmp_path):
    layout = zuldt.Layout.from_copybook("       01  R.\n           05  V PIC ZZ.ZZ9,99-.\n")
    path = tmp_path / "comma.dat"
    path.write_bytes(" 1.234,50-".encode("cp037"))
    frame = zuldt.read_records(layout, path, decimal_point="comma")
    assert list(frame["V"]) == [Decimal("-1234.50")]
    out = tmp_path / "out.dat"
    zuldt.write_records(layout, frame, out, decimal_point="comma")
    assert out.read_bytes() == path.read_bytes()
    # '.' as the point: the picture has a 9 after Z past the point.
    with pytest.raises(ValueError):
        zuldt.read_records(layout, path)
    with pytest.raises(ValueError, match="decimal_point"):
        zuldt.read_records(layout, path, decimal_point="dot")


def test_dask_takes_decimal_point_for_its_types_and_its_partitions(tmp_path):
    import zuldt.dask

    layout = zuldt.Layout.from_copybook("       01  R.\n           05  V PIC 9.999.\n")
    path = tmp_path / "comma.dat"
    path.write_bytes("1.2342.000".encode("cp037"))
    frame = zuldt.dask.read_records(layout, path, decimal_point="comma").compute()
    # ',' the point: '.' groups digits, and V is a whole number.
    assert frame["V"].dtype == "int64"
    assert list(frame["V"]) == [1234, 2000]
