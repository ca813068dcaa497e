# SPDX-License-Identifier: MIT
"""The zuldt command as a user runs it: the installed binary (or the build
tree's, in builds that install nothing) on files in a temporary folder."""

import os
import subprocess
import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).parent))

ZULDT = os.environ.get("ZULDT")
LOCPATH = os.environ.get("ZULDT_TEST_LOCPATH", "")


class Result:
    def __init__(self, completed):
        self.status = completed.returncode
        self.stdout = completed.stdout
        self.stderr = completed.stderr.decode("utf-8", "replace")

    @property
    def text(self):
        return self.stdout.decode("utf-8")

    def __repr__(self):
        return f"<exit {self.status}; stderr: {self.stderr!r}>"


def command_environment(locale="C", env=None):
    """The environment the command runs in: the locale, and little else."""
    environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": locale,
                   "LOCPATH": LOCPATH}
    # The sanitizer builds run these tests too: their options (suppressions
    # among them) must reach the binary, and the list of suppressions used
    # must stay off the standard error the tests read.
    for name in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"):
        if name in os.environ:
            environment[name] = os.environ[name]
    if "LSAN_OPTIONS" in environment:
        environment["LSAN_OPTIONS"] += ":print_suppressions=0"
    environment.update(env or {})
    return environment


def run_zuldt(*arguments, stdin=b"", locale="C", cwd=None, env=None, stdout=subprocess.PIPE,
              preexec_fn=None):
    """`stdout`: where the command's standard output goes (a file object, say);
    `preexec_fn`: run in the child first (resource limits, closed streams)."""
    environment = command_environment(locale, env)
    completed = subprocess.run([ZULDT, *map(str, arguments)], input=stdin, stdout=stdout,
                               stderr=subprocess.PIPE, env=environment, cwd=cwd, timeout=120,
                               preexec_fn=preexec_fn)
    return Result(completed)


@pytest.fixture
def zuldt():
    if not ZULDT:
        pytest.fail("ZULDT names no zuldt binary: run these tests through ctest")
    return run_zuldt


@pytest.fixture
def write(tmp_path):
    """write(name, bytes or text) -> path in the test's folder."""

    def write_file(name, content):
        path = tmp_path / name
        if isinstance(content, str):
            content = content.encode("utf-8")
        path.write_bytes(content)
        return path

    return write_file


def leftovers(folder):
    """Files a failed run may have left: the output or its temporary."""
    return sorted(p.name for p in Path(folder).iterdir() if "out" in p.name)
