# SPDX-License-Identifier: MIT
"""The user's files around write_records: an output that is the layout's
copybook, devices, FIFOs, links, modes, a file size limit, an interrupt,
and frames refused before anything is written."""

import errno
import json
import os
import signal
import stat
import subprocess
import sys
import textwrap
import threading
from pathlib import Path

import pandas
import pytest

import zuldt
from conftest import (CUSTOMER_COLUMNS, CUSTOMER_COPYBOOK, customer, customer_bytes,
                      customer_values)

RUNNING_AS_ROOT = os.geteuid() == 0
COUNT = 50


class Job:
    """write_records of COUNT customers, with the layout read from a
    copybook file in `folder`; the expected bytes are made by hand."""

    def __init__(self, folder):
        self.folder = folder
        self.copybook = folder / "c.cpy"
        self.copybook.write_text(CUSTOMER_COPYBOOK)
        self.layout = zuldt.Layout.from_copybook(self.copybook)
        rows = [customer(number) for number in range(COUNT)]
        self.frame = pandas.DataFrame([customer_values(*fields) for fields in rows],
                                      columns=CUSTOMER_COLUMNS)
        self.expected = b"".join(customer_bytes(*fields) for fields in rows)

    def write(self, output):
        zuldt.write_records(self.layout, self.frame, output)

    def files(self):
        return {p.name: p.read_bytes() for p in self.folder.iterdir() if p.is_file()}

    def temporaries(self):
        return [p.name for p in self.folder.iterdir() if "zuldt-tmp" in p.name]


@pytest.fixture
def job(tmp_path):
    return Job(tmp_path)


def link_to(job, target, name="link"):
    link = job.folder / name
    link.symlink_to(target)
    return link


def hard_link_to(job, target):
    link = job.folder / "hard"
    os.link(target, link)
    return link


def read_only_file(job):
    path = job.folder / "out.dat"
    path.write_bytes(b"keep me")
    path.chmod(0o444)
    return path


# The output given, the OSError expected and its errno, words of its message.
REFUSED = [
    pytest.param(lambda job: job.copybook, OSError, errno.EINVAL, "is the same file as",
                 id="the copybook by name"),
    pytest.param(lambda job: link_to(job, job.copybook), OSError, errno.EINVAL,
                 "is the same file as", id="the copybook through a link"),
    pytest.param(lambda job: link_to(job, link_to(job, job.copybook, "first"), "second"),
                 OSError, errno.EINVAL, "is the same file as",
                 id="the copybook through a link to a link"),
    pytest.param(lambda job: hard_link_to(job, job.copybook), OSError, errno.EINVAL,
                 "is the same file as", id="the copybook through a hard link"),
    pytest.param(lambda job: job.folder, IsADirectoryError, errno.EISDIR, "is a folder",
                 id="a folder"),
    pytest.param(lambda job: job.folder / "none" / "out.dat", FileNotFoundError, errno.ENOENT,
                 "No such file or directory", id="a file in a missing folder"),
    pytest.param(read_only_file, PermissionError, errno.EACCES, "Permission denied",
                 id="a file this user may not write",
                 marks=pytest.mark.skipif(RUNNING_AS_ROOT, reason="root writes any file")),
]


@pytest.mark.parametrize("output_of, kind, number, words", REFUSED)
def test_an_output_that_would_harm_a_file_is_refused_before_anything_is_written(
        job, output_of, kind, number, words):
    output = output_of(job)
    before = job.files()
    with pytest.raises(kind) as raised:
        job.write(output)
    error = raised.value
    assert type(error) is kind
    assert error.errno == number
    assert error.filename == str(output)
    assert words in error.strerror
    assert "\n" not in str(error)
    assert job.files() == before
    assert job.temporaries() == []


def existing_file(job, mode, owner=None):
    path = job.folder / "out.dat"
    path.write_bytes(b"the file before")
    path.chmod(mode)
    if owner is not None:
        os.chown(path, *owner)
    return path


def stays_a_device(job, output):
    assert output.is_char_device()


def keeps_the_link(job, output):
    assert output.is_symlink()
    assert os.readlink(output) == str(job.folder / "target.dat")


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
    return link_to(job, job.folder / "target.dat")


def existing_link_target(job):
    (job.folder / "target.dat").write_bytes(b"the file before")
    return link_to(job, job.folder / "target.dat")


# The output given, the file that must then hold the records (or None), and
# a check of what must stay as it was.
WRITTEN = [
    pytest.param(lambda job: Path("/dev/null"), None, stays_a_device, id="/dev/null"),
    pytest.param(existing_link_target, "target.dat", keeps_the_link, id="a link to a file"),
    pytest.param(new_link_target, "target.dat", keeps_the_link, id="a link to no file yet"),
    pytest.param(lambda job: existing_file(job, 0o600, (1, 1) if RUNNING_AS_ROOT else None),
                 "out.dat", keeps_mode_600, id="a file of mode 600"),
    pytest.param(lambda job: job.folder / "out.dat", "out.dat", gets_the_new_file_mode,
                 id="a new file"),
    pytest.param(lambda job: "-", "-", lambda job, output: None, id="a file named -"),
]


