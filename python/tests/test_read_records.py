# SPDX-License-Identifier: MIT
"""Files of records to pandas frames and back."""

import csv
import io
import json
import os
import struct
from decimal import Decimal

import numpy
import pandas
import pytest
from hypothesis import given
from hypothesis import strategies as st
from pandas.testing import assert_frame_equal

import zuldt
from conftest import (CUSTOMER_COLUMNS, CUSTOMER_COPYBOOK, CUSTOMER_LENGTH, customer, customer_bytes,
                      customer_values, write_customers)

COUNT = 3000


@pytest.fixture(scope="module")
def customers_file(tmp_path_factory):
    return write_customers(tmp_path_factory.mktemp("data") / "customers.dat", COUNT)


@pytest.fixture(scope="module")
def customers_rdw(tmp_path_factory):
    return write_customers(tmp_path_factory.mktemp("data") / "customers.rdw", COUNT, rdw=True)


def expected_frame(count, start=0):
    rows = [customer_values(*customer(number)) for number in range(start, start + count)]
    frame = pandas.DataFrame(rows, columns=CUSTOMER_COLUMNS,
                             index=pandas.RangeIndex(start, start + count))
    return frame.astype({"CUST-ID": "int64", "VISITS": "int64", "SINCE": "int64",
                         "BRANCH": "int64"})


def test_read_records_gives_typed_columns(customer_layout, customers_file):
    frame = zuldt.read_records(customer_layout, customers_file)
    assert_frame_equal(frame, expected_frame(COUNT))
    assert frame.dtypes["CUST-ID"] == numpy.int64
    assert isinstance(frame["BALANCE"].iloc[1], Decimal)


def test_threads_and_record_formats_give_the_same_frame(customer_layout, customers_file,
                                                        customers_rdw):
    one = zuldt.read_records(customer_layout, customers_file, threads=1)
    assert_frame_equal(zuldt.read_records(customer_layout, customers_file, threads=4), one)
    assert_frame_equal(zuldt.read_records(customer_layout, customers_rdw, record_format="rdw"),
                       one)


@pytest.mark.parametrize("decimals, dtype, value", [
    ("decimal", object, Decimal("-0.00")),
    ("float", numpy.float64, -0.0),
    ("string", object, "-0.00"),
])
def test_decimals_modes_keep_the_sign_of_a_negative_zero(tmp_path, customer_layout, decimals,
                                                         dtype, value):
    record = bytearray(customer_bytes(*customer(1)))
    record[14:19] = b"\x00\x00\x00\x00\x0d"             # BALANCE -0.00
    record[19:24] = b"\xf0\xf0\xf0\xf0\xd0"             # VISITS -0
    path = tmp_path / "zero.dat"
    path.write_bytes(bytes(record))
    frame = zuldt.read_records(customer_layout, path, decimals=decimals)
    balance = frame["BALANCE"].iloc[0]
    assert frame.dtypes["BALANCE"] == dtype
    assert str(balance) == str(value) and isinstance(balance, type(value))
    assert frame["VISITS"].iloc[0] == 0 and frame.dtypes["VISITS"] == numpy.int64


def test_columns_and_slices(customer_layout, customers_file):
    frame = zuldt.read_records(customer_layout, customers_file, columns=["BRANCH", "CUST-ID"],
                               first_record=101, record_count=50)
    assert_frame_equal(frame, expected_frame(50, start=100)[["BRANCH", "CUST-ID"]])
    with pytest.raises(KeyError, match="CUST-ID"):
        zuldt.read_records(customer_layout, customers_file, columns=["CUST-IDS"])


@pytest.mark.parametrize("argument, shown", [
    ({"record_format": "r\0\x1bdw"}, "'rX'00'X'1B'dw'"),
    ({"errors": "r\0aise"}, "'rX'00'aise'"),
    ({"decimals": "fl\x1boat"}, "'flX'1B'oat'"),
    ({"codepage": "cp\0\x1b37"}, "\"cpX'00'X'1B'37\" is unknown"),
])
def test_a_bad_word_is_shown_printable_and_whole(customer_layout, customers_file, argument,
                                                 shown):
    with pytest.raises(ValueError) as refused:
        zuldt.read_records(customer_layout, customers_file, **argument)
    assert shown in str(refused.value)
    assert not any(ord(c) < 0x20 for c in str(refused.value)), repr(str(refused.value))


def test_a_missing_file_is_an_os_error(customer_layout, tmp_path):
    with pytest.raises(FileNotFoundError):
        zuldt.read_records(customer_layout, tmp_path / "none.dat")


