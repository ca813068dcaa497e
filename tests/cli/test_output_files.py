# SPDX-License-Identifier: MIT
"""The user's files around a run of decode and encode: an output that is an
input, devices, FIFOs, links, modes, a file size limit, signals, a full
standard output."""

import errno
import os
import resource
import shutil
import signal
import stat
import subprocess
import threading
import time
from pathlib import Path

import pytest

from conftest import ZULDT, command_environment

EXAMPLES = Path(__file__).resolve().parents[2] / "examples"
RUNNING_AS_ROOT = os.geteuid() == 0


class Job:
    """One run of decode or encode, on copies of the example files in
    `folder`: the host file and its CSV, made by the example's generator."""

    def __init__(self, command, folder):
        self.command = command
        self.folder = folder
        self.copybook = Path(shutil.copy(EXAMPLES / "customers.cpy", folder / "c.cpy"))
        host = EXAMPLES / "customers.dat"
        text = EXAMPLES / "customers.expected.csv"
        source, result = (host, text) if command == "decode" else (text, host)
        self.input = Path(shutil.copy(source, folder / ("in" + source.suffix)))
        self.expected = result.read_bytes()

    def arguments(self, output, data=None):
        return [self.command, self.copybook, data or self.input, "-o", output]

    def snapshot(self):
        return {path: path.read_bytes() for path in (self.copybook, self.input)}

    def temporaries(self):
        return [p.name for p in self.folder.iterdir() if "zuldt-tmp" in p.name]


@pytest.fixture(params=["decode", "encode"])
def job(request, tmp_path):
    return Job(request.param, tmp_path)


def one_line(result):
    lines = result.stderr.splitlines()
    assert len(lines) == 1, result
    return lines[0]


def link_to(job, target, name="link"):
    link = job.folder / name
    link.symlink_to(target)
    return link


def hard_link_to(job, target):
    link = job.folder / "hard"
    os.link(target, link)
    return link


def read_only_file(job):
    path = job.folder / "out.txt"
    path.write_bytes(b"keep me")
    path.chmod(0o444)
    return path


# The output given, and words of the one line. Standard output appended to
# the input is given as ("-", the file standard output is opened on).
REFUSED = [
    pytest.param(lambda job: job.input, "is the same file as", id="the input by name"),
    pytest.param(lambda job: link_to(job, job.input), "is the same file as",
                 id="the input through a link"),
    pytest.param(lambda job: link_to(job, link_to(job, job.input, "first"), "second"),
                 "is the same file as", id="the input through a link to a link"),
    pytest.param(lambda job: hard_link_to(job, job.input), "is the same file as",
                 id="the input through a hard link"),
    pytest.param(lambda job: ("-", job.input), "standard output: is the same file as",
                 id="standard output appended to the input"),
    pytest.param(lambda job: job.copybook, "is the same file as", id="the copybook"),
    pytest.param(lambda job: job.folder, "is a folder", id="a folder"),
    pytest.param(lambda job: job.folder / "none" / "out.txt", "No such file or directory",
                 id="a file in a missing folder"),
    pytest.param(read_only_file, "Permission denied", id="a file this user may not write",
                 marks=pytest.mark.skipif(RUNNING_AS_ROOT, reason="root writes any file")),
]


@pytest.mark.parametrize("output_of, words", REFUSED)
def test_an_output_that_would_harm_a_file_is_refused_before_anything_is_written(
        zuldt, job, output_of, words):
    output = output_of(job)
    standard_output = None
    if isinstance(output, tuple):
        output, standard_output = output
    before = job.snapshot()
    others = {p.name: p.read_bytes() for p in job.folder.iterdir() if p.is_file()}
    if standard_output is not None:
        with open(standard_output, "ab") as appended:
            result = zuldt(*job.arguments(output), stdout=appended)
    else:
        result = zuldt(*job.arguments(output))
    assert result.status == 2, result
    line = one_line(result)
    assert words in line
    assert line.startswith(f"zuldt: {'standard output' if output == '-' else output}: ")
    assert job.snapshot() == before
    assert {p.name: p.read_bytes() for p in job.folder.iterdir() if p.is_file()} == others
    assert job.temporaries() == []


def existing_file(job, mode, owner=None):
    path = job.folder / "out.txt"
    path.write_bytes(b"the file before")
    path.chmod(mode)
    if owner is not None:
        os.chown(path, *owner)
    return path


def stays_a_device(job, output):
    assert output.is_char_device()


def keeps_the_link(job, output):
    assert output.is_symlink()
    assert os.readlink(output) == str(job.folder / "target.txt")


def keeps_mode_600(job, output):
    status = output.stat()
    assert stat.S_IMODE(status.st_mode) == 0o600
    # Root made it another user's: the new file is theirs too.
    assert (status.st_uid, status.st_gid) == ((1, 1) if RUNNING_AS_ROOT else
                                              (os.getuid(), os.getgid()))