@pytest.mark.parametrize("output_of, holder, check", WRITTEN)
def test_an_output_is_written_where_it_is_asked_for(job, monkeypatch, output_of, holder, check):
    monkeypatch.chdir(job.folder)
    output = output_of(job)
    job.write(output)
    if holder is not None:
        assert (job.folder / holder).read_bytes() == job.expected
    check(job, output)
    assert job.temporaries() == []


def test_a_fifo_is_written_in_place(job):
    fifo = job.folder / "pipe"
    os.mkfifo(fifo)
    received = []
    reader = threading.Thread(target=lambda: received.append(fifo.read_bytes()), daemon=True)
    reader.start()
    try:
        job.write(fifo)
    finally:
        if reader.is_alive():
            # Never opened for writing: let the reader go, and fail below.
            os.close(os.open(fifo, os.O_WRONLY | os.O_NONBLOCK))
        reader.join(timeout=60)
    assert received == [job.expected]
    assert fifo.is_fifo()


def test_a_full_device_raises_no_space_left(job):
    with pytest.raises(OSError) as raised:
        job.write("/dev/full")
    assert raised.value.errno == errno.ENOSPC
    assert str(raised.value) == (
        "[Errno 28] cannot write: No space left on device: '/dev/full'")
    assert Path("/dev/full").is_char_device()


def run_python(script, job, **popen):
    """`script` in a Python of its own, with the package and the job's
    copybook; its standard output is a JSON line, or what it printed."""
    prelude = textwrap.dedent(f"""\
        import json, os, sys, time
        import pandas, zuldt
        sys.path.insert(0, {str(Path(__file__).parent)!r})
        from conftest import CUSTOMER_COLUMNS, customer, customer_values
        layout = zuldt.Layout.from_copybook({str(job.copybook)!r})
        """)
    return subprocess.Popen([sys.executable, "-c", prelude + textwrap.dedent(script)],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **popen)


def test_a_file_past_the_size_limit_raises_and_leaves_the_old_file(job):
    import resource
    output = existing_file(job, 0o644)
    limit = 1000

    def limit_file_size():
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

    # The interpreter ignores SIGXFSZ: the write fails with EFBIG instead.
    run = run_python(f"""
        rows = [customer_values(*customer(n)) for n in range(2000)]
        frame = pandas.DataFrame(rows, columns=CUSTOMER_COLUMNS)
        try:
            zuldt.write_records(layout, frame, {str(output)!r})
        except OSError as error:
            print(json.dumps([error.errno, error.strerror, error.filename]))
        """, job, preexec_fn=limit_file_size)
    stdout, stderr = run.communicate(timeout=120)
    assert run.returncode == 0, stderr
    assert json.loads(stdout) == [errno.EFBIG, "cannot write: File too large", str(output)]
    assert output.read_bytes() == b"the file before"
    assert job.temporaries() == []


def test_an_interrupt_mid_run_leaves_no_temporary_and_no_output(job):
    output = job.folder / "out.dat"
    # A value whose conversion waits: the run has made its temporary file
    # and is converting the frame when the interrupt comes.
    run = run_python(f"""
        class Waiting(int):
            def __int__(self):
                print("converting", flush=True)
                time.sleep(60)
                return 0

        frame = pandas.DataFrame({{"CUST-ID": pandas.Series([Waiting(1)], dtype=object)}})
        zuldt.write_records(layout, frame, {str(output)!r})
        """, job)
    try:
        assert run.stdout.readline() == "converting\n", run.stderr.read()
        assert job.temporaries(), "the run made no temporary file"
        run.send_signal(signal.SIGINT)
        _, stderr = run.communicate(timeout=60)
    finally:
        if run.poll() is None:
            run.kill()
            run.communicate()
    assert run.returncode in (-signal.SIGINT, 1), stderr
    assert "KeyboardInterrupt" in stderr
    assert job.temporaries() == []
    assert not output.exists()


def test_a_frame_with_two_columns_of_one_name_is_refused(job):
    output = existing_file(job, 0o644)
    frame = pandas.concat([job.frame, job.frame[["BALANCE"]]], axis=1)
    with pytest.raises(ValueError, match="two columns named 'BALANCE'"):
        zuldt.write_records(job.layout, frame, output)
    assert output.read_bytes() == b"the file before"
    assert job.temporaries() == []


def test_a_record_too_long_for_a_descriptor_is_refused_and_leaves_no_file(tmp_path):
    layout = zuldt.Layout.from_copybook(
        "       01  R.\n           05  TAG PIC X(4).\n           05  DATA PIC X(65528).\n")
    frame = pandas.DataFrame({"TAG": ["A", "B"]})
    output = tmp_path / "out.rdw"
    with pytest.raises(zuldt.RecordError) as raised:
        zuldt.write_records(layout, frame, output, record_format="rdw")
    assert (raised.value.status, raised.value.record, raised.value.offset) == (
        "BAD_DESCRIPTOR", 1, 0)
    assert "65532 bytes" in str(raised.value)
    assert os.listdir(tmp_path) == []
    # One byte less fits: the descriptor counts itself, FFFF.
    layout = zuldt.Layout.from_copybook(
        "       01  R.\n           05  TAG PIC X(4).\n           05  DATA PIC X(65527).\n")
    zuldt.write_records(layout, frame, output, record_format="rdw")
    data = output.read_bytes()
    assert len(data) == 2 * 65535
    assert data[:4] == b"\xff\xff\x00\x00" and data[65535:65539] == b"\xff\xff\x00\x00"