def test_an_empty_file_gives_an_empty_frame_of_the_same_types(customer_layout, tmp_path,
                                                                customers_file):
    empty = tmp_path / "empty.dat"
    empty.write_bytes(b"")
    frame = zuldt.read_records(customer_layout, empty)
    assert len(frame) == 0
    assert frame.dtypes.equals(zuldt.read_records(customer_layout, customers_file).dtypes)


@pytest.fixture
def file_with_refusals(tmp_path):
    """Five customers; record 2 has a bad packed digit in BALANCE, record 4
    a blank sign zone in VISITS."""
    records = [bytearray(customer_bytes(*customer(number))) for number in range(5)]
    records[1][15] = 0x0A
    records[3][23] = 0x40
    path = tmp_path / "refused.dat"
    path.write_bytes(b"".join(records))
    return path


def test_errors_raise_names_record_field_offset(customer_layout, file_with_refusals):
    with pytest.raises(zuldt.FieldError) as refused:
        zuldt.read_records(customer_layout, file_with_refusals, threads=2)
    error = refused.value
    assert (error.record, error.field, error.offset) == (2, "BALANCE", CUSTOMER_LENGTH + 14)
    assert (error.status, error.position) == ("POSITION", 2)
    assert len(error.input) == 5 and error.input[1] == 0x0A
    # The words the command shows for the same byte.
    assert str(error) == (f"record 2, field CUSTOMER.BALANCE, byte {CUSTOMER_LENGTH + 14}: "
                          "POSITION 2: byte 2 of 5 (X'0A') is not a packed digit pair")


def test_errors_null_and_collect(customer_layout, file_with_refusals):
    frame = zuldt.read_records(customer_layout, file_with_refusals, errors="null")
    assert frame["BALANCE"].isna().tolist() == [False, True, False, False, False]
    assert frame["VISITS"].isna().tolist() == [False, False, False, True, False]
    assert frame.dtypes["VISITS"] == "Int64"
    assert frame["CUST-ID"].tolist() == [customer(n)[0] for n in range(5)]

    collected, refusals = zuldt.read_records(customer_layout, file_with_refusals,
                                             errors="collect")
    assert_frame_equal(collected, frame)
    assert refusals[["record", "field", "offset", "status"]].values.tolist() == [
        [2, "BALANCE", CUSTOMER_LENGTH + 14, "POSITION"],
        [4, "VISITS", 3 * CUSTOMER_LENGTH + 19, "BAD_SIGN"],
    ]
    assert refusals["position"].tolist() == [2, 5]


def read_errors_file(path):
    """An errors file's rows as dicts, None for an empty CSV cell."""
    if str(path).endswith(".jsonl"):
        return [json.loads(line) for line in path.read_text("utf-8").splitlines()]
    return [{key: value or None for key, value in row.items()}
            for row in csv.DictReader(io.StringIO(path.read_text("utf-8")))]


@pytest.mark.parametrize("name", ["refusals.csv", "refusals.jsonl"])
@pytest.mark.parametrize("errors, listed", [("raise", 1), ("null", 2), ("collect", 2)])
def test_errors_file_lists_the_refusals_whatever_errors_says(customer_layout, file_with_refusals,
                                                             tmp_path, name, errors, listed):
    target = tmp_path / name
    _, refusals = zuldt.read_records(customer_layout, file_with_refusals, errors="collect")
    if errors == "raise":
        with pytest.raises(zuldt.FieldError):
            zuldt.read_records(customer_layout, file_with_refusals, errors=errors, threads=2,
                               errors_file=target)
    else:
        zuldt.read_records(customer_layout, file_with_refusals, errors=errors, threads=2,
                           errors_file=target)
    rows = read_errors_file(target)
    columns = ["record", "field", "offset", "status", "position", "bytes", "message"]
    assert [list(row) for row in rows] == [columns] * listed
    data = file_with_refusals.read_bytes()
    for row, (_, refusal) in zip(rows, refusals.head(listed).iterrows(), strict=True):
        offset = int(row["offset"])
        assert (int(row["record"]), row["field"], offset, row["status"], int(row["position"]),
                row["message"]) == (refusal.record, "CUSTOMER." + refusal.field, refusal.offset,
                                    refusal.status, refusal.position, refusal.message)
        length = {"BALANCE": 5, "VISITS": 5}[refusal.field]
        assert row["bytes"] == data[offset:offset + length].hex().upper()


@pytest.mark.parametrize("names", ["data", "copybook"])
def test_errors_file_is_refused_when_it_is_an_input(tmp_path, file_with_refusals, names):
    copybook = tmp_path / "customer.cpy"
    copybook.write_text(CUSTOMER_COPYBOOK)
    layout = zuldt.Layout.from_copybook(copybook)
    target = {"data": file_with_refusals, "copybook": copybook}[names]
    before = target.read_bytes()
    with pytest.raises(OSError, match="same file as"):
        zuldt.read_records(layout, file_with_refusals, errors="null", errors_file=target)
    assert target.read_bytes() == before
    assert sorted(p.name for p in tmp_path.iterdir()) == ["customer.cpy", "refused.dat"]


