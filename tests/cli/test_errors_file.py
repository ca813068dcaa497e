# SPDX-License-Identifier: MIT
"""decode --errors FILE: every refusal of the run, in file order, in CSV or
JSON lines, kept however the run ends and never written over an input."""

import csv
import io
import json
import os
import subprocess
from pathlib import Path

import pytest

import hostdata as h
from conftest import command_environment

COPYBOOK = """\
       01  REC.
           05  ID      PIC 9(4).
           05  AMOUNT  PIC S9(5) COMP-3.
           05  NAME    PIC X(4).
"""
LENGTH = 4 + 3 + 4
RECORDS = 30
COLUMNS = ["record", "field", "offset", "status", "position", "bytes", "message"]


def many_refusals():
    """30 records and 5 bytes of a 31st: a blank among ID's digits in every
    third record, a non-digit nibble in AMOUNT's second byte in every odd
    one, so 25 refused fields and a short last record. Returns the bytes and
    the rows the errors file must hold, built from the model."""
    data = bytearray()
    rows = []
    for number in range(1, RECORDS + 1):
        record = bytearray(h.zoned(str(number), 4, signed=False) + h.packed(str(number * 10), 5) +
                           h.text("ABCD", 4))
        start = len(data)
        if number % 3 == 0:
            record[2] = 0x40
            rows.append([number, "REC.ID", start, "POSITION", 3, record[0:4].hex().upper()])
        if number % 2 == 1:
            record[5] = 0xA1
            rows.append([number, "REC.AMOUNT", start + 4, "POSITION", 2,
                         record[4:7].hex().upper()])
        data += record
    tail = h.zoned("31", 4, signed=False) + b"\x00"
    rows.append([RECORDS + 1, None, len(data), "SHORT_RECORD", None, None])
    data += tail
    return bytes(data), rows


def read_errors(path):
    """The rows of an errors file as lists in COLUMNS order, None for an empty cell."""
    text = Path(path).read_text("utf-8")
    if str(path).endswith((".jsonl", ".ndjson")):
        objects = [json.loads(line) for line in text.splitlines()]
        assert all(list(o) == COLUMNS for o in objects)
        return [[o[c] for c in COLUMNS] for o in objects]
    table = list(csv.reader(io.StringIO(text)))
    assert table[0] == COLUMNS
    return [[int(r[0]), r[1] or None, int(r[2]), r[3], int(r[4]) if r[4] else None, r[5] or None,
             r[6]] for r in table[1:]]


@pytest.fixture
def refused(write):
    data, rows = many_refusals()
    return write("rec.cpy", COPYBOOK), write("rec.dat", data), rows


@pytest.mark.parametrize("name", ["errors.csv", "errors.jsonl"])
def test_every_refusal_is_listed_in_file_order(zuldt, tmp_path, refused, name):
    copybook, data, expected = refused
    errors = tmp_path / name
    result = zuldt("decode", copybook, data, "-o", tmp_path / "out.csv", "--errors", errors,
                   "--threads", 4)
    assert result.status == 1, result
    rows = read_errors(errors)
    assert [row[:6] for row in rows] == expected
    # The message is the line the command prints for the refusal.
    shown = [line.split(": ", 2)[2] for line in result.stderr.splitlines()[:20]]
    assert [row[6] for row in rows[:20]] == shown
    for row in rows:
        place = f"field {row[1]}, " if row[1] else ""
        assert row[6].startswith(f"record {row[0]}, {place}"), row
    # The summary still shows 20 and counts them all, then names the file.
    assert "further refusals are counted, not shown" in result.stderr
    assert "25 fields refused in 20 records" in result.stderr
    assert f"all 26 are in {errors}" in result.stderr
    assert (tmp_path / "out.csv").read_text().count("\n") == RECORDS + 1


@pytest.mark.parametrize("stop, kept", [
    (["--max-errors", "7"], 7),
    (["--strict"], 1),
])
def test_the_errors_file_is_kept_when_the_run_stops(zuldt, tmp_path, refused, stop, kept):
    copybook, data, expected = refused
    errors = tmp_path / "errors.jsonl"
    result = zuldt("decode", copybook, data, "-o", tmp_path / "out.csv", "--errors", errors,
                   *stop)
    assert result.status == 1, result
    assert not (tmp_path / "out.csv").exists()
    assert [row[:6] for row in read_errors(errors)] == expected[:kept]
    assert str(errors) in result.stderr.splitlines()[-1]


