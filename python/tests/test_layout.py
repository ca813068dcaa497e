# SPDX-License-Identifier: MIT
"""Layouts from copybooks, and single records through them."""

import pathlib
import pickle
from decimal import Decimal

import pytest
from hypothesis import given
from hypothesis import strategies as st

import zuldt
from conftest import (CUSTOMER_COLUMNS, CUSTOMER_COPYBOOK, CUSTOMER_LENGTH, customer,
                      customer_bytes, customer_values)


def test_layout_lists_the_columns_of_the_copybook(customer_layout):
    assert customer_layout.record_length == CUSTOMER_LENGTH
    assert customer_layout.columns == CUSTOMER_COLUMNS
    fields = {field.name: field for field in customer_layout.fields}
    assert fields["BALANCE"][2:7] == (14, 5, "packed", 9, 2)
    assert fields["SINCE"].sign == "unsigned"
    assert fields["HIST-AMOUNT(2)"].offset == 39 and fields["HIST-AMOUNT(2)"].indexes == (2,)
    assert fields["CUST-NAME"].kind == "text"


@pytest.mark.parametrize("as_given", [str, pathlib.Path, lambda path: path.read_text()])
def test_from_copybook_reads_a_path_or_text(tmp_path, as_given):
    path = tmp_path / "customer.cpy"
    path.write_text(CUSTOMER_COPYBOOK)
    layout = zuldt.Layout.from_copybook(as_given(path))
    assert layout.columns == CUSTOMER_COLUMNS


def test_a_bad_copybook_names_file_line_and_column(tmp_path):
    path = tmp_path / "bad.cpy"
    path.write_text(CUSTOMER_COPYBOOK.replace("PIC S9(5).", "PIC S9(5) COMP-9."))
    with pytest.raises(zuldt.LayoutError) as refused:
        zuldt.Layout.from_copybook(str(path))
    error = refused.value
    assert (error.file, error.line) == (str(path), 6)
    assert error.column > 0 and error.reason
    assert str(error).startswith(f"{path}:6:")


# A str without a line break is a path, whatever it ends in: even one line
# of copybook text. Text needs its line breaks (or comes as bytes).
@pytest.mark.parametrize("given, error", [
    ("missing/x.cob", FileNotFoundError),
    ("missing.cpy", FileNotFoundError),
    (".", IsADirectoryError),
    ("01 R PIC X.", FileNotFoundError),
    (pathlib.Path("missing.cpy"), FileNotFoundError),
])
def test_a_path_that_names_no_copybook_is_an_os_error(tmp_path, monkeypatch, given, error):
    monkeypatch.chdir(tmp_path)
    with pytest.raises(error):
        zuldt.Layout.from_copybook(given)


@pytest.mark.parametrize("text", ["01 R PIC X.\n", "01 R PIC X.\r\n", "01 R\n PIC X.",
                                  b"01 R PIC X."])
def test_copybook_text_has_line_breaks_or_is_bytes(tmp_path, monkeypatch, text):
    monkeypatch.chdir(tmp_path)
    assert zuldt.Layout.from_copybook(text).columns == ["R"]


