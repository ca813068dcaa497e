# SPDX-License-Identifier: MIT
"""Generated and hex columns of read_records and zuldt.dask.read_records,
on small files built here by hand."""

import struct

import dask
import pytest

import zuldt
import zuldt.dask
from conftest import CUSTOMER_LENGTH, customer, customer_bytes, packed, write_customers

ODO_COPYBOOK = """\
       01  ORDER.
           05  ORDER-ID          PIC 9(3).
           05  LINE-COUNT        PIC 9(1).
           05  QTY  OCCURS 0 TO 2 TIMES DEPENDING ON LINE-COUNT
                    PIC S9(3) COMP-3.
"""


@pytest.mark.parametrize("rdw, first_record, offsets", [
    (False, 1, [0, CUSTOMER_LENGTH, 2 * CUSTOMER_LENGTH]),
    (False, 2, [CUSTOMER_LENGTH, 2 * CUSTOMER_LENGTH]),
    # Each record's data begins after its 4-byte descriptor.
    (True, 1, [4, CUSTOMER_LENGTH + 8, 2 * CUSTOMER_LENGTH + 12]),
    (True, 3, [2 * CUSTOMER_LENGTH + 12]),
])
def test_generated_columns_come_first_whatever_the_order_given(customer_layout, tmp_path, rdw,
                                                               first_record, offsets):
    path = write_customers(tmp_path / "c.dat", 3, rdw=rdw)
    frame = zuldt.read_records(customer_layout, path, record_format="rdw" if rdw else "fixed",
                               first_record=first_record,
                               add_columns=["file", "length", "offset", "record"])
    assert list(frame.columns[:4]) == ["_record", "_offset", "_length", "_file"]
    assert frame.columns[4] == "CUST-ID"
    assert [str(frame[name].dtype) for name in ("_record", "_offset", "_length")] == ["int64"] * 3
    assert frame["_record"].tolist() == list(range(first_record, 4))
    assert frame["_offset"].tolist() == offsets
    assert frame["_length"].tolist() == [CUSTOMER_LENGTH] * len(offsets)
    assert frame["_file"].tolist() == [str(path)] * len(offsets)


def test_hex_columns_show_every_fields_bytes(customer_layout, tmp_path):
    good = customer_bytes(*customer(1))
    # The balance's sign nibble is 0: refused, its bytes shown all the same.
    bad = bytearray(customer_bytes(*customer(2)))
    bad[18] = bad[18] & 0xF0
    path = tmp_path / "c.dat"
    path.write_bytes(good + bytes(bad))
    frame = zuldt.read_records(customer_layout, path, columns=["CUST-ID", "BALANCE"],
                               errors="null", hex_columns=True)
    assert list(frame.columns) == ["CUST-ID", "CUST-ID_hex", "BALANCE", "BALANCE_hex"]
    assert frame["CUST-ID_hex"].tolist() == [good[0:4].hex().upper(), bad[0:4].hex().upper()]
    assert frame["BALANCE_hex"].tolist() == [good[14:19].hex().upper(), bad[14:19].hex().upper()]
    assert frame["BALANCE"].isna().tolist() == [False, True]


def test_an_occurrence_beyond_its_counter_has_no_bytes(tmp_path):
    layout = zuldt.Layout.from_copybook(ODO_COPYBOOK)
    path = tmp_path / "o.dat"
    # One quantity, then a record of two, each after its descriptor.
    records = [b"\xf0\xf0\xf1\xf1" + packed(5, 2),
               b"\xf0\xf0\xf2\xf2" + packed(-7, 2) + packed(8, 2)]
    path.write_bytes(b"".join(struct.pack(">HH", len(r) + 4, 0) + r for r in records))
    frame = zuldt.read_records(layout, path, record_format="rdw", hex_columns=True,
                               add_columns=["length"])
    assert frame["_length"].tolist() == [6, 8]
    assert frame["QTY(1)_hex"].tolist() == ["005C", "007D"]
    assert frame["QTY(2)_hex"].tolist() == [None, "008C"]


def test_write_records_passes_over_the_added_columns(customer_layout, tmp_path):
    path = write_customers(tmp_path / "c.dat", 5)
    frame = zuldt.read_records(customer_layout, path, add_columns=["record", "file"],
                               hex_columns=True)
    zuldt.write_records(customer_layout, frame, tmp_path / "back.dat")
    assert (tmp_path / "back.dat").read_bytes() == path.read_bytes()
    # A name that is neither a field nor one read_records adds is still refused.
    frame["NOTE_hex"] = "00"
    with pytest.raises(KeyError, match="NOTE_hex"):
        zuldt.write_records(customer_layout, frame, tmp_path / "other.dat")


@pytest.mark.parametrize("arguments, error, message", [
    ({"add_columns": ["segment"]}, ValueError, "add_columns takes 'segment' only"),
    ({"add_columns": ["row"]}, ValueError, "add_columns is 'record', 'offset'"),
    ({"add_columns": "record"}, TypeError, "add_columns is a list of words"),
    ({"hex_columns": 1}, TypeError, "hex_columns is True or False"),
])
def test_bad_column_options(customer_layout, tmp_path, arguments, error, message):
    path = write_customers(tmp_path / "c.dat", 1)
    with pytest.raises(error, match=message):
        zuldt.read_records(customer_layout, path, **arguments)
    with pytest.raises(error, match=message):
        zuldt.dask.read_records(customer_layout, str(path), **arguments)


def test_a_generated_name_a_field_has_is_refused(tmp_path):
    layout = zuldt.Layout.from_copybook(
        "       01  R.\n           05  _OFFSET  PIC X(2).\n")
    path = tmp_path / "r.dat"
    path.write_bytes(b"\xc1\xc2")
    with pytest.raises(ValueError, match="add_columns adds _offset, a name the layout's"):
        zuldt.read_records(layout, path, add_columns=["offset"])


@pytest.mark.parametrize("record_format", ["fixed", "rdw"])
def test_dask_partitions_carry_the_files_numbers(customer_layout, tmp_path, record_format):
    path = write_customers(tmp_path / "c.dat", 400, rdw=record_format == "rdw")
    frame = zuldt.dask.read_records(customer_layout, str(path), blocksize=CUSTOMER_LENGTH * 50,
                                    record_format=record_format,
                                    add_columns=["record", "offset"], hex_columns=True)
    assert frame.npartitions >= 4
    assert frame.dtypes["_record"] == "int64" and frame.dtypes["CUST-ID_hex"] == object
    with dask.config.set(scheduler="synchronous"):
        computed = frame.compute()
    whole = zuldt.read_records(customer_layout, path, record_format=record_format,
                               add_columns=["record", "offset"], hex_columns=True)
    assert computed["_record"].tolist() == list(range(1, 401))
    step = CUSTOMER_LENGTH + (4 if record_format == "rdw" else 0)
    assert computed["_offset"].tolist() == [n * step + step - CUSTOMER_LENGTH
                                            for n in range(400)]
    assert computed.equals(whole)
    assert computed["CUST-ID_hex"].iloc[399] == struct.pack(">i", customer(399)[0]).hex().upper()
