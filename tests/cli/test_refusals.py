# SPDX-License-Identifier: MIT
"""Bad data and bad input: one clear line naming the file, the record or
line, the field and the byte; a documented exit status; and no output file
that looks complete."""

import csv
import io
import json
import re

import pytest

import hostdata as h
from conftest import leftovers

RECORD = h.ALL_KINDS_LENGTH


@pytest.fixture
def customer(write):
    copybook = write("customer.cpy", h.ALL_KINDS_COPYBOOK)
    records = [h.all_kinds_record(row) for row in h.ALL_KINDS_ROWS]
    return copybook, records


def spoiled(records, record_index, offset, byte):
    changed = [bytearray(r) for r in records]
    changed[record_index][offset] = byte
    return b"".join(bytes(r) for r in changed)


@pytest.mark.parametrize("offset, byte, field, field_offset, status", [
    (19, 0xA1, "BALANCE", 18, "POSITION 2"),          # no digit pair
    (22, 0x75, "BALANCE", 18, "BAD_SIGN"),            # a digit as the sign nibble
    (23, 0x10, "EVEN-PACKED", 23, "TOO_MANY_DIGITS"),  # 5 digits in a 4-digit field
    (25, 0x4D, "EVEN-PACKED", 23, "BAD_SIGN"),        # a negative unsigned field
    (2, 0x40, "CUST-ID", 0, "POSITION 3"),            # a blank among zoned digits
    (32, 0x40, "RATE", 26, "BAD_SIGN"),               # a blank last byte is no zero
    (6, 0x05, "NAME", 6, "POSITION 1"),               # a control byte in text
    (40, 0xF0, "SEP-TRAIL", 36, "BAD_SIGN"),          # a separate sign neither + nor -
])
def test_each_refusal_names_record_field_byte_and_status(zuldt, write, tmp_path, customer,
                                                         offset, byte, field, field_offset,
                                                         status):
    copybook, records = customer
    data_path = write("customer.dat", spoiled(records, 1, offset, byte))
    out = tmp_path / "out.csv"
    result = zuldt("decode", copybook, data_path, "-o", out)
    assert result.status == 1, result
    lines = result.stderr.splitlines()
    assert lines[0].startswith(
        f"zuldt: {data_path}: record 2, field CUSTOMER.{field}, byte {RECORD + field_offset}: "
        f"{status}: "), lines[0]
    assert f"1 field refused in 1 record (1 {status.split()[0]})" in lines[-1], lines[-1]
    assert f"zuldt inspect {copybook} {data_path} --record 2" in lines[-1]
    # The output is kept, complete, with the refused field empty.
    rows = list(csv.reader(io.StringIO(out.read_text(), newline="")))
    assert len(rows) == 1 + len(records)
    column = h.all_kinds_columns().index(field)
    assert rows[2][column] == ""
    assert rows[2][:column] + rows[2][column + 1:] == (
        h.ALL_KINDS_ROWS[1][:column] + h.ALL_KINDS_ROWS[1][column + 1:])


def test_strict_refuses_an_unusual_sign_and_keeps_no_output(zuldt, write, tmp_path, customer):
    copybook, records = customer
    data_path = write("customer.dat", spoiled(records, 2, 22, 0x7F))  # sign F, not C
    out = tmp_path / "out.csv"
    assert zuldt("decode", copybook, data_path, "-o", out).status == 0
    out.unlink()
    result = zuldt("decode", copybook, data_path, "--strict", "-o", out)
    assert result.status == 1, result
    assert "record 3, field CUSTOMER.BALANCE" in result.stderr
    assert "UNPREFERRED_SIGN" in result.stderr
    assert leftovers(tmp_path) == []


def test_max_errors_stops_and_keeps_no_output(zuldt, write, tmp_path, customer):
    copybook, records = customer
    bad = bytearray(records[0])
    bad[19] = 0xAB
    data_path = write("customer.dat", bytes(bad) * 5)
    out = tmp_path / "out.csv"
    out.write_text("what was there before\n")
    result = zuldt("decode", copybook, data_path, "--max-errors", "3", "-o", out)
    assert result.status == 1, result
    assert "--max-errors 3" in result.stderr.splitlines()[-1]
    assert out.read_text() == "what was there before\n"
    assert leftovers(tmp_path) == ["out.csv"]


