# SPDX-License-Identifier: MIT
"""Where decode stops and what it keeps: a framing fault (a short record, a
bad descriptor, a bad OCCURS DEPENDING ON counter) keeps the records before
it, except under --strict or a --max-errors it reaches, where no output is
left at all; and memory follows the data, not the length a record claims."""

import csv
import io
import os
import re
import subprocess
import sys

import pytest

import hostdata as h
from conftest import leftovers

RECORD = h.ALL_KINDS_LENGTH


def all_kinds():
    return [h.all_kinds_record(row) for row in h.ALL_KINDS_ROWS]


def odo_records():
    return [h.odo_record(1, [("AB1", 5)], "X1"), h.odo_record(2, [], "X2")]


# name: (copybook, record format, two good records then a framing fault, status)
FAULTS = {
    "short record": (h.ALL_KINDS_COPYBOOK, "fixed",
                     lambda: b"".join(all_kinds()[:2]) + all_kinds()[2][:30], "SHORT_RECORD"),
    "bad descriptor": (h.ALL_KINDS_COPYBOOK, "rdw",
                       lambda: h.rdw(all_kinds()[:2]) + b"\x00\x4b\x01\x00" + all_kinds()[2],
                       "BAD_DESCRIPTOR"),
    "bad counter": (h.ODO_COPYBOOK, "fixed",
                    # LINE-COUNT 9 in a table of at most 3
                    lambda: b"".join(odo_records()) + h.zoned("3", 4, signed=False) +
                    h.zoned("9", 2, signed=False) + h.text("AB", 2), "BAD_COUNTER"),
}


def decode(zuldt, write, tmp_path, fault, *options):
    copybook, record_format, data, _ = FAULTS[fault]
    out = tmp_path / "out.csv"
    # The records of OCCURS DEPENDING ON lie back to back at their counters' lengths.
    variable = ["--variable-occurs"] if copybook == h.ODO_COPYBOOK else []
    result = zuldt("decode", write("c.cpy", copybook), write("in.dat", data()), "-o", out,
                   "--record-format", record_format, *variable, *options)
    return result, out


@pytest.mark.parametrize("fault", FAULTS)
@pytest.mark.parametrize("options", [[], ["--max-errors", "2"]], ids=["default", "max-errors-2"])
def test_a_framing_fault_keeps_the_records_before_it(zuldt, write, tmp_path, fault, options):
    result, out = decode(zuldt, write, tmp_path, fault, *options)
    assert result.status == 1, result
    # A bad counter is named as the field it is.
    assert re.search(r"record 3, (field ORDER-REC\.LINE-COUNT, )?byte \d+: " + FAULTS[fault][3],
                     result.stderr), result
    rows = list(csv.reader(io.StringIO(out.read_text(), newline="")))
    assert [row[0] for row in rows[1:]] == (["1", "999999"] if fault != "bad counter"
                                            else ["1", "2"])


@pytest.mark.parametrize("fault", FAULTS)
# The records' binaries take the whole range of their bytes, which --strict
# alone would refuse past their pictures.
@pytest.mark.parametrize("options", [["--strict", "--binary-digits", "bytes"], ["--max-errors", "1"]],
                         ids=["strict", "max-errors-1"])
@pytest.mark.parametrize("threads", ["1", "8"])
def test_strict_leaves_no_output_after_a_framing_fault(zuldt, write, tmp_path, fault, options,
                                                       threads):
    result, out = decode(zuldt, write, tmp_path, fault, "--threads", threads, *options)
    assert result.status == 1, result
    assert FAULTS[fault][3] in result.stderr, result
    last = result.stderr.splitlines()[-1]
    assert ("--strict" if options[0] == "--strict" else "--max-errors 1") in last, last
    assert f"{out} is not written" in last, last
    assert leftovers(tmp_path) == []


def test_a_framing_fault_counts_as_one_refusal_against_max_errors(zuldt, write, tmp_path):
    records = all_kinds()
    spoiled = bytearray(records[0])
    spoiled[19] = 0xAB  # no digit pair in BALANCE
    data = bytes(spoiled) + records[1] + records[2][:30]
    copybook = write("c.cpy", h.ALL_KINDS_COPYBOOK)
    for limit, kept in (("2", False), ("3", True)):
        out = tmp_path / "out.csv"
        result = zuldt("decode", copybook, write("in.dat", data), "-o", out, "--max-errors", limit)
        assert result.status == 1, result
        assert out.exists() == kept, (limit, result)
        if kept:
            assert len(out.read_text().splitlines()) == 3
        else:
            assert f"--max-errors {limit} reached" in result.stderr.splitlines()[-1]
            assert leftovers(tmp_path) == []


def peak_kib_of(command):
    """The peak resident memory of `command` in KiB, run from a Python of
    its own so that no other child of this process is counted."""
    probe = ("import resource, subprocess, sys\n"
             "subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)\n"
             "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n")
    completed = subprocess.run([sys.executable, "-c", probe, *map(str, command)],
                               capture_output=True, check=True, timeout=60,
                               env={**os.environ, "LC_ALL": "C"})
    return int(completed.stdout)


def test_a_claimed_record_length_costs_only_the_bytes_there(zuldt, write):
    copybook = write("c.cpy", "       01 R.\n          05 A PIC X(10).\n")
    data = write("in.dat", b"\xc1" * 2048)
    arguments = ["decode", copybook, data, "--record-length", "1000000000"]
    result = zuldt(*arguments)
    assert result.status == 1, result
    assert "SHORT_RECORD" in result.stderr and "2048 of its 1000000000 bytes" in result.stderr
    # Within the 64 MiB budget, where reading the claimed length whole takes 1 GB.
    assert peak_kib_of([os.environ["ZULDT"], *arguments]) < 64 * 1024