def gets_the_new_file_mode(job, output):
    mask = os.umask(0)
    os.umask(mask)
    assert stat.S_IMODE(output.stat().st_mode) == 0o666 & ~mask


def new_link_target(job):
    return link_to(job, job.folder / "target.txt")


def existing_link_target(job):
    (job.folder / "target.txt").write_bytes(b"the file before")
    return link_to(job, job.folder / "target.txt")


# The output given, the file that must then hold the output (or None), and
# a check of what must stay as it was.
WRITTEN = [
    pytest.param(lambda job: Path("/dev/null"), None, stays_a_device, id="/dev/null"),
    pytest.param(existing_link_target, "target.txt", keeps_the_link, id="a link to a file"),
    pytest.param(new_link_target, "target.txt", keeps_the_link, id="a link to no file yet"),
    pytest.param(lambda job: existing_file(job, 0o600, (1, 1) if RUNNING_AS_ROOT else None),
                 "out.txt", keeps_mode_600, id="a file of mode 600"),
    pytest.param(lambda job: job.folder / "out.txt", "out.txt", gets_the_new_file_mode,
                 id="a new file"),
]


@pytest.mark.parametrize("output_of, holder, check", WRITTEN)
def test_an_output_is_written_where_it_is_asked_for(zuldt, job, output_of, holder, check):
    output = output_of(job)
    result = zuldt(*job.arguments(output))
    assert result.status == 0, result
    if holder is not None:
        assert (job.folder / holder).read_bytes() == job.expected
    check(job, output)
    assert job.temporaries() == []


def test_a_fifo_is_written_in_place(zuldt, job):
    fifo = job.folder / "pipe"
    os.mkfifo(fifo)
    received = []
    reader = threading.Thread(target=lambda: received.append(fifo.read_bytes()), daemon=True)
    reader.start()
    result = zuldt(*job.arguments(fifo))
    if reader.is_alive():
        # The command never opened it: let the reader go, and fail below.
        # ENXIO: no reader holds it open, so the reader has read it all and
        # is only about to end.
        try:
            os.close(os.open(fifo, os.O_WRONLY | os.O_NONBLOCK))
        except OSError as error:
            if error.errno != errno.ENXIO:
                raise
    reader.join(timeout=60)
    assert result.status == 0, result
    assert received == [job.expected]
    assert fifo.is_fifo()


def test_a_full_device_is_one_line_and_exit_2(zuldt, job):
    result = zuldt(*job.arguments("/dev/full"))
    assert result.status == 2, result
    assert one_line(result) == "zuldt: /dev/full: cannot write: No space left on device"
    assert Path("/dev/full").is_char_device()


def test_a_file_past_the_size_limit_is_reported_and_leaves_the_old_file(zuldt, job):
    output = existing_file(job, 0o644)
    limit = len(job.expected) // 2

    def limit_file_size():
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

    result = zuldt(*job.arguments(output), preexec_fn=limit_file_size)
    assert result.status == 2, result
    assert one_line(result) == f"zuldt: {output}: cannot write: File too large"
    assert output.read_bytes() == b"the file before"
    assert job.temporaries() == []


@pytest.mark.parametrize("signal_number", [signal.SIGINT, signal.SIGTERM, signal.SIGHUP],
                         ids=["SIGINT", "SIGTERM", "SIGHUP"])
def test_a_signal_mid_run_leaves_no_temporary_and_no_output(zuldt, job, signal_number):
    # The input is a FIFO this test holds open without writing: the run has
    # made its temporary file and waits for data when the signal comes.
    fifo = job.folder / "in.fifo"
    os.mkfifo(fifo)
    output = job.folder / "out.txt"
    run = subprocess.Popen([ZULDT, *map(str, job.arguments(output, data=fifo))],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                           env=command_environment())
    writer = os.open(fifo, os.O_WRONLY)
    try:
        deadline = time.monotonic() + 30
        while not job.temporaries() and time.monotonic() < deadline and run.poll() is None:
            time.sleep(0.01)
        assert job.temporaries(), "the run made no temporary file"
        run.send_signal(signal_number)
        status = run.wait(timeout=30)
    finally:
        os.close(writer)
        if run.poll() is None:
            run.kill()
            run.wait()
        run.stderr.close()
    assert status == -signal_number
    assert job.temporaries() == []
    assert not output.exists()


@pytest.mark.parametrize("arguments", [["--help"], ["--version"], ["decode", "--help"]],
                         ids=["help", "version", "decode help"])
@pytest.mark.parametrize("stream", ["full", "closed"])
def test_text_that_cannot_reach_standard_output_is_an_error(zuldt, arguments, stream):
    if stream == "full":
        with open("/dev/full", "wb") as full:
            result = zuldt(*arguments, stdout=full)
        reason = "No space left on device"
    else:
        result = zuldt(*arguments, stdout=None, preexec_fn=lambda: os.close(1))
        reason = "Bad file descriptor"
    assert result.status == 2, result
    assert one_line(result) == f"zuldt: cannot write to standard output: {reason}"