def test_many_refusals_show_twenty_lines_and_count_all(zuldt, write, customer):
    copybook, records = customer
    bad = bytearray(records[0])
    bad[19] = 0xAB
    bad[2] = 0x40
    result = zuldt("decode", copybook, write("customer.dat", bytes(bad) * 30))
    assert result.status == 1
    field_lines = [line for line in result.stderr.splitlines() if ", field " in line]
    assert len(field_lines) == 20
    assert "60 fields refused in 30 records (60 POSITION)" in result.stderr


@pytest.mark.parametrize("record_format", ["fixed", "rdw"])
def test_a_short_last_record_keeps_the_ones_before(zuldt, write, tmp_path, customer,
                                                   record_format):
    copybook, records = customer
    if record_format == "fixed":
        data = b"".join(records[:2]) + records[2][:30]
        offset = 2 * RECORD
    else:
        data = h.rdw(records[:2]) + h.rdw([records[2]])[:34]
        offset = 2 * (RECORD + 4) + 4
    out = tmp_path / "out.csv"
    result = zuldt("decode", copybook, write("customer.dat", data), "-o", out,
                   "--record-format", record_format)
    assert result.status == 1, result
    assert re.search(rf"record 3, byte {offset}: SHORT_RECORD: .*\b30\b.*\b71\b", result.stderr), \
        result.stderr
    assert len(out.read_text().splitlines()) == 3


@pytest.mark.parametrize("missing", ["copybook", "data"])
def test_a_missing_file_is_named(zuldt, write, tmp_path, customer, missing):
    copybook, _ = customer
    data = write("customer.dat", b"")
    absent = tmp_path / "nowhere.bin"
    arguments = [absent, data] if missing == "copybook" else [copybook, absent]
    result = zuldt("decode", *arguments)
    assert result.status == 2, result
    assert str(absent) in result.stderr
    assert len(result.stderr.splitlines()) == 1


@pytest.mark.parametrize("entry, reason", [
    ("05  AMOUNT PIC S9(5)V99 COMP-1.", "COMP-1"),
    ("05  PRICE PIC ZZ9.99.", "ZZ9"),
    ("05  NAME PIC X(4) SYNC.", "SYNC"),
    ("COPY OTHERBOOK.", "COPY"),
])
def test_a_copybook_outside_the_subset_names_line_and_column(zuldt, write, entry, reason):
    copybook = write("bad.cpy", "       01  REC.\n           05  OK PIC X.\n"
                                f"           {entry}\n")
    result = zuldt("layout", copybook)
    assert result.status == 2, result
    assert re.match(rf"zuldt: {re.escape(str(copybook))}:3:\d+: ", result.stderr), result.stderr
    assert reason.lower() in result.stderr.lower()
    assert len(result.stderr.splitlines()) == 1


@pytest.mark.parametrize("codepage", ["cp99999", "utf-8", "ISO-8859-1"])
def test_an_unusable_code_page_is_a_usage_error(zuldt, write, customer, codepage):
    copybook, _ = customer
    result = zuldt("decode", copybook, write("customer.dat", b""), "--codepage", codepage)
    assert result.status == 2
    assert f'"{codepage}"' in result.stderr
    assert len(result.stderr.splitlines()) == 1
    # The pages to try are suggested once.
    assert result.stderr.count("cp1140") == 1, result.stderr


def test_a_record_length_shorter_than_the_layout_is_a_usage_error(zuldt, write, customer):
    copybook, _ = customer
    result = zuldt("decode", copybook, write("customer.dat", b""), "--record-length", "3")
    assert result.status == 2
    assert re.search(r"--record-length must be \d+ \(the layout's smallest record\) to 1073741824 "
                     r"\(1 GiB\), not 3", result.stderr), result.stderr
    assert "code page" not in result.stderr and "cp037" not in result.stderr, result.stderr


def csv_of(rows):
    return ",".join(h.all_kinds_columns()) + "\n" + "".join(",".join(r) + "\n" for r in rows)


GOOD = ["1", "A", "1.00", "1", "1.0000", "1", "1.0", "1", "1", "1", "1", "1", "1.00"]


GOOD_JSON = json.dumps(dict(zip(h.all_kinds_columns(), GOOD)))


