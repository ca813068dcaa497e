# SPDX-License-Identifier: MIT
"""USAGE NATIONAL through the installed package: PIC N columns are str,
national decimals like zoned ones; write_records writes both back to the
same bytes. Records built here by hand with Python's own UTF-16 codec."""

from decimal import Decimal

import pandas
import pytest

import zuldt

COPYBOOK = """\
       01 REC.
          05 NAME       PIC N(4).
          05 QTY        PIC 9(3) NATIONAL.
          05 AMOUNT     PIC S9(3)V99 NATIONAL SIGN TRAILING SEPARATE.
"""


def national(text, characters):
    data = text.encode("utf-16-be")
    assert len(data) <= 2 * characters
    return data + " ".encode("utf-16-be") * (characters - len(data) // 2)


def utf16(text):
    return text.encode("utf-16-be")


RECORDS = [
    national("Zoë", 4) + utf16("042") + utf16("01250-"),
    national("\U0001F600x", 4) + utf16("999") + utf16("00005+"),
]


@pytest.fixture
def layout():
    return zuldt.Layout.from_copybook(COPYBOOK)


@pytest.fixture
def data_file(tmp_path):
    path = tmp_path / "rec.dat"
    path.write_bytes(b"".join(RECORDS))
    return path


def test_columns_are_str_and_numbers_and_write_back_the_same_bytes(layout, data_file, tmp_path):
    frame = zuldt.read_records(layout, data_file)
    assert list(frame["NAME"]) == ["Zoë", "\U0001F600x"]
    assert frame["QTY"].dtype == "int64"
    assert list(frame["QTY"]) == [42, 999]
    assert list(frame["AMOUNT"]) == [Decimal("-12.50"), Decimal("0.05")]
    out = tmp_path / "out.dat"
    zuldt.write_records(layout, frame, out)
    assert out.read_bytes() == data_file.read_bytes()


def test_write_records_takes_python_values(layout, tmp_path):
    frame = pandas.DataFrame({"NAME": ["A\U0001F600"], "QTY": [7], "AMOUNT": [Decimal("-0.5")]})
    out = tmp_path / "out.dat"
    zuldt.write_records(layout, frame, out)
    assert out.read_bytes() == national("A\U0001F600", 4) + utf16("007") + utf16("00050-")


def test_a_lone_surrogate_is_a_field_error_at_its_byte(layout, tmp_path):
    path = tmp_path / "bad.dat"
    path.write_bytes(utf16("A") + b"\xd8\x3d" + utf16("BC") + RECORDS[0][8:])
    with pytest.raises(zuldt.FieldError) as raised:
        zuldt.read_records(layout, path)
    assert raised.value.field == "NAME"
    assert raised.value.position == 3
    assert "X'D83D'" in str(raised.value)


def test_a_name_too_long_for_its_field_is_refused(layout, tmp_path):
    frame = pandas.DataFrame({"NAME": ["five!"], "QTY": [1], "AMOUNT": [1]})
    with pytest.raises(zuldt.FieldError) as raised:
        zuldt.write_records(layout, frame, tmp_path / "out.dat")
    assert raised.value.status == "TEXT_TOO_LONG"
    assert raised.value.position == 5
    assert not (tmp_path / "out.dat").exists()


def test_the_layout_names_national_fields(layout):
    kinds = {field.name: (field.kind, field.length, field.converter) for field in layout.fields}
    assert kinds["NAME"] == ("national", 8, "record layer: UTF-16 text")
    assert kinds["QTY"] == ("zoned", 6, "record layer: national decimal")
    assert kinds["AMOUNT"][:2] == ("zoned", 12)
