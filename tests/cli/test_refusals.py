# SPDX-License-Identifier: MIT
"""Bad data and bad input: one clear line naming the file, the record or
line, the field and the byte; a documented exit status; and no output file
that looks complete."""

import csv
import io
import json
import os
import re
import subprocess
import sys
from pathlib import Path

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
    # The records' binaries take the whole range of their bytes, which
    # --strict alone would refuse past their pictures.
    result = zuldt("decode", copybook, data_path, "--strict", "--binary-digits", "bytes", "-o", out)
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


STOPPED = "; decoding stopped there: the rest of the file was not read"


@pytest.mark.parametrize("third, more, words", [
    (b"\x00\x4b\x01\x00", True,
     "BAD_DESCRIPTOR: the descriptor X'004B0100' has third and fourth bytes that are not zero"),
    (b"\x00\x03\x00\x00", True,
     "BAD_DESCRIPTOR: the descriptor X'00030000' gives a length of 3, which must be at least 5"),
    (b"\x00", False, "SHORT_RECORD: the data ends after 1 of the 4 bytes of its descriptor"),
])
def test_a_framing_fault_says_that_the_rest_was_not_read(zuldt, write, tmp_path, customer,
                                                         third, more, words):
    copybook, records = customer
    offset = 2 * (RECORD + 4)
    data = h.rdw(records[:2]) + third + (h.rdw(records[2:]) if more else b"")
    out = tmp_path / "out.csv"
    result = zuldt("decode", copybook, write("customer.dat", data), "--record-format", "rdw",
                   "-o", out)
    assert result.status == 1, result
    line = next(line for line in result.stderr.splitlines() if "record 3" in line)
    assert line.startswith(f"zuldt: {tmp_path / 'customer.dat'}: record 3, byte {offset}: {words}"), \
        line
    assert line.endswith(STOPPED), line
    # The records before the fault are kept, and no more.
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
    ("05  PRICE PIC ZZ9.99P.", "decimal scaling"),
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


# "" would be iconv's word for the locale's page: no name at all here.
@pytest.mark.parametrize("codepage", ["cp99999", "utf-8", ""])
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
     r'in\.txt:3: field BALANCE: DT_ERR_OVERFLOW: "123456789\.00" does not fit S9\(7\)V9\(2\) '
     r"COMP-3: at most 7 digits before the point$"),
    ("csv", csv_of([with_value("SMALL-BIN", "40000")]), 1,
     r'in\.txt:2: field SMALL-BIN: DT_ERR_OVERFLOW: "40000" does not fit S9\(4\) COMP \(2 bytes\): '
     r"from -32768 to 32767$"),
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
    ("csv", "CUST-ID,NAME,CUST-ID\n1,A,1\n", 2, r'in\.txt:1: header "CUST-ID" appears twice$'),
    # A header byte is counted in its cell (quotes and the byte order mark
    # left out), as a value's is.
    ("csv", b'CUST-ID,"NA\xc3"\n', 1,
     r"in\.txt:1: header cell 2 is not UTF-8 at byte 3 \(X'C3'\)"),
    ("csv", b"\xef\xbb\xbfCUST-\xffID\n", 1,
     r"in\.txt:1: header cell 1 is not UTF-8 at byte 6 \(X'FF'\)"),
    ("csv", csv_of([GOOD, ["12x"] + with_value("SMALL-BIN", "40000")[1:]]), 1,
     r"in\.txt:3: field CUST-ID: .*\(and 1 more in this record\)$"),
    ("jsonl", GOOD_JSON + "\n\n" + GOOD_JSON[:-1] + ",\n", 1, r"in\.txt:3: not a JSON object"),
    ("jsonl", '{"CUST-ID": 1, "NAMES": "x"}\n', 2, r'in\.txt:1: key "NAMES" is not a column'),
    ("jsonl", '{"CUST-ID": true}\n', 1, r'in\.txt:1: key "CUST-ID" holds a JSON boolean'),
    ("jsonl", '{"CUST-ID": 1, "NAME": "A", "CUST-ID": 2}\n', 1,
     r'in\.txt:1: key "CUST-ID" appears twice$'),
    ("jsonl", GOOD_JSON + " " + GOOD_JSON + "\n", 1, r"in\.txt:1: text after the JSON object"),
    ("jsonl", GOOD_JSON + " xyz\n", 1,
     rf'in\.txt:1: text after the JSON object at byte {len(GOOD_JSON) + 2} \("xyz"\); write one '
     r"object a line$"),
    ("jsonl", '{"NAME": "}"} {"a": 1}\n', 1,
     r'in\.txt:1: text after the JSON object at byte 15 \("\{"a": 1\}"\)'),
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
        f"zuldt: {tmp_path / 'in.csv'}:3: BAD_DESCRIPTOR: the record has 65533 bytes of data, "
        "more than a record descriptor counts (65531); use --record-format fixed"]
    assert leftovers(tmp_path) == []
    fits = zuldt("encode", copybook, write("in.csv", "N,V(1)\n1,A\n16381,B\n"),
                 "--record-format", "rdw", "-o", out)
    assert fits.status == 0, fits
    assert out.read_bytes()[:13] == h.rdw([h.zoned("1", 5, signed=False) + h.text("A", 4)])
    # 65529 bytes of data, and the descriptor's own 4.
    assert out.read_bytes()[13:17] == b"\xff\xfd\x00\x00"
    assert len(out.read_bytes()) == 13 + 65533


