# SPDX-License-Identifier: MIT
"""The command line itself: help with examples, the version, usage errors,
the layout listing, and what the installation puts beside the binary."""

import json
import os
from pathlib import Path

import pytest

import hostdata as h

SUBCOMMANDS = ["layout", "decode", "encode", "inspect", "field"]


@pytest.mark.parametrize("command", SUBCOMMANDS)
def test_each_subcommand_has_help_with_an_example(zuldt, command):
    result = zuldt(command, "--help")
    assert result.status == 0, result
    assert "Examples:" in result.text
    assert f"  zuldt {command} " in result.text


def test_version_and_top_level_help(zuldt):
    version = zuldt("--version")
    assert version.status == 0
    assert version.text.startswith("zuldt ")
    top = zuldt("--help")
    assert all(command in top.text for command in SUBCOMMANDS)


@pytest.mark.parametrize("arguments", [
    ["decode", "--no-such-option"],
    ["decode", "only-a-copybook.cpy"],
    ["frobnicate"],
    [],
])
def test_usage_errors_exit_2_with_one_line(zuldt, arguments):
    result = zuldt(*arguments)
    assert result.status == 2, result
    assert len(result.stderr.splitlines()) == 1, result.stderr
    assert "--help" in result.stderr


@pytest.mark.parametrize("records", ["0:5", "3", ":5", "1:x"])
def test_a_bad_record_slice_says_how_records_count(zuldt, records):
    examples = Path(__file__).resolve().parents[2] / "examples"
    result = zuldt("decode", examples / "customers.cpy", examples / "customers.dat",
                   "--records", records)
    assert result.status == 2, result
    assert result.stdout == b""
    assert result.stderr == (f"zuldt: --records {records}: give FIRST:COUNT, records counted "
                             "from 1, e.g. --records 101:50 for records 101 to 150 (FIRST: "
                             "reads to the end)\n")


REDEFINES_COPYBOOK = """\
       01  PARTY.
           05  KIND            PIC X.
           05  PERSON.
               10  BORN        PIC 9(8).
           05  COMPANY REDEFINES PERSON.
               10  REG-NO      PIC S9(7) COMP-3.
               10  FILLER      PIC X(4).
           05  SCORES          PIC S9(4) COMP OCCURS 3.
"""


def test_layout_lists_items_and_columns(zuldt, write):
    copybook = write("party.cpy", REDEFINES_COPYBOOK)
    result = zuldt("layout", copybook)
    assert result.status == 0, result
    text = result.text
    assert "record PARTY, 15 bytes, 5 columns" in text.splitlines()[0]
    company = next(line for line in text.splitlines() if " COMPANY" in line)
    assert "REDEFINES PERSON, not decoded" in company
    scores = next(line for line in text.splitlines() if " SCORES" in line)
    assert scores.split()[:2] == ["9", "2"]
    assert "zulDT_Bin2ToASCII6" in scores

    chosen = json.loads(zuldt("layout", copybook, "--redefines", "COMPANY", "--json").text)
    assert [c["name"] for c in chosen["columns"]] == [
        "KIND", "REG-NO", "SCORES(1)", "SCORES(2)", "SCORES(3)"]
    reg_no = next(i for i in chosen["items"] if i["name"] == "REG-NO")
    assert (reg_no["offset"], reg_no["length"], reg_no["kind"], reg_no["digits"],
            reg_no["converter"]) == (1, 4, "packed", 7, "zulDT_PackedToASCII")
    assert reg_no["path"] == "PARTY.COMPANY.REG-NO"

    unknown = zuldt("layout", copybook, "--redefines", "NOBODY")
    assert unknown.status == 2
    assert "NOBODY" in unknown.stderr


def test_redefines_choice_decodes_the_alternative(zuldt, write):
    copybook = write("party.cpy", REDEFINES_COPYBOOK)
    record = (h.text("C", 1) + h.packed("-1234567", 7) + b"\x40" * 4 +
              b"".join(h.binary(str(v), 2) for v in (1, -2, 3)))
    result = zuldt("decode", copybook, write("party.dat", record), "--redefines", "COMPANY")
    assert result.status == 0, result
    assert result.text.splitlines()[1] == "C,-1234567,1,-2,3"


def test_installation_brings_the_man_page_and_completion():
    prefix = os.environ.get("ZULDT_TEST_PREFIX")
    if not prefix:
        pytest.skip("this build installs nothing")
    man_page = Path(prefix, "share", "man", "man1", "zuldt.1").read_text()
    assert ".TH ZULDT" in man_page and "decode" in man_page
    completion = Path(prefix, "share", "bash-completion", "completions", "zuldt").read_text()
    assert "complete -o filenames -F _zuldt zuldt" in completion


def test_an_output_that_is_a_pipe_or_a_link_is_written_through(zuldt, tmp_path):
    # Renaming the finished file over a device or a FIFO would replace it
    # (as root, -o /dev/null would leave a plain file there); through a link
    # the file it names is replaced and the link stays.
    import threading
    examples = Path(__file__).resolve().parents[2] / "examples"
    copybook, data = examples / "customers.cpy", examples / "customers.dat"
    expected = (examples / "customers.expected.csv").read_bytes()

    fifo = tmp_path / "pipe"
    os.mkfifo(fifo)
    received = []
    # A daemon, and a writer of our own if the command never opened the
    # FIFO: a reader left waiting must fail this test, not hang the run.
    reader = threading.Thread(target=lambda: received.append(fifo.read_bytes()), daemon=True)
    reader.start()
    result = zuldt("decode", copybook, data, "-o", fifo)
    if reader.is_alive() and fifo.is_fifo():
        try:
            os.close(os.open(fifo, os.O_WRONLY | os.O_NONBLOCK))
        except OSError:
            pass  # the reader is done already
    reader.join(timeout=60)
    assert result.status == 0, result
    assert received == [expected]
    assert fifo.is_fifo()

    target = tmp_path / "real.csv"
    target.write_text("old\n")
    link = tmp_path / "link.csv"
    link.symlink_to(target)
    result = zuldt("decode", copybook, data, "-o", link)
    assert result.status == 0, result
    assert link.is_symlink()
    assert target.read_bytes() == expected
    assert not [p for p in tmp_path.iterdir() if "zuldt-tmp" in p.name]
