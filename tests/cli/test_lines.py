# SPDX-License-Identifier: MIT
"""--record-format lines: one record a line of an ASCII file. A short line
reads its missing text as blanks; a number it cuts short, or a line longer
than the record, refuses the record; memory stays bounded for a file
without any LF."""

import csv
import io
import subprocess
import sys

import pytest

# NAME 0-4, AMOUNT 5-7, NOTE 8-11: a record of 12 bytes.
COPYBOOK = """\
       01  REC.
           05  NAME      PIC X(5).
           05  AMOUNT    PIC 9(3).
           05  NOTE      PIC X(4).
"""
ASCII = ["--codepage", "ascii", "--record-format", "lines"]
MISSING = "SHORT_RECORD: the line ends after {} bytes, before this number's last byte (byte 8 "
LONG = "LONG_RECORD: the line is longer than its record's 12 bytes"


def rows_of(result):
    return list(csv.reader(io.StringIO(result.text, newline="")))[1:]


# name: (file, rows, refusals as (record, field, byte, words))
CASES = {
    "lf": (b"ALICE123WXYZ\nBOB  456ABCD\n", [["ALICE", "123", "WXYZ"], ["BOB", "456", "ABCD"]],
           []),
    "crlf": (b"ALICE123WXYZ\r\nBOB  456ABCD\r\n",
             [["ALICE", "123", "WXYZ"], ["BOB", "456", "ABCD"]], []),
    "no final lf": (b"ALICE123WXYZ\nEVE  001Z", [["ALICE", "123", "WXYZ"], ["EVE", "1", "Z"]],
                    []),
    # Text past the line's end is blanks, a note cut in two included.
    "short text": (b"BOB  456\nAL   007AB\r\n", [["BOB", "456", ""], ["AL", "7", "AB"]], []),
    # A number the line cuts short refuses the whole record, named by the
    # field and the byte where the number lies in the file.
    "short number": (b"ALICE123WXYZ\nCAROL7\nBOB  456\n",
                     [["ALICE", "123", "WXYZ"], ["", "", ""], ["BOB", "456", ""]],
                     [(2, "REC.AMOUNT", 18, MISSING.format(6))]),
    # An empty line is a record too: record numbers stay line numbers.
    "empty line": (b"ALICE123WXYZ\n\nBOB  456ABCD\n",
                   [["ALICE", "123", "WXYZ"], ["", "", ""], ["BOB", "456", "ABCD"]],
                   [(2, "REC.AMOUNT", 18, MISSING.format(0))]),
    # One byte too many, before the CR of CRLF: the bytes past the record
    # begin at byte 12 of the line.
    "long line": (b"DAVE 789ABCDE\r\nEVE  001ZZZZ\n", [["", "", ""], ["EVE", "1", "ZZZZ"]],
                  [(1, None, 12, LONG)]),
}


@pytest.mark.parametrize("case", CASES)
def test_lines_decode_as_the_table_says(zuldt, write, case):
    data, rows, refusals = CASES[case]
    result = zuldt("decode", write("r.cpy", COPYBOOK), write("r.txt", data), *ASCII)
    assert result.status == (1 if refusals else 0), result
    assert rows_of(result) == rows
    lines = result.stderr.splitlines()
    for record, field, byte, words in refusals:
        named = f"record {record}, " + (f"field {field}, " if field else "") + f"byte {byte}: "
        assert any(named + words in line for line in lines), result.stderr
    if refusals:
        assert f"{len(refusals)} field" in lines[-1], lines[-1]