def test_a_clean_run_leaves_a_header_alone(zuldt, write, tmp_path):
    copybook = write("rec.cpy", COPYBOOK)
    data = write("rec.dat", h.zoned("1", 4, signed=False) + h.packed("1", 5) + h.text("A", 4))
    result = zuldt("decode", copybook, data, "-o", tmp_path / "out.csv", "--errors",
                   tmp_path / "errors.csv")
    assert result.status == 0, result
    assert (tmp_path / "errors.csv").read_text() == ",".join(COLUMNS) + "\n"
    assert "errors.csv" not in result.stderr


def test_long_fields_keep_their_first_bytes_and_say_so(zuldt, write, tmp_path):
    copybook = write("long.cpy", "       01  LONG.\n           05  NOTE  PIC X(70).\n")
    record = b"\x05" + h.text("A" * 69, 69)
    result = zuldt("decode", copybook, write("long.dat", record), "-o", tmp_path / "out.csv",
                   "--errors", tmp_path / "errors.csv")
    assert result.status == 1, result
    [row] = read_errors(tmp_path / "errors.csv")
    assert row[5] == record[:64].hex().upper() + "..."


@pytest.mark.parametrize("target", ["data", "copybook", "output", "output link"])
def test_an_errors_file_that_is_another_file_of_the_run_is_refused(zuldt, tmp_path, refused,
                                                                   target):
    copybook, data, _ = refused
    output = tmp_path / "out.csv"
    errors = {"data": data, "copybook": copybook, "output": output,
              "output link": tmp_path / "link.csv"}[target]
    if target == "output link":
        errors.symlink_to(output)
    before = {p.name: p.read_bytes() for p in (data, copybook)}
    result = zuldt("decode", copybook, data, "-o", output, "--errors", errors)
    assert result.status == 2, result
    assert str(errors) in result.stderr and len(result.stderr.splitlines()) == 1, result
    assert {p.name: p.read_bytes() for p in (data, copybook)} == before
    assert not output.exists()
    assert sorted(p.name for p in tmp_path.iterdir()) == sorted(
        ["rec.cpy", "rec.dat"] + (["link.csv"] if target == "output link" else []))


def installed_package():
    """The folder holding the installed package zuldt, or None."""
    prefix = os.environ.get("ZULDT_TEST_PREFIX")
    found = sorted(Path(prefix).glob("lib*/python3*/*-packages/zuldt/__init__.py")) if prefix \
        else []
    return found[0].parent.parent if found else None


@pytest.mark.parametrize("name", ["errors.csv", "errors.ndjson"])
@pytest.mark.parametrize("mode", ["null", "collect"])
def test_python_writes_the_same_file_as_the_command(zuldt, tmp_path, refused, name, mode):
    package = installed_package()
    if package is None:
        pytest.skip("this build installs no Python package")
    copybook, data, _ = refused
    by_command = tmp_path / ("command-" + name)
    zuldt("decode", copybook, data, "-o", tmp_path / "out.csv", "--errors", by_command)
    by_python = tmp_path / ("python-" + name)
    program = ("import sys, zuldt\n"
               "layout = zuldt.Layout.from_copybook(sys.argv[1])\n"
               "try:\n"
               "    zuldt.read_records(layout, sys.argv[2], errors=sys.argv[3], "
               "errors_file=sys.argv[4])\n"
               # The short last record is raised whatever errors says but "collect".
               "except zuldt.RecordError:\n"
               "    pass\n")
    environment = command_environment(env={"PYTHONPATH": str(package)})
    subprocess.run(["/usr/bin/python3", "-c", program, str(copybook), str(data), mode,
                    str(by_python)], env=environment, check=True, timeout=120)
    assert by_python.read_bytes() == by_command.read_bytes()
    assert len(read_errors(by_command)) == 26
