# SPDX-License-Identifier: MIT
"""Decode then encode gives back the same bytes, for every kind of field,
fixed and RDW records, CSV and JSON lines; values come out exactly."""

import csv
import io
import json

import pytest

import hostdata as h


@pytest.fixture
def all_kinds(write):
    copybook = write("customer.cpy", h.ALL_KINDS_COPYBOOK)
    records = [h.all_kinds_record(row) for row in h.ALL_KINDS_ROWS]
    return copybook, records


@pytest.mark.parametrize("record_format", ["fixed", "rdw"])
@pytest.mark.parametrize("text_format", ["csv", "jsonl"])
def test_decode_then_encode_is_the_identity(zuldt, write, tmp_path, all_kinds, record_format,
                                            text_format):
    copybook, records = all_kinds
    data = b"".join(records) if record_format == "fixed" else h.rdw(records)
    data_path = write("customer.dat", data)
    text_path = tmp_path / f"customer.{text_format}"

    decoded = zuldt("decode", copybook, data_path, "--format", text_format,
                    "--record-format", record_format, "-o", text_path)
    assert decoded.status == 0, decoded
    assert decoded.stdout == b""
    encoded = zuldt("encode", copybook, text_path, "--format", text_format,
                    "--record-format", record_format)
    assert encoded.status == 0, encoded
    assert encoded.stdout == data


def test_csv_holds_the_values_as_plain_decimals(zuldt, write, all_kinds):
    copybook, records = all_kinds
    result = zuldt("decode", copybook, write("customer.dat", b"".join(records)))
    assert result.status == 0, result
    rows = list(csv.reader(io.StringIO(result.text, newline="")))
    assert rows[0] == h.all_kinds_columns()
    assert rows[1:] == h.ALL_KINDS_ROWS
    # LF line ends, and the cell with a comma and a quote is quoted.
    assert b"\r" not in result.stdout
    assert b'"O""BRIEN, J."' in result.stdout


@pytest.mark.parametrize("numbers, expected", [
    ("number", '"BALANCE":12345.67,'),
    ("string", '"BALANCE":"12345.67",'),
])
def test_json_lines_write_numbers_as_in_csv(zuldt, write, all_kinds, numbers, expected):
    copybook, records = all_kinds
    result = zuldt("decode", copybook, write("customer.dat", b"".join(records)),
                   "--format", "jsonl", "--json-numbers", numbers)
    assert result.status == 0, result
    lines = result.text.splitlines()
    assert len(lines) == len(records)
    assert expected in lines[0]
    first = json.loads(lines[0])
    assert list(first) == h.all_kinds_columns()
    assert first["NAME"] == "ALICE"
    # The raw text survives where a double would not.
    assert '"BIG-BIN":-9223372036854775808' in lines[0] or numbers == "string"
    assert json.loads(lines[2])["NAME"] == "ÄRGER"


def test_output_is_the_same_in_every_locale(zuldt, write, tmp_path, all_kinds):
    copybook, records = all_kinds
    data_path = write("customer.dat", b"".join(records))
    # The test locale is in effect: the field functions write its separator.
    assert zuldt("field", "packed-to-text", "--scale", "2", "01234C",
                 locale="de_DE.UTF-8").text == "0012,34\n"
    assert zuldt("field", "packed-to-text", "--scale", "2", "01234C").text == "0012.34\n"

    outputs = {}
    for locale in ["C", "de_DE.UTF-8"]:
        for text_format in ["csv", "jsonl"]:
            result = zuldt("decode", copybook, data_path, "--format", text_format, locale=locale)
            assert result.status == 0, result
            outputs.setdefault(text_format, set()).add(result.stdout)
            text_path = write(f"in.{text_format}", result.stdout)
            encoded = zuldt("encode", copybook, text_path, "--format", text_format,
                            locale=locale)
            assert encoded.stdout == b"".join(records), (locale, encoded)
    assert all(len(variants) == 1 for variants in outputs.values())