@pytest.mark.parametrize("ending", [b"\n", b""], ids=["final-lf", "no-final-lf"])
def test_lines_encode_back_byte_identical(zuldt, write, tmp_path, ending):
    copybook = write("r.cpy", COPYBOOK)
    data = b"ALICE123WXYZ\nBOB  456    \n  X  000  Y " + ending
    for text_format in ("csv", "jsonl"):
        decoded = zuldt("decode", copybook, write("r.txt", data), *ASCII, "--format", text_format)
        assert decoded.status == 0, decoded
        encoded = zuldt("encode", copybook, write("in.txt", decoded.stdout), *ASCII, "--format",
                        text_format)
        assert encoded.status == 0, encoded
        # Every line as long as the record, each ended by LF.
        assert encoded.stdout == data.rstrip(b"\n") + b"\n"


def test_encode_refuses_a_record_holding_a_lf_byte(zuldt, write, tmp_path):
    copybook = write("b.cpy", "       01  R.\n           05  N  PIC 9(4) COMP.\n")
    out = tmp_path / "out.txt"
    result = zuldt("encode", copybook, write("in.csv", "N\n9\n10\n"), *ASCII, "-o", out)
    assert result.status == 1, result
    assert "in.csv:3: BAD_DESCRIPTOR" in result.stderr and "LF (X'0A')" in result.stderr, result
    assert not out.exists()


def test_lines_need_an_ascii_code_page(zuldt, write):
    result = zuldt("decode", write("r.cpy", COPYBOOK), write("r.txt", b"ALICE123WXYZ\n"),
                   "--record-format", "lines")
    assert result.status == 2, result
    assert result.stderr.count("\n") == 1 and "'cp037', an EBCDIC page" in result.stderr, result


# Fed through a pipe by a helper that reports the command's peak memory.
FEED_WITHOUT_LF = """
import resource, subprocess, sys
child = subprocess.Popen(sys.argv[2:], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE)
chunk = b"A" * (1 << 20)
try:
    for _ in range(int(sys.argv[1])):
        child.stdin.write(chunk)
    child.stdin.close()
except BrokenPipeError:
    pass
out = child.stdout.read()
err = child.stderr.read()
child.wait()
print(child.returncode, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss, len(out))
sys.stderr.write(err.decode())
"""


def test_a_file_without_lf_is_refused_as_it_comes(zuldt, write):
    from conftest import ZULDT, command_environment
    megabytes = 512
    completed = subprocess.run(
        [sys.executable, "-c", FEED_WITHOUT_LF, str(megabytes), ZULDT, "decode",
         str(write("r.cpy", COPYBOOK)), "-", *ASCII, "--threads", "2"],
        capture_output=True, text=True, env=command_environment(), timeout=300)
    status, peak_kib, _ = (int(word) for word in completed.stdout.split())
    assert status == 1, completed.stderr
    assert "record 1, byte 12: " + LONG in completed.stderr
    # One record refused, the input never held: far below what was fed.
    assert peak_kib < megabytes * 1024 // 8, peak_kib


def test_lines_across_many_batches_and_reads(zuldt, write):
    # Lines of every kind over several megabytes, some far longer than a
    # read, so that lines and the rest of long ones cross every boundary.
    lines, rows, refused = [], [], 0
    for i in range(120000):
        if i % 997 == 5:
            lines.append(b"L" * (70000 + i % 3))
            rows.append(["", "", ""])
            refused += 1
        elif i % 11 == 3:
            lines.append(b"S%04d" % (i % 10000) + b"%03d" % (i % 1000))
            rows.append(["S%04d" % (i % 10000), str(i % 1000), ""])
        else:
            lines.append(b"N%04d%03dXY%02d" % (i % 10000, i % 1000, i % 100))
            rows.append(["N%04d" % (i % 10000), str(i % 1000), "XY%02d" % (i % 100)])
    data = b"\r\n".join(lines) + b"\r\n"
    for threads in ("1", "4"):
        result = zuldt("decode", write("r.cpy", COPYBOOK), write("r.txt", data), *ASCII,
                       "--threads", threads)
        assert result.status == 1, result
        assert rows_of(result) == rows
        assert f"{refused} fields refused in {refused} records ({refused} LONG_RECORD)" in \
            result.stderr.splitlines()[-1], result.stderr