def test_a_truncated_last_record(customer_layout, tmp_path):
    path = tmp_path / "short.dat"
    write_customers(path, 3)
    with open(path, "r+b") as file:
        file.truncate(3 * CUSTOMER_LENGTH - 7)
    with pytest.raises(zuldt.RecordError) as refused:
        zuldt.read_records(customer_layout, path)
    assert (refused.value.status, refused.value.record) == ("SHORT_RECORD", 3)
    assert not isinstance(refused.value, zuldt.FieldError)
    frame, refusals = zuldt.read_records(customer_layout, path, errors="collect")
    assert len(frame) == 2
    assert refusals[["record", "status"]].values.tolist() == [[3, "SHORT_RECORD"]]
    assert refusals["field"].isna().all()


def test_code_pages(tmp_path):
    layout = zuldt.Layout.from_copybook("       01  R.\n           05  T PIC X(3).\n")
    path = tmp_path / "text.dat"
    path.write_bytes(b"\xad\x81\xbd")                # "[a]" in cp1047
    assert zuldt.read_records(layout, path, codepage="cp1047")["T"].tolist() == ["[a]"]
    assert zuldt.read_records(layout, path, codepage="cp037")["T"].tolist() != ["[a]"]
    with pytest.raises(zuldt.CodePageError):
        zuldt.read_records(layout, path, codepage="no-such-page")


def test_write_records_gives_back_the_file(customer_layout, customers_file, customers_rdw,
                                           tmp_path):
    for decimals in ("decimal", "float", "string"):
        frame = zuldt.read_records(customer_layout, customers_file, decimals=decimals)
        out = tmp_path / f"out-{decimals}.dat"
        zuldt.write_records(customer_layout, frame, out)
        assert out.read_bytes() == customers_file.read_bytes()
    out = tmp_path / "out.rdw"
    zuldt.write_records(customer_layout, frame, out, record_format="rdw")
    assert out.read_bytes() == customers_rdw.read_bytes()
    assert oct(out.stat().st_mode & 0o777) == oct(0o666 & ~_umask())


def _umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


@given(customers=st.lists(st.tuples(st.integers(-2**31, 2**31 - 1), st.text(
    st.characters(min_codepoint=0x20, max_codepoint=0x7E), max_size=10),
    st.integers(-(10**9 - 1), 10**9 - 1), st.integers(-99999, 99999),
    st.integers(0, 99999999), st.integers(-32768, 32767),
    st.lists(st.integers(-99999, 99999), min_size=2, max_size=2)), max_size=20))
def test_frames_round_trip_through_files(customers, tmp_path_factory):
    layout = zuldt.Layout.from_copybook(CUSTOMER_COPYBOOK)
    rows = [customer_values(*fields) for fields in customers]
    frame = pandas.DataFrame(rows, columns=CUSTOMER_COLUMNS)
    path = tmp_path_factory.mktemp("round") / "trip.dat"
    zuldt.write_records(layout, frame, path)
    assert path.read_bytes() == b"".join(customer_bytes(*fields) for fields in customers)
    back = zuldt.read_records(layout, path)
    for column in CUSTOMER_COLUMNS:
        assert back[column].tolist() == frame[column].tolist()


@pytest.mark.parametrize("change, field, status, message", [
    (Decimal("12345678.00"), "BALANCE", "DT_ERR_OVERFLOW",
     'record 71: field BALANCE: DT_ERR_OVERFLOW: "12345678.00" does not fit S9(7)V9(2) COMP-3: '
     "at most 7 digits before the point"),
    ("a\x00\x1bc", "BALANCE", "NOT_A_NUMBER",
     "record 71: field BALANCE: NOT_A_NUMBER: character 2 (X'00') of \"aX'00'X'1B'c\" is not part "
     "of a plain number (digits, a sign and '.' as the point)"),
    (1.005, "BALANCE", "TOO_MANY_DECIMALS", None),
    (None, "BALANCE", "MISSING_VALUE",
     "record 71: field BALANCE: MISSING_VALUE: no value for S9(7)V9(2) COMP-3, which the record "
     "holds"),
])
def test_a_refused_value_leaves_no_file(customer_layout, tmp_path, change, field, status,
                                        message):
    frame = expected_frame(100)
    frame["BALANCE"] = frame["BALANCE"].astype(object)
    frame.loc[70, field] = change
    path = tmp_path / "out.dat"
    path.write_bytes(b"the file before")
    with pytest.raises(zuldt.FieldError) as refused:
        zuldt.write_records(customer_layout, frame, path)
    error = refused.value
    assert (error.record, error.field, error.status) == (71, field, status)
    assert error.input is change or error.input == change
    assert message is None or str(error) == message
    assert path.read_bytes() == b"the file before"
    assert os.listdir(tmp_path) == ["out.dat"]


