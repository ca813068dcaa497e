# SPDX-License-Identifier: MIT
"""gzip and bzip2 compressed record files, compressed here by Python's own
gzip and bz2 modules from records built by hand: decoded as their plain
form is, in every framing and slice, and a damaged stream named by its
compressed byte."""

import bz2
import gzip
import json
import os
import subprocess
import zlib

import pytest

from conftest import ZULDT, command_environment
from hostdata import (ALL_KINDS_COPYBOOK, ALL_KINDS_ROWS, ODO_COPYBOOK, all_kinds_record,
                      odo_record, rdw)

# Enough records for several batches and every thread.
FIXED = b"".join(all_kinds_record(ALL_KINDS_ROWS[i % len(ALL_KINDS_ROWS)]) for i in range(3000))
VARIABLE = rdw([odo_record(i, [("A%02d" % j, j - 7) for j in range(i % 4)], "Z" + str(i % 10))
                for i in range(1500)])

# Lines of a PC file with accents: NAME X(6), AMOUNT S9(3)V99 in ASCII zoned
# form ("u" is a negative 5), some ended by CRLF.
LINES_COPYBOOK = "       01  R.\n           05  NAME PIC X(6).\n           05  AMOUNT PIC S9(3)V99.\n"
LINES = b"".join((b"Z\xfcrich", b"caf\xe9  ", b"na\xefve ")[i % 3] + b"%04du" % (i % 9999) +
                 (b"\r\n" if i % 5 == 0 else b"\n") for i in range(4000))

# A header, each record between a prefix and a suffix, a trailer.
FRAMED = (b"HEAD" + b"".join(b"<" + FIXED[i:i + 71] + b">>" for i in range(0, len(FIXED), 71)) +
          b"TRAIL")
AROUND = ["--skip-header", "4", "--skip-trailer", "5", "--record-prefix", "1",
          "--record-suffix", "2"]


def blocks(records, per_block):
    """Variable blocked: a block descriptor before each `per_block` RDW records."""
    out = b""
    for i in range(0, len(records), per_block):
        body = rdw(records[i:i + per_block])
        out += (len(body) + 4).to_bytes(2, "big") + b"\0\0" + body
    return out


VB = blocks([odo_record(i, [("B%02d" % j, j) for j in range(i % 3)], "Y" + str(i % 10))
             for i in range(1500)], 7)

COMPRESSORS = {
    "gzip": lambda data: gzip.compress(data, mtime=0),
    "bzip2": bz2.compress,
}


