# SPDX-License-Identifier: MIT
"""Inputs without an end: a copybook from a device or a FIFO, a CSV or JSON
line that never ends, a record length past the cap. Each is refused in one
line with its size, promptly and in little memory."""

import os
import subprocess
import threading

import pytest

import hostdata as h
from conftest import ZULDT, command_environment

COPYBOOK = """\
       01  R.
           05  T      PIC X(4).
           05  N      PIC S9(3) COMP-3.
"""
# More than the copybook's cap, should the command read on without one.
FLOOD = 256 << 20
# Far below what the flood would take if it were held; the sanitizer
# builds' runtimes take some tens of MiB of their own.
SANITIZED = any(name in os.environ for name in ("ASAN_OPTIONS", "TSAN_OPTIONS"))
SMALL_MEMORY_KB = (160 if SANITIZED else 64) << 10


def feed(open_stream, head, repeated):
    """Writes `head`, then `repeated` until FLOOD bytes or the reader stops."""
    stream = open_stream()
    try:
        stream.write(head)
        for _ in range(FLOOD // len(repeated)):
            stream.write(repeated)
    except (BrokenPipeError, OSError):
        pass
    finally:
        try:
            stream.close()
        except OSError:
            pass


def run_fed(arguments, head, repeated, stdin_name=None):
    """Runs zuldt with standard input (or the FIFO `stdin_name`) fed by a
    thread; returns the exit status, standard error and peak memory in KiB."""
    process = subprocess.Popen([ZULDT, *map(str, arguments)], env=command_environment(),
                               stdin=subprocess.PIPE if stdin_name is None else subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    def open_stream():
        return process.stdin if stdin_name is None else open(stdin_name, "wb")

    writer = threading.Thread(target=feed, args=(open_stream, head, repeated), daemon=True)
    writer.start()
    # Should the command read on without end, it is stopped and fails here.
    watchdog = threading.Timer(60, process.kill)
    watchdog.start()
    stderr = process.stderr.read()
    watchdog.cancel()
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    writer.join(timeout=60)
    return process.returncode, stderr.decode("utf-8", "replace"), usage.ru_maxrss


@pytest.mark.parametrize("source", ["/dev/zero", "fifo"])
def test_a_copybook_without_end_is_refused_at_16_mib(tmp_path, source):
    if source == "fifo":
        source = tmp_path / "endless.cpy"
        os.mkfifo(source)
        status, stderr, peak = run_fed(["layout", source], b"", b"      * again\n", source)
    else:
        status, stderr, peak = run_fed(["layout", source], b"", b"x")
    assert status == 2, stderr
    assert stderr.count("\n") == 1 and f"{source}: " in stderr, stderr
    assert "larger than 16 MiB (16777216 bytes)" in stderr
    assert peak < SMALL_MEMORY_KB


@pytest.mark.parametrize("text_format, head, repeated", [
    ("csv", b"T,N\n", b"x"),
    ("csv", b"T,N\n", b","),
    # A quoted cell spanning lines is one record's text, however many lines.
    ("csv", b'T,N\n"', b"x\n"),
    ("csv", b'T,N\n"', b'""'),
    ("jsonl", b'{"T":"', b"x"),
    ("jsonl", b"\xEF\xBB\xBF", b" "),
])
def test_a_line_without_end_is_refused_with_its_line_and_size(write, text_format, head,
                                                              repeated):
    copybook = write("r.cpy", COPYBOOK)
    status, stderr, peak = run_fed(["encode", copybook, "-", "--format", text_format], head,
                                   repeated)
    assert status == 1, stderr
    line = 2 if text_format == "csv" else 1
    assert stderr.count("\n") == 1 and f"standard input:{line}: " in stderr, stderr
    assert " is longer than " in stderr and " bytes" in stderr
    assert peak < SMALL_MEMORY_KB


def test_the_longest_line_a_record_can_take_is_encoded(zuldt, write):
    """Every character in its longest form: CSV doubles quotes, JSON escapes
    each character; numbers as long as encode takes them, a BOM and CRLF."""
    copybook = write("r.cpy", COPYBOOK)
    record = h.text('""""', 4) + h.packed("-12", 3)
    number = "-" + "0" * 4093 + "12"
    csv_text = ('\ufeffT,"N"\r\n"' + '""' * 4 + '","' + number + '"\r\n').encode("utf-8")
    assert zuldt("encode", copybook, write("r.csv", csv_text)).stdout == record

    def escaped(text):
        return "".join(f"\\u{ord(c):04x}" for c in text)

    json_text = ("\ufeff{ " + f'"{escaped("T")}" : "{escaped(chr(34) * 4)}" , '
                 f'"{escaped("N")}" : "{escaped(number)}"' + " }\r\n").encode("utf-8")
    encoded = zuldt("encode", copybook, write("r.jsonl", json_text), "--format", "jsonl")
    assert encoded.stdout == record, encoded


@pytest.mark.parametrize("subcommand, given", [("decode", b""), ("encode", b"T,N\n")])
@pytest.mark.parametrize("length, status", [
    ("4294967295", 2), ("1073741825", 2), ("0", 2), ("1073741824", 0)])
def test_record_length_is_at_most_1_gib(zuldt, write, subcommand, given, length, status):
    copybook = write("r.cpy", COPYBOOK)
    result = zuldt(subcommand, copybook, write("empty", given), "--record-length", length)
    assert result.status == status, result
    if status:
        assert result.stderr.count("\n") == 1 and "1073741824" in result.stderr, result