def test_a_copybook_over_16_mib_is_refused_without_reading_it_all(tmp_path):
    cap = 16 << 20
    comment = b"      * padding\n"
    record = b"       01 R PIC X.\n"
    text = comment * ((cap - len(record)) // len(comment)) + record
    text += b" " * (cap - len(text))
    at_cap = tmp_path / "at-cap.cpy"
    at_cap.write_bytes(text)
    assert zuldt.Layout.from_copybook(at_cap).columns == ["R"]
    over = tmp_path / "over.cpy"
    over.write_bytes(text + b" ")
    for given in (over, "/dev/zero", over.read_bytes()):
        with pytest.raises(zuldt.LayoutError) as refused:
            zuldt.Layout.from_copybook(given)
        assert "larger than 16 MiB" in str(refused.value)


def test_control_bytes_of_a_copybook_are_shown_as_hex():
    with pytest.raises(zuldt.LayoutError) as refused:
        zuldt.Layout.from_copybook("       01  REC.\n           05  OK\0\x1b[2J PIC X.\n")
    error = refused.value
    assert "OKX'00'X'1B'[2J" in error.reason, error.reason
    assert not any(ord(c) < 0x20 or ord(c) == 0x7F for c in str(error)), repr(str(error))


def test_decode_gives_python_values(customer_layout):
    fields = customer(3)
    assert customer_layout.decode(customer_bytes(*fields)) == customer_values(*fields)


@given(st.integers(0, 10**6))
def test_encode_gives_back_the_bytes_decode_read(number):
    layout = zuldt.Layout.from_copybook(CUSTOMER_COPYBOOK)
    record = customer_bytes(*customer(number))
    values = layout.decode(record)
    assert layout.encode(values) == record


def test_decode_names_the_refused_field(customer_layout):
    record = bytearray(customer_bytes(*customer(5)))
    record[16] = 0x4A              # a nibble A in BALANCE's 3rd byte
    with pytest.raises(zuldt.FieldError) as refused:
        customer_layout.decode(bytes(record))
    error = refused.value
    assert (error.field, error.record, error.offset) == ("BALANCE", 1, 14)
    assert (error.status, error.position, error.input) == ("POSITION", 3, bytes(record[14:19]))
    assert "BALANCE" in str(error)


def test_decode_of_a_short_record_is_a_record_error(customer_layout):
    with pytest.raises(zuldt.RecordError) as refused:
        customer_layout.decode(customer_bytes(*customer(5))[:-1])
    assert refused.value.status == "SHORT_RECORD"


@pytest.mark.parametrize("change, field, status", [
    ({"BALANCE": Decimal("12345678.00")}, "BALANCE", "DT_ERR_OVERFLOW"),
    ({"VISITS": "many"}, "VISITS", "NOT_A_NUMBER"),
    ({"CUST-NAME": "A NAME TOO LONG"}, "CUST-NAME", "TEXT_TOO_LONG"),
    ({"BRANCH": None}, "BRANCH", "MISSING_VALUE"),
])
def test_encode_names_the_refused_field(customer_layout, change, field, status):
    values = dict(customer_values(*customer(1)), **change)
    with pytest.raises(zuldt.FieldError) as refused:
        customer_layout.encode(values)
    error = refused.value
    assert (error.field, error.status, error.input) == (field, status, change[field])


def test_encode_refuses_unknown_columns(customer_layout):
    with pytest.raises(KeyError, match="BALANCE"):
        customer_layout.encode({"BALANCES": 1})


def test_layout_pickles_as_its_copybook(customer_layout):
    copy = pickle.loads(pickle.dumps(customer_layout))
    assert copy.fields == customer_layout.fields
    record = customer_bytes(*customer(9))
    assert copy.decode(record) == customer_layout.decode(record)


def test_redefines_chooses_the_alternative():
    copybook = """\
       01  PAYMENT.
           05  AMOUNT-TEXT      PIC X(4).
           05  AMOUNT-BIN REDEFINES AMOUNT-TEXT PIC S9(9) COMP.
"""
    record = b"\x00\x00\x01\x00"
    assert zuldt.Layout.from_copybook(copybook).columns == ["AMOUNT-TEXT"]
    layout = zuldt.Layout.from_copybook(copybook, redefines=["AMOUNT-BIN"])
    assert layout.decode(record) == {"AMOUNT-BIN": 256}
    assert pickle.loads(pickle.dumps(layout)).decode(record) == {"AMOUNT-BIN": 256}


def test_justified_right_text_is_placed_right_and_keeps_its_blanks():
    layout = zuldt.Layout.from_copybook("""\
       01  R.
           05  CODE   PIC X(5) JUSTIFIED RIGHT.
           05  NAME   PIC X(3).
""")
    assert [field.justified for field in layout.fields] == [True, False]
    record = layout.encode({"CODE": "AB", "NAME": "Z"})
    assert record == bytes.fromhex("404040C1C2E94040")
    assert layout.decode(bytes.fromhex("4040C140C2E94040")) == {"CODE": "  A B", "NAME": "Z"}
    with pytest.raises(zuldt.FieldError):
        layout.encode({"CODE": "ABCDEF"})