def with_value(column, value):
    row = list(GOOD)
    row[h.all_kinds_columns().index(column)] = value
    return row


@pytest.mark.parametrize("text_format, content, status, message", [
    ("csv", csv_of([GOOD, with_value("BALANCE", "123456789.00")]), 1,
     r"in\.txt:3: field BALANCE: DT_ERR_OVERFLOW: "),
    ("csv", csv_of([with_value("RATE", "1.23456")]), 1,
     r"in\.txt:2: field RATE: TOO_MANY_DECIMALS: "),
    ("csv", csv_of([with_value("SMALL-BIN", "12x")]), 1, r"in\.txt:2: field SMALL-BIN: "),
    ("csv", csv_of([GOOD]).encode() + b"2,B\xffC" + b",1" * 11 + b"\n", 1,
     r"in\.txt:3: field NAME is not UTF-8 at byte 2"),
    ("csv", csv_of([GOOD]) + '1,"never closed\n', 1, r"in\.txt:3: cell 2 opens a quote"),
    ("csv", csv_of([GOOD]) + "1,2,3\n", 1, r"in\.txt:3: 3 cells where the header has 13"),
    ("csv", "CUST-ID,BALANCEE\n1,2\n", 2,
     r'in\.txt:1: header "BALANCEE" is not a column of .*did you mean BALANCE'),
    ("csv", "", 1, r"in\.txt: is empty"),
    ("jsonl", GOOD_JSON + "\n\n" + GOOD_JSON[:-1] + ",\n", 1, r"in\.txt:3: not a JSON object"),
    ("jsonl", '{"CUST-ID": 1, "NAMES": "x"}\n', 2, r'in\.txt:1: key "NAMES" is not a column'),
    ("jsonl", '{"CUST-ID": true}\n', 1, r'in\.txt:1: key "CUST-ID" holds a JSON boolean'),
    ("jsonl", GOOD_JSON + " " + GOOD_JSON + "\n", 1, r"in\.txt:1: text after the JSON object"),
    ("jsonl", GOOD_JSON.replace('"1.00"', '123456789.00', 1) + "\n", 1,
     r"in\.txt:1: field BALANCE: DT_ERR_OVERFLOW: "),
])
def test_encode_refuses_bad_input_and_leaves_no_output(zuldt, write, tmp_path, text_format,
                                                       content, status, message):
    copybook = write("customer.cpy", h.ALL_KINDS_COPYBOOK)
    out = tmp_path / "out.dat"
    result = zuldt("encode", copybook, write("in.txt", content), "--format", text_format,
                   "-o", out)
    assert result.status == status, result
    assert len(result.stderr.splitlines()) == 1, result.stderr
    assert re.search(message, result.stderr), result.stderr
    assert leftovers(tmp_path) == []


def test_encode_refuses_a_record_too_long_for_a_descriptor_as_it_comes(zuldt, write, tmp_path):
    # The largest record (80005 bytes) could not have a descriptor; the
    # records this file holds are judged one by one: the second has 65533.
    copybook = write("items.cpy", """\
       01  R.
           05  N       PIC 9(5).
           05  ITEM    OCCURS 0 TO 20000 TIMES DEPENDING ON N.
               10  V   PIC X(4).
""")
    out = tmp_path / "out.dat"
    result = zuldt("encode", copybook, write("in.csv", "N,V(1)\n1,A\n16382,B\n"),
                   "--record-format", "rdw", "-o", out)
    assert result.status == 1, result
    assert result.stderr.splitlines() == [
        f"zuldt: {tmp_path / 'in.csv'}:3: BAD_DESCRIPTOR: record 2 has 65533 bytes of data, "
        "more than a record descriptor counts (65531); use --record-format fixed"]
    assert leftovers(tmp_path) == []
    fits = zuldt("encode", copybook, write("in.csv", "N,V(1)\n1,A\n16381,B\n"),
                 "--record-format", "rdw", "-o", out)
    assert fits.status == 0, fits
    assert out.read_bytes()[:13] == h.rdw([h.zoned("1", 5, signed=False) + h.text("A", 4)])
    # 65529 bytes of data, and the descriptor's own 4.
    assert out.read_bytes()[13:17] == b"\xff\xfd\x00\x00"
    assert len(out.read_bytes()) == 13 + 65533