def compressed(kind, data, pieces=1):
    """`data` in `pieces` members or streams back to back, cut mid-record."""
    cuts = [len(data) * i // pieces + (7 if 0 < i < pieces else 0) for i in range(pieces + 1)]
    return b"".join(COMPRESSORS[kind](data[a:b]) for a, b in zip(cuts, cuts[1:]))


@pytest.fixture
def fixed_copybook(write):
    return write("kinds.cpy", ALL_KINDS_COPYBOOK)


COPYBOOKS = {"fixed": ALL_KINDS_COPYBOOK, "rdw": ODO_COPYBOOK, "vb": ODO_COPYBOOK,
             "lines": LINES_COPYBOOK}


CASES = [
    pytest.param("fixed", FIXED, [], id="fixed"),
    pytest.param("fixed", FIXED, ["--threads", "4"], id="fixed-threads"),
    pytest.param("fixed", FIXED, ["--records", "1234:700", "--threads", "3"], id="fixed-slice"),
    pytest.param("rdw", VARIABLE, ["--record-format", "rdw"], id="rdw"),
    pytest.param("rdw", VARIABLE, ["--record-format", "rdw", "--records", "999:", "--threads",
                                   "4"], id="rdw-slice-threads"),
    pytest.param("fixed", FRAMED, AROUND + ["--records", "2000:", "--threads", "2"],
                 id="fixed-header-trailer"),
    pytest.param("vb", VB, ["--record-format", "vb", "--records", "700:", "--threads", "2"],
                 id="vb-slice"),
    pytest.param("lines", LINES, ["--record-format", "lines", "--codepage", "latin1",
                                  "--records", "17:", "--threads", "2"], id="lines-latin1"),
]


@pytest.mark.parametrize("kind", COMPRESSORS)
@pytest.mark.parametrize("pieces", [1, 3])
@pytest.mark.parametrize("framing, data, options", CASES)
def test_a_compressed_file_decodes_as_its_plain_form(zuldt, write, kind, pieces, framing, data,
                                                      options):
    copybook = write("r.cpy", COPYBOOKS[framing])
    plain = zuldt("decode", copybook, write("plain.dat", data), *options)
    assert (plain.status, plain.stderr) == (0, ""), plain
    packed = compressed(kind, data, pieces)
    assert packed[:2] in (b"\x1f\x8b", b"BZ") and len(packed) < len(data)
    from_file = zuldt("decode", copybook, write("data.z", packed), *options)
    assert (from_file.status, from_file.stderr) == (0, ""), from_file
    assert from_file.stdout == plain.stdout
    # Standard input, a pipe that cannot seek, too.
    from_pipe = zuldt("decode", copybook, "-", *options, stdin=packed)
    assert from_pipe.status == 0, from_pipe
    assert from_pipe.stdout == plain.stdout


@pytest.mark.parametrize("kind", COMPRESSORS)
def test_inspect_reads_a_record_of_the_decompressed_data(zuldt, write, fixed_copybook, kind):
    plain = zuldt("inspect", fixed_copybook, write("plain.dat", FIXED), "--record", "2999")
    path = write("data.z", compressed(kind, FIXED))
    shown = zuldt("inspect", fixed_copybook, path, "--record", "2999")
    assert shown.status == 0, shown
    first, rest = shown.text.split("\n", 1)
    assert first == f"{path}: record 2999, 71 bytes at byte {2998 * 71} of the {kind}-decompressed data"
    assert rest == plain.text.split("\n", 1)[1]


def flipped(data, at):
    damaged = bytearray(data)
    damaged[at] ^= 0x55
    return bytes(damaged)


GZIP = compressed("gzip", FIXED)
BZIP2 = compressed("bzip2", FIXED)
# How each damage shows: the compressed byte named, or the least it may be
# (a changed byte is found where the decompressor meets it, at the latest at
# the stream's check, or it reads as a stream that ends early).
ENDS = ("ends at compressed byte",)
CORRUPT = ("is corrupt at compressed byte",)
EITHER = ENDS + CORRUPT
DAMAGES = [
    ("gzip cut before its trailer", GZIP[:-8], ENDS, len(GZIP) - 8),
    ("gzip cut in its data", GZIP[:len(GZIP) // 2], ENDS, len(GZIP) // 2),
    ("gzip cut in its header", GZIP[:6], ENDS, 6),
    ("gzip damaged", flipped(GZIP, len(GZIP) // 3), EITHER, -(len(GZIP) // 3)),
    ("gzip check wrong", flipped(GZIP, len(GZIP) - 6), CORRUPT, -(len(GZIP) - 8)),
    ("gzip and junk", GZIP + b"JUNK", CORRUPT, len(GZIP)),
    ("bzip2 cut", BZIP2[:len(BZIP2) // 2], ENDS, len(BZIP2) // 2),
    ("bzip2 damaged", flipped(BZIP2, len(BZIP2) // 2), EITHER, -(len(BZIP2) // 2)),
    ("bzip2 and junk", BZIP2 + b"JUNK", CORRUPT, len(BZIP2)),
]


@pytest.mark.parametrize("name, data, words, where", DAMAGES, ids=[d[0] for d in DAMAGES])
def test_a_damaged_stream_is_named_by_its_compressed_byte_and_no_output_kept(
        zuldt, write, tmp_path, fixed_copybook, name, data, words, where):
    path = write("data.z", data)
    out = tmp_path / "out.csv"
    result = zuldt("decode", fixed_copybook, path, "-o", out)
    assert result.status == 1, result
    assert not out.exists()
    faults = [line for line in result.stderr.splitlines() if "BAD_COMPRESSED_DATA" in line]
    assert len(faults) == 1, result.stderr
    fault = faults[0]
    assert fault.startswith(f"zuldt: {path}: record "), fault
    said = [w for w in words if f"BAD_COMPRESSED_DATA: the {name.split()[0]} data {w} " in fault]
    assert len(said) == 1, fault
    assert fault.endswith(f"; {out} is not written"), fault
    offset = int(fault.split(said[0] + " ")[1].split(":")[0].split()[0])
    if where >= 0:
        # The bytes before the fault are sound: the fault is the one line.
        assert offset == where, fault
        assert result.stderr.splitlines() == [fault]
    else:
        # What a damaged stream gave before its check is decoded first, and
        # may be refused.
        assert -where <= offset <= len(data), fault


def test_the_record_the_fault_cuts_is_named_in_the_decompressed_data(zuldt, write,
                                                                     fixed_copybook):
    # 10.5 records of data, then the stream ends early.
    cut = gzip.compress(FIXED[:71 * 10 + 35], mtime=0)[:-8]
    result = zuldt("decode", fixed_copybook, write("data.gz", cut), "--max-errors", "1")
    assert result.status == 1
    assert "record 11, byte 710: BAD_COMPRESSED_DATA" in result.stderr, result.stderr
    assert "--max-errors 1 reached: a framing fault" in result.stderr


def test_the_errors_file_lists_the_damage(zuldt, write, tmp_path, fixed_copybook):
    errors = tmp_path / "errors.jsonl"
    cut = BZIP2[:len(BZIP2) // 2]
    result = zuldt("decode", fixed_copybook, write("data.bz2", cut), "--errors", errors)
    assert result.status == 1
    assert result.stderr.splitlines()[-1].endswith(f"it is in {errors}"), result.stderr
    [row] = [json.loads(line) for line in errors.read_text().splitlines()]
    assert (row["record"], row["field"], row["status"]) == (1, None, "BAD_COMPRESSED_DATA")
    assert f"ends at compressed byte {len(cut)} inside a stream" in row["message"]


def test_a_decompression_bomb_costs_time_not_memory(write, tmp_path):
    # 512 MiB of blanks in about half a MiB, decoded as 64 KiB text records.
    copybook = write("blank.cpy", "       01  R.\n           05  T  PIC X(65536).\n")
    bomb = tmp_path / "bomb.gz"
    block = b"\x40" * (1 << 20)
    packer = zlib.compressobj(9, zlib.DEFLATED, 16 + 15)
    with open(bomb, "wb") as out:
        for _ in range(512):
            out.write(packer.compress(block))
        out.write(packer.flush())
    assert bomb.stat().st_size < 1 << 20
    process = subprocess.Popen([ZULDT, "decode", copybook, bomb, "--threads", "2"],
                               env=command_environment(), stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    output = 0
    while chunk := process.stdout.read(1 << 16):
        output += len(chunk)
    stderr = process.stderr.read()
    _, status, usage = os.wait4(process.pid, 0)
    assert os.waitstatus_to_exitcode(status) == 0, stderr
    assert output == len("T\n") + 8192 * len("\n")
    # The decoder's 64 MiB budget and the decompressor's state, not the data's size.
    assert usage.ru_maxrss < 160 * 1024, usage.ru_maxrss