def test_occurs_depending_on(zuldt, write, tmp_path):
    copybook = write("order.cpy", h.ODO_COPYBOOK)
    records = [
        h.odo_record(1, [], "AA"),
        h.odo_record(2, [("AB1", 5), ("CD2", -3)], "BB"),
        h.odo_record(3, [("X", 1), ("Y", 2), ("Z", -999)], "CC"),
    ]
    data = b"".join(records)
    # Records as long as their counters give, back to back.
    result = zuldt("decode", copybook, write("order.dat", data), "--variable-occurs")
    assert result.status == 0, result
    assert result.text.splitlines() == [
        "ORDER-ID,LINE-COUNT,ITEM-CODE(1),QTY(1),ITEM-CODE(2),QTY(2),ITEM-CODE(3),QTY(3),TRAILER",
        "1,0,,,,,,,AA",
        "2,2,AB1,5,CD2,-3,,,BB",
        "3,3,X,1,Y,2,Z,-999,CC",
    ]
    jsonl = zuldt("decode", copybook, write("order.dat", data), "--format", "jsonl",
                  "--variable-occurs")
    assert json.loads(jsonl.text.splitlines()[1])["ITEM-CODE(3)"] is None
    for text_format, decoded in [("csv", result.stdout), ("jsonl", jsonl.stdout)]:
        encoded = zuldt("encode", copybook, write("order.txt", decoded), "--format", text_format,
                        "--variable-occurs")
        assert encoded.status == 0, encoded
        assert encoded.stdout == data


def test_thread_count_changes_nothing(zuldt, write, tmp_path):
    copybook = write("customer.cpy", h.ALL_KINDS_COPYBOOK)
    templates = [h.all_kinds_record(row) for row in h.ALL_KINDS_ROWS]
    records = []
    for i in range(60000):  # several batches of a megabyte
        record = bytearray(templates[i % len(templates)])
        record[0:6] = h.zoned(str(i), 6, signed=False)
        if i % 4999 == 17:
            record[20] = 0xAB  # a packed byte that is no digit pair
        records.append(bytes(record))
    data_path = write("customer.dat", b"".join(records))

    results = [zuldt("decode", copybook, data_path, "--threads", threads, "--format", "jsonl")
               for threads in (1, 2, 7)]
    assert all(r.status == 1 for r in results), results
    assert len(results[0].stdout.splitlines()) == 60000
    assert results[1].stdout == results[0].stdout
    assert results[2].stdout == results[0].stdout
    assert results[1].stderr == results[0].stderr
    assert results[2].stderr == results[0].stderr
    assert "record 18," in results[0].stderr.splitlines()[0]


@pytest.mark.parametrize("slice_, expected_ids", [
    ("2:2", ["999999", "42"]),
    ("3:", ["42", "7"]),
    ("4:10", ["7"]),
    ("9:1", []),
])
@pytest.mark.parametrize("record_format", ["fixed", "rdw"])
def test_records_reads_a_slice(zuldt, write, all_kinds, slice_, expected_ids, record_format):
    copybook, records = all_kinds
    data = b"".join(records) if record_format == "fixed" else h.rdw(records)
    result = zuldt("decode", copybook, write("customer.dat", data), "--records", slice_,
                   "--record-format", record_format)
    assert result.status == 0, result
    assert [line.split(",")[0] for line in result.text.splitlines()[1:]] == expected_ids


def test_standard_input_and_output(zuldt, write, all_kinds):
    copybook, records = all_kinds
    data = b"".join(records)
    decoded = zuldt("decode", copybook, "-", stdin=data)
    assert decoded.status == 0, decoded
    encoded = zuldt("encode", copybook, "-", "-o", "-", stdin=decoded.stdout)
    assert encoded.stdout == data


