# SPDX-License-Identifier: MIT
"""Copybooks as production shops write them, through the installed package:
the copybook format, REDEFINES chosen by a field inside an alternative,
SIGN on unsigned items, BLANK WHEN ZERO and blank_numbers. Host bytes are
built here by hand."""

import pickle
from decimal import Decimal

import pandas
import pytest

import zuldt

BLANK = b"\x40"

COLUMN_SEVEN = """\
      ***************************
      01 CUST.
         05 ID PIC 9(4).
      * THE NAME
         05 NAME PIC X(6).
"""


def test_copybook_format_auto_fixed_and_free():
    for copybook_format in ("auto", "FIXED"):
        layout = zuldt.Layout.from_copybook(COLUMN_SEVEN, copybook_format=copybook_format)
        assert layout.columns == ["ID", "NAME"]
        assert layout.record_length == 10
    with pytest.raises(zuldt.LayoutError) as refused:
        zuldt.Layout.from_copybook(COLUMN_SEVEN, copybook_format="free")
    assert (refused.value.line, refused.value.column) == (1, 7)
    assert "(read as" not in str(refused.value)
    with pytest.raises(ValueError, match="copybook_format is 'auto', 'fixed' or 'free'"):
        zuldt.Layout.from_copybook(COLUMN_SEVEN, copybook_format="card")


def test_a_refusal_under_auto_names_what_told_the_format():
    with pytest.raises(zuldt.LayoutError) as refused:
        zuldt.Layout.from_copybook("      *****\n       01 R.\n  05 A PIC X.\n")
    assert str(refused.value).endswith(
        "(read as free format, as line 3 told: '05 A' in columns 1-6, no sequence number; "
        "copybook_format= chooses)")


AREAS = """\
       01 R.
           05 KIND PIC X.
           05 BODY PIC X(6).
           05 FILLER REDEFINES BODY.
              10 ZIP PIC 9(5).
              10 CODE PIC X.
           05 PAIR REDEFINES BODY.
              10 P1 PIC XXX.
              10 CODE PIC XXX.
"""


def test_redefines_by_a_field_inside_a_filler_alternative_survives_pickling(tmp_path):
    layout = zuldt.Layout.from_copybook(AREAS, redefines="zip", copybook_format="fixed")
    again = pickle.loads(pickle.dumps(layout))
    assert again.columns == layout.columns == ["KIND", "ZIP", "CODE"]
    path = tmp_path / "areas.dat"
    path.write_bytes(b"\xe9" + bytes([0xF1, 0xF2, 0xF3, 0xF4, 0xF5]) + b"\xd8")
    frame = zuldt.read_records(again, path)
    assert frame.to_dict("records") == [{"KIND": "Z", "ZIP": 12345, "CODE": "Q"}]
    with pytest.raises(zuldt.LayoutError, match="more than one REDEFINES alternative"):
        zuldt.Layout.from_copybook(AREAS, redefines="CODE")


def test_sign_on_an_unsigned_item_reads_it_as_signed():
    layout = zuldt.Layout.from_copybook(
        "       01 R.\n           05 A PIC 9(3) SIGN LEADING SEPARATE.\n")
    assert layout.record_length == 4
    assert layout.fields[0].sign == "leading separate"
    assert layout.decode(b"\x60\xf0\xf1\xf2")["A"] == -12


BLANKS = """\
       01 R.
           05 AMOUNT PIC S9(3)V99 BLANK WHEN ZERO.
           05 COUNT  PIC 9(3).
           05 RATE   PIC 9V99.
"""
# Blanks in every field, then 1.50, 7 and 0.25.
RECORDS = BLANK * 11 + bytes([0xF0, 0xF0, 0xF1, 0xF5, 0xC0, 0xF0, 0xF0, 0xF7, 0xF0, 0xF2,
                              0xF5])


@pytest.mark.parametrize("decimals, rate", [("decimal", None), ("float", float("nan")),
                                            ("string", None)])
def test_blank_numbers_null_gives_missing_values_and_writes_blanks_back(tmp_path, decimals,
                                                                        rate):
    layout = zuldt.Layout.from_copybook(BLANKS)
    path = tmp_path / "b.dat"
    path.write_bytes(RECORDS)
    frame = zuldt.read_records(layout, path, decimals=decimals, blank_numbers="null")
    assert str(frame["COUNT"].dtype) == "Int64"
    assert frame["COUNT"].isna().tolist() == [True, False]
    assert frame["RATE"].isna().tolist() == [True, False]
    assert frame["AMOUNT"].isna().tolist() == [False, False]
    assert {"decimal": Decimal("0.00"), "float": 0.0, "string": "0.00"}[decimals] == \
        frame["AMOUNT"][0]
    out = tmp_path / "again.dat"
    zuldt.write_records(layout, frame, out, blank_numbers="null")
    assert out.read_bytes() == RECORDS


def test_blank_numbers_zero_and_refuse(tmp_path):
    layout = zuldt.Layout.from_copybook(BLANKS)
    path = tmp_path / "b.dat"
    path.write_bytes(RECORDS)
    zero = zuldt.read_records(layout, path, blank_numbers="zero")
    assert zero.iloc[0].tolist() == [Decimal("0.00"), 0, Decimal("0.00")]
    assert str(zero["COUNT"].dtype) == "int64"
    with pytest.raises(zuldt.FieldError, match="R.COUNT"):
        zuldt.read_records(layout, path)
    out = tmp_path / "zero.dat"
    frame = pandas.DataFrame({"AMOUNT": [Decimal("0")], "COUNT": [None], "RATE": [None]})
    zuldt.write_records(layout, frame, out, blank_numbers="zero")
    assert out.read_bytes() == BLANK * 5 + bytes([0xF0] * 6)
    with pytest.raises(ValueError, match="blank_numbers is 'refuse', 'null' or 'zero'"):
        zuldt.read_records(layout, path, blank_numbers="blank")


def test_dask_takes_blank_numbers(tmp_path):
    dask_frames = pytest.importorskip("zuldt.dask")
    layout = zuldt.Layout.from_copybook(BLANKS)
    path = tmp_path / "b.dat"
    path.write_bytes(RECORDS * 3)
    frame = dask_frames.read_records(layout, str(path), blocksize=22, blank_numbers="null")
    assert str(frame.dtypes["COUNT"]) == "Int64"
    computed = frame.compute()
    assert computed["COUNT"].isna().tolist() == [True, False] * 3
