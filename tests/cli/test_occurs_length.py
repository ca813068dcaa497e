# SPDX-License-Identifier: MIT
"""How long a fixed record of OCCURS DEPENDING ON is: the layout's largest
length by default, as on the host, or its counters' with --variable-occurs;
with descriptors the record's own, checked against its counters. A wrong
guess is refused and the summary points at the other one."""

import csv
import io

import pytest

import hostdata as h

LARGEST = 23  # ORDER-ID 4, LINE-COUNT 2, three lines of 5, TRAILER 2
RECORDS = [h.odo_record(1, [], "AA"), h.odo_record(2, [("AB1", 5), ("CD2", -3)], "BB"),
           h.odo_record(3, [("X", 1), ("Y", 2), ("Z", -999)], "CC")]
ROWS = [["1", "0", "", "", "", "", "", "", "AA"], ["2", "2", "AB1", "5", "CD2", "-3", "", "", "BB"],
        ["3", "3", "X", "1", "Y", "2", "Z", "-999", "CC"]]
# The host pads each record to the full length; the padding is blanks.
FULL = b"".join(record.ljust(LARGEST, b"\x40") for record in RECORDS)
PACKED = b"".join(RECORDS)


def rows_of(result):
    return list(csv.reader(io.StringIO(result.text, newline="")))[1:]


@pytest.mark.parametrize("data, options", [(FULL, []), (PACKED, ["--variable-occurs"])],
                         ids=["full-length", "variable-occurs"])
def test_fixed_files_decode_and_encode_back(zuldt, write, data, options):
    copybook = write("order.cpy", h.ODO_COPYBOOK)
    for text_format in ("csv", "jsonl"):
        decoded = zuldt("decode", copybook, write("order.dat", data), "--format", text_format,
                        *options)
        assert decoded.status == 0, decoded
        if text_format == "csv":
            assert rows_of(decoded) == ROWS
        encoded = zuldt("encode", copybook, write("order.txt", decoded.stdout), "--format",
                        text_format, *options)
        assert encoded.status == 0, encoded
        assert encoded.stdout == data


def test_a_slice_of_a_full_length_file_starts_at_its_record(zuldt, write):
    result = zuldt("decode", write("order.cpy", h.ODO_COPYBOOK), write("order.dat", FULL),
                   "--records", "3:1")
    assert result.status == 0, result
    assert rows_of(result) == ROWS[2:]


@pytest.mark.parametrize("data, options, hint", [
    # Records back to back read at the full length: record 2 starts inside record 2.
    (PACKED + PACKED, [], "try --variable-occurs"),
    # Full-length records read at their counters' lengths: record 2 starts
    # in the padding of record 1.
    (FULL, ["--variable-occurs"], "leave out --variable-occurs"),
], ids=["full-length-guess", "variable-guess"])
def test_a_wrong_guess_is_refused_and_points_at_the_other(zuldt, write, data, options, hint):
    result = zuldt("decode", write("order.cpy", h.ODO_COPYBOOK), write("order.dat", data),
                   *options)
    assert result.status == 1, result
    assert "BAD_COUNTER" in result.stderr or "BAD_SIGN" in result.stderr, result
    assert hint in result.stderr.splitlines()[-1], result.stderr


def test_a_layout_without_variable_tables_gets_no_hint(zuldt, write):
    copybook = write("c.cpy", "       01  R.\n           05  N  PIC S9(3) COMP-3.\n")
    result = zuldt("decode", copybook, write("c.dat", b"\x00\x1c\x00\x10"))
    assert result.status == 1, result
    assert "BAD_SIGN" in result.stderr and "--variable-occurs" not in result.stderr, result


def test_rdw_records_take_their_own_length_checked_against_their_counters(zuldt, write):
    copybook = write("order.cpy", h.ODO_COPYBOOK)
    decoded = zuldt("decode", copybook, write("order.rdw", h.rdw(RECORDS)), "--record-format",
                    "rdw")
    assert decoded.status == 0, decoded
    assert rows_of(decoded) == ROWS
    # Padded to the full length, record 1 has more bytes than its counter gives.
    padded = h.rdw([RECORDS[0].ljust(LARGEST, b"\x40")])
    refused = zuldt("decode", copybook, write("padded.rdw", padded), "--record-format", "rdw")
    assert refused.status == 1, refused
    assert "record 1, byte 4: LONG_RECORD: the record has 23 bytes where its layout has 8" in \
        refused.stderr, refused