def python_package():
    """The zuldt package the installation brings, or None."""
    prefix = os.environ.get("ZULDT_TEST_PREFIX")
    found = sorted(Path(prefix).glob("lib*/python3*/*-packages/zuldt/__init__.py")) if prefix else []
    return found[0].parent.parent if found else None


READ_WITH_PYTHON = """
import sys, zuldt
layout = zuldt.Layout.from_copybook(sys.argv[1])
try:
    zuldt.read_records(layout, sys.argv[2], record_format=sys.argv[3], threads=1,
                       variable_occurs=sys.argv[4] == "variable")
except zuldt.RecordError as error:
    sys.stdout.write(type(error).__name__ + "\\n" + str(error))
"""


def odo_records(write):
    copybook = write("order.cpy", h.ODO_COPYBOOK)
    counter_of_five = h.zoned("1", 4, signed=False) + h.zoned("5", 2, signed=False) + b"\x40" * 2
    data = h.odo_record(1, [("AB1", 5)], "AA") + counter_of_five
    return copybook, write("order.dat", data)


def spoiled_customer(record_index, offset, byte):
    def make(write):
        records = [h.all_kinds_record(row) for row in h.ALL_KINDS_ROWS]
        return (write("customer.cpy", h.ALL_KINDS_COPYBOOK),
                write("customer.dat", spoiled(records, record_index, offset, byte)))
    return make


@pytest.mark.parametrize("make, record, error_class, line", [
    # One bad packed byte, a control byte in text, a zoned digit that is a blank.
    (spoiled_customer(1, 19, 0xA1), 2, "FieldError",
     f"record 2, field CUSTOMER.BALANCE, byte {RECORD + 18}: POSITION 2: byte 2 of 5 (X'A1') "
     "is not a packed digit pair"),
    (spoiled_customer(2, 8, 0x1B), 3, "FieldError",
     f"record 3, field CUSTOMER.NAME, byte {2 * RECORD + 6}: POSITION 3: byte 3 of 12 (X'1B') "
     "is a control code (below X'40'), not text"),
    (spoiled_customer(0, 2, 0x40), 1, "FieldError",
     "record 1, field CUSTOMER.CUST-ID, byte 0: POSITION 3: byte 3 of 6 (X'40') is not a zoned "
     "digit"),
    # A counter past its table's range stops the reading of a file without descriptors.
    (odo_records, 2, "FieldError",
     "record 2, field ORDER-REC.LINE-COUNT, byte 17: BAD_COUNTER: 5 lies outside 0 to 3, the "
     "range of its OCCURS DEPENDING ON" + STOPPED),
])
def test_a_refusal_reads_the_same_in_decode_inspect_and_python(zuldt, write, make, record,
                                                              error_class, line):
    copybook, data_path = make(write)
    # The records of the OCCURS DEPENDING ON file are as long as their counters give.
    variable = ["--variable-occurs"] if make is odo_records else []
    decoded = zuldt("decode", copybook, data_path, "-o", data_path.with_suffix(".csv"), *variable)
    assert decoded.status == 1, decoded
    assert f"zuldt: {data_path}: {line}" in decoded.stderr.splitlines(), decoded.stderr

    inspected = zuldt("inspect", copybook, data_path, "--record", str(record), *variable)
    assert inspected.status == 1, inspected
    shown = inspected.text.splitlines() + [
        text.removeprefix(f"zuldt: {data_path}: ") for text in inspected.stderr.splitlines()]
    assert line in shown, inspected

    package = python_package()
    if package is None:
        pytest.skip("this build installs no Python package")
    environment = dict(os.environ, PYTHONPATH=str(package), PYTHONDONTWRITEBYTECODE="1")
    completed = subprocess.run(
        [sys.executable, "-c", READ_WITH_PYTHON, str(copybook), str(data_path), "fixed",
         "variable" if variable else "full"],
        capture_output=True, text=True, env=environment, timeout=120)
    assert completed.returncode == 0, completed.stderr
    assert completed.stdout == f"{error_class}\n{line}"


