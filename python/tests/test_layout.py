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


def test_a_missing_copybook_is_a_layout_error_at_line_0(tmp_path):
    with pytest.raises(zuldt.LayoutError) as refused:
        zuldt.Layout.from_copybook(str(tmp_path / "missing.cpy"))
    assert refused.value.line == 0 and "missing.cpy" in str(refused.value)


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