@pytest.mark.parametrize("record_length, error", [
    (0, ValueError), (-1, ValueError), (2**30 + 1, ValueError), (2**32 - 1, ValueError),
    (2**64, ValueError), (40.0, TypeError), (True, TypeError), ("40", TypeError)])
def test_record_length_is_1_byte_to_1_gib(customer_layout, customers_file, tmp_path,
                                          record_length, error):
    # A number out of range is a ValueError with the range; another type a TypeError.
    message = (f"record_length must be 1 to {2**30}" if error is ValueError
               else "record_length is an int")
    with pytest.raises(error, match=message):
        zuldt.read_records(customer_layout, customers_file, record_length=record_length)
    with pytest.raises(error, match=message):
        zuldt.write_records(customer_layout, expected_frame(1), tmp_path / "out.dat",
                            record_length=record_length)
    assert os.listdir(tmp_path) == []


def test_write_records_refuses_unknown_columns(customer_layout, tmp_path):
    frame = pandas.DataFrame({"BALANCES": [1]})
    with pytest.raises(KeyError, match="BALANCE"):
        zuldt.write_records(customer_layout, frame, tmp_path / "out.dat")
    assert os.listdir(tmp_path) == []


# Fixed records of OCCURS DEPENDING ON: each 8 bytes, as on the host (the
# bytes past the counters blanks), or back to back at their counters' lengths.
@pytest.mark.parametrize("variable_occurs", [False, True], ids=["full-length", "variable"])
def test_tables_depending_on_a_counter(tmp_path, variable_occurs):
    layout = zuldt.Layout.from_copybook("""\
       01  ORDER.
           05  ITEM-COUNT       PIC S9(4) COMP.
           05  ITEM OCCURS 0 TO 3 TIMES DEPENDING ON ITEM-COUNT.
               10  QUANTITY     PIC S9(4) COMP.
""")
    records = [struct.pack(">h", 1) + struct.pack(">h", 7),
               struct.pack(">h", 3) + struct.pack(">hhh", 1, 2, 3),
               struct.pack(">h", 0)]
    if not variable_occurs:
        records = [record.ljust(8, b"\x40") for record in records]
    path = tmp_path / "orders.dat"
    path.write_bytes(b"".join(records))
    frame = zuldt.read_records(layout, path, variable_occurs=variable_occurs)
    assert frame.dtypes["QUANTITY(1)"] == "Int64" and frame.dtypes["ITEM-COUNT"] == "int64"
    assert frame["QUANTITY(1)"].tolist() == [7, 1, pandas.NA]
    assert frame["QUANTITY(2)"].tolist() == [pandas.NA, 2, pandas.NA]
    out = tmp_path / "again.dat"
    zuldt.write_records(layout, frame, out, variable_occurs=variable_occurs)
    assert out.read_bytes() == path.read_bytes()
    # Read the other way, the file is misread, never silently right.
    with pytest.raises(zuldt.RecordError):
        zuldt.read_records(layout, path, variable_occurs=not variable_occurs)


@pytest.mark.parametrize("spoiled, options, raised", [
    # A refused field in record 2, then a truncated record 3, which counts
    # as one refusal more.
    (True, {"max_errors": 2}, (zuldt.RecordError, 3)),
    (True, {"max_errors": 3}, None),
    # strict: the first refusal, or else the truncated record, ends the read
    # (the customers' binaries take the whole range of their bytes).
    (True, {"strict": True, "binary_digits": "bytes"}, (zuldt.FieldError, 2)),
    (False, {"strict": True, "binary_digits": "bytes"}, (zuldt.RecordError, 3)),
])
def test_a_truncated_record_counts_against_max_errors(customer_layout, file_with_refusals,
                                                      tmp_path, spoiled, options, raised):
    path = tmp_path / "short.dat"
    if spoiled:
        path.write_bytes(file_with_refusals.read_bytes()[:3 * CUSTOMER_LENGTH - 7])
    else:
        write_customers(path, 3)
        with open(path, "r+b") as file:
            file.truncate(3 * CUSTOMER_LENGTH - 7)
    if raised:
        with pytest.raises(raised[0]) as refused:
            zuldt.read_records(customer_layout, path, errors="collect", threads=2, **options)
        assert refused.value.record == raised[1]
        return
    frame, refusals = zuldt.read_records(customer_layout, path, errors="collect", **options)
    assert len(frame) == 2
    assert refusals[["record", "status"]].values.tolist() == [[2, "POSITION"],
                                                             [3, "SHORT_RECORD"]]