def test_inspect_shows_a_field_a_short_record_cuts_off_as_missing(zuldt, write, customer):
    copybook, records = customer
    # An RDW record of 30 bytes: BALANCE (18-22) whole, EVEN-PACKED (23-25) whole,
    # RATE (26-32) in part, the rest not at all.
    data_path = write("customer.dat", h.rdw([records[0][:30]]))
    result = zuldt("inspect", copybook, data_path, "--record", "1", "--record-format", "rdw")
    assert result.status == 1, result
    lines = result.text.splitlines()
    row = {}
    for line in lines:
        fields = line.split()
        named = [f for f in fields if f.startswith("CUSTOMER.")]
        if named:
            row[named[0]] = fields
    assert row["CUSTOMER.EVEN-PACKED"] == ["23", "27", "CUSTOMER.EVEN-PACKED",
                                           records[0][23:26].hex().upper(), "1234"]
    assert row["CUSTOMER.RATE"] == ["26", "30", "CUSTOMER.RATE",
                                    records[0][26:30].hex().upper(), "(missing)"]
    assert row["CUSTOMER.BIG-BIN"] == ["CUSTOMER.BIG-BIN", "(missing)"]
    assert "record 1, byte 4: SHORT_RECORD: the record has 30 bytes where its layout has 71" \
        in lines


COPYBOOK_WITH_NUL = "       01  REC.\n           05  OK\0\x1b[2J PIC X.\n"


@pytest.mark.parametrize("command, name, content, shown", [
    ("layout", "bad.cpy", COPYBOOK_WITH_NUL, "OKX'00'X'1B'[2J"),
    ("encode", "in.csv", "CUST-ID,NA\0ME\x1b[2J\n1,A\n", 'header "NAX\'00\'MEX\'1B\'[2J"'),
    ("encode", "in.csv", csv_of([with_value("NAME", "A\0\x1b[2J\x7f")]),
     'field NAME: UNMAPPABLE: character 2 of "AX\'00\'X\'1B\'[2JX\'7F\'"'),
    ("encode", "in.jsonl", '{"CUST-ID": 1, "N\\u0000\\u001b[2J\\r": 1}\n',
     'key "NX\'00\'X\'1B\'[2JX\'0D\'" is not a column'),
])
def test_control_bytes_in_input_are_shown_as_hex(zuldt, write, tmp_path, command, name, content,
                                                 shown):
    copybook = write("customer.cpy", h.ALL_KINDS_COPYBOOK)
    path = write(name, content)
    if command == "layout":
        result = zuldt("layout", path)
    else:
        text_format = "jsonl" if name.endswith(".jsonl") else "csv"
        result = zuldt("encode", copybook, path, "--format", text_format,
                       "-o", tmp_path / "out.dat")
    assert result.status in (1, 2), result
    assert shown in result.stderr, result.stderr
    # One line, nothing raw: no control byte reaches the terminal.
    assert result.stderr.endswith("\n") and result.stderr.count("\n") == 1, result.stderr
    assert not re.search(r"[\x00-\x1f\x7f]", result.stderr[:-1]), repr(result.stderr)