def test_an_empty_file_gives_the_header_only(zuldt, write, tmp_path, all_kinds):
    copybook, _ = all_kinds
    out = tmp_path / "out.csv"
    result = zuldt("decode", copybook, write("empty.dat", b""), "-o", out)
    assert result.status == 0, result
    assert out.read_text() == ",".join(h.all_kinds_columns()) + "\n"
    jsonl = zuldt("decode", copybook, write("empty.dat", b""), "--format", "jsonl")
    assert (jsonl.status, jsonl.stdout) == (0, b"")


def test_encode_takes_the_header_in_any_order(zuldt, write):
    copybook = write("pair.cpy", "       01  PAIR.\n           05  A PIC X(2).\n"
                                 "           05  B PIC 9(3).\n")
    # A spreadsheet's byte order mark before the header is no part of its name.
    result = zuldt("encode", copybook, write("pair.csv", '\ufeffB,A\n12,x\n003,""\n'))
    assert result.status == 0, result
    assert result.stdout == "x ".encode("cp037") + b"\xf0\xf1\xf2" + b"\x40\x40\xf0\xf0\xf3"


def test_ascii_zoned_signs_read_and_write_as_gnucobol_does(zuldt, write):
    # Two records as a default GnuCOBOL program writes them (RECORD
    # SEQUENTIAL): p-y is a negative last digit, or first with SIGN LEADING.
    copybook = write("signs.cpy", "01 R.\n 05 T PIC S9(3).\n 05 L PIC S9(3) SIGN LEADING.\n"
                                  " 05 V PIC S9(2)V9.\n")
    data = write("signs.dat", b"12sp45" b"00w" b"123045981")
    decoded = zuldt("decode", copybook, data, "--codepage", "ascii")
    assert decoded.status == 0, decoded
    assert decoded.text == "T,L,V\n-123,-45,-0.7\n123,45,98.1\n"
    encoded = zuldt("encode", copybook, "-", "--codepage", "ascii", "-o", "-",
                    stdin=decoded.stdout)
    assert encoded.status == 0, encoded
    assert encoded.stdout == data.read_bytes()


JUSTIFIED_COPYBOOK = """\
       01  LABEL-REC.
           05  PLAIN      PIC X(6).
           05  CODE       PIC X(6) JUSTIFIED RIGHT.
           05  AMOUNT     PIC S9(3) COMP-3.
"""


@pytest.mark.parametrize("text_format", ["csv", "jsonl"])
def test_justified_right_text_round_trips_with_its_blanks(zuldt, write, tmp_path, text_format):
    copybook = write("label.cpy", JUSTIFIED_COPYBOOK)
    rows = [("AB", "AB", "7"), ("A B", " A B", "-12"), ("", "", "0"), ("X", "XY  ", "1")]
    data = b"".join(h.text(plain, 6) + h.right_justified(code, 6) + h.packed(amount, 3)
                    for plain, code, amount in rows)
    text_path = tmp_path / f"label.{text_format}"
    decoded = zuldt("decode", copybook, write("label.dat", data), "--format", text_format,
                    "-o", text_path)
    assert decoded.status == 0, decoded
    if text_format == "csv":
        lines = text_path.read_text().splitlines()
        assert lines[1:] == ["AB,    AB,7", "A B,   A B,-12", ",      ,0", "X,  XY  ,1"]
    encoded = zuldt("encode", copybook, text_path, "--format", text_format)
    assert encoded.status == 0, encoded
    assert encoded.stdout == data

    # A value shorter than the field is placed at its right, as a MOVE does.
    short = zuldt("encode", copybook, "-", stdin=b"CODE,AMOUNT\nQ,5\n")
    assert short.stdout == h.text("", 6) + h.right_justified("Q", 6) + h.packed("5", 3), short
    too_long = zuldt("encode", copybook, "-", stdin=b"CODE,AMOUNT\nABCDEFG,5\n")
    assert too_long.status == 1 and "CODE" in too_long.stderr, too_long
    shown = zuldt("layout", copybook).text.splitlines()
    [code] = [line for line in shown if "05 CODE " in line]
    [plain] = [line for line in shown if "05 PLAIN " in line]
    assert "text, justified right" in code and "justified" not in plain
