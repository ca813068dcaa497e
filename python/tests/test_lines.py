# SPDX-License-Identifier: MIT
"""record_format="lines" and variable_occurs through the package: frames
read from hand-built files, written back, and Dask partitions cut where a
line begins compared frame for frame with read_records."""

import pandas
import pytest
from pandas.testing import assert_frame_equal

import zuldt

COPYBOOK = """\
       01  REC.
           05  NAME      PIC X(5).
           05  AMOUNT    PIC 9(3).
           05  NOTE      PIC X(4).
"""
LINES = {"record_format": "lines", "codepage": "ascii"}


@pytest.fixture(scope="module")
def layout():
    return zuldt.Layout.from_copybook(COPYBOOK)


def test_lines_read_as_records(layout, tmp_path):
    path = tmp_path / "r.txt"
    # LF, CRLF, a short note, a number cut short, an empty line, a line too
    # long, and a last line without LF.
    path.write_bytes(b"ALICE123WXYZ\nBOB  456AB\r\nCAROL7\n\nDAVE 789ABCDE\nEVE  001Z")
    frame, refusals = zuldt.read_records(layout, path, errors="collect", **LINES)
    assert frame["NAME"].tolist() == ["ALICE", "BOB", None, None, None, "EVE"]
    assert frame["AMOUNT"].tolist() == [123, 456, pandas.NA, pandas.NA, pandas.NA, 1]
    assert frame["NOTE"].tolist() == ["WXYZ", "AB", None, None, None, "Z"]
    assert list(refusals[["record", "field", "offset", "status"]].itertuples(index=False,
                                                                           name=None)) == [
        (3, "AMOUNT", 30, "SHORT_RECORD"), (4, "AMOUNT", 37, "SHORT_RECORD"),
        (5, None, 45, "LONG_RECORD")]
    with pytest.raises(zuldt.FieldError, match="record 3, field REC.AMOUNT, byte 30"):
        zuldt.read_records(layout, path, **LINES)


def test_lines_write_back_byte_identical(layout, tmp_path):
    path = tmp_path / "r.txt"
    data = b"ALICE123WXYZ\nBOB  456    \n  X  000  Y \n"
    path.write_bytes(data)
    frame = zuldt.read_records(layout, path, keep_blanks=True, **LINES)
    out = tmp_path / "again.txt"
    zuldt.write_records(layout, frame, out, **LINES)
    assert out.read_bytes() == data


@pytest.mark.parametrize("options, error, words", [
    ({"record_format": "lines"}, ValueError, "'lines' is for ASCII files"),
    ({"variable_occurs": "yes"}, TypeError, "variable_occurs is True or False"),
])
def test_options_refused(layout, tmp_path, options, error, words):
    path = tmp_path / "r.txt"
    path.write_bytes(b"ALICE123WXYZ\n")
    with pytest.raises(error, match=words):
        zuldt.read_records(layout, path, **options)
    with pytest.raises(error, match=words):
        zuldt.write_records(layout, pandas.DataFrame({"NAME": ["A"]}), tmp_path / "o", **options)


@pytest.fixture(scope="module")
def client():
    distributed = pytest.importorskip("distributed")
    with distributed.LocalCluster(n_workers=2, processes=True, threads_per_worker=1,
                                  dashboard_address=None) as cluster:
        with distributed.Client(cluster) as connected:
            yield connected


def lines_file(path, ending):
    """Lines of every kind, some longer than the record and than a partition."""
    rows = []
    for i in range(400):
        kind = (i + 1) % 7  # the last line is not empty: without LF it is a record
        if kind == 0:
            rows.append(b"")
        elif kind == 1:
            rows.append(b"LONG " + b"9" * (3 + i % 50))
        elif kind == 2:
            rows.append(b"SHORT")
        else:
            rows.append(b"N%04d%03d" % (i, i % 1000) + b"XY"[: i % 3])
    path.write_bytes(b"\n".join(row + (b"\r" if ending == "crlf" and i % 2 else b"")
                                for i, row in enumerate(rows)) +
                     (b"\n" if ending != "no-final-lf" else b""))
    return path


@pytest.mark.parametrize("ending", ["lf", "crlf", "no-final-lf"])
@pytest.mark.parametrize("blocksize", [7, 100, 1 << 20])
def test_dask_lines_partitions_match_read_records(client, layout, tmp_path, ending, blocksize):
    import zuldt.dask
    path = lines_file(tmp_path / "r.txt", ending)
    frame = zuldt.dask.read_records(layout, str(path), blocksize=blocksize, errors="null",
                                    **LINES)
    whole = zuldt.read_records(layout, path, errors="null", **LINES)
    assert len(whole) == 400
    if blocksize == 7:
        assert frame.npartitions > 100
    assert_frame_equal(frame.compute(), whole)


ODO_COPYBOOK = """\
       01  ORDER.
           05  ITEM-COUNT       PIC S9(4) COMP.
           05  ITEM OCCURS 0 TO 3 TIMES DEPENDING ON ITEM-COUNT.
               10  QUANTITY     PIC S9(4) COMP.
"""


@pytest.mark.parametrize("variable_occurs", [False, True], ids=["full-length", "variable"])
def test_dask_fixed_occurs_depending_on_matches_read_records(client, tmp_path, variable_occurs):
    import zuldt.dask
    layout = zuldt.Layout.from_copybook(ODO_COPYBOOK)
    records = []
    for i in range(3000):
        count = i % 4
        record = count.to_bytes(2, "big") + b"".join(
            (i + k).to_bytes(2, "big") for k in range(count))
        records.append(record if variable_occurs else record.ljust(8, b"\x40"))
    path = tmp_path / "orders.dat"
    path.write_bytes(b"".join(records))
    frame = zuldt.dask.read_records(layout, str(path), blocksize=4096,
                                    variable_occurs=variable_occurs)
    whole = zuldt.read_records(layout, path, variable_occurs=variable_occurs)
    assert len(whole) == 3000 and frame.npartitions > 2
    assert frame.known_divisions
    assert_frame_equal(frame.compute(), whole)
