# SPDX-License-Identifier: MIT
"""OCCURS DEPENDING ON tables inside fixed and variable tables in frames:
columns of occurrences a counter leaves out are missing values, write_records
writes the same bytes back, a counter out of range is refused by its
occurrence's path, and dask splits fixed files of such records as
read_records reads them. Records are built here with struct."""

import struct

import pandas
import pytest
from pandas.testing import assert_frame_equal

import zuldt

# Each item's part count stands in the item; the notes' count outside.
COPYBOOK = """\
       01  ORDER.
           05  N-ITEMS          PIC S9(4) COMP.
           05  N-NOTES          PIC S9(4) COMP.
           05  ITEMS OCCURS 1 TO 3 TIMES DEPENDING ON N-ITEMS.
               10  N-PARTS      PIC S9(4) COMP.
               10  PARTS OCCURS 0 TO 2 TIMES DEPENDING ON N-PARTS.
                   15  QTY      PIC S9(4) COMP.
               10  NOTE         PIC S9(4) COMP OCCURS 0 TO 2 TIMES
                                DEPENDING ON N-NOTES.
"""
LARGEST = 4 + 3 * (2 + 2 * 2 + 2 * 2)


def record(items, notes):
    """`items`: the quantities of each item's parts; every item holds
    `notes` notes, numbered from 100."""
    data = struct.pack(">hh", len(items), notes)
    for k, parts in enumerate(items):
        data += struct.pack(">h", len(parts)) + b"".join(struct.pack(">h", q) for q in parts)
        data += b"".join(struct.pack(">h", 100 + 10 * k + n) for n in range(notes))
    return data


RECORDS = [([[]], 0), ([[1, 2], [3, 4], [5, 6]], 2), ([[7], [], [-8, 9]], 1)]


@pytest.fixture(scope="module")
def layout():
    return zuldt.Layout.from_copybook(COPYBOOK)


@pytest.mark.parametrize("variable_occurs", [False, True], ids=["full-length", "variable"])
def test_left_out_occurrences_are_missing_and_write_back(layout, tmp_path, variable_occurs):
    records = [record(*r) for r in RECORDS]
    if not variable_occurs:
        records = [r.ljust(LARGEST, b"\x40") for r in records]
    path = tmp_path / "orders.dat"
    path.write_bytes(b"".join(records))
    frame = zuldt.read_records(layout, path, variable_occurs=variable_occurs)
    na = pandas.NA
    assert frame["N-PARTS(2)"].tolist() == [na, 2, 0]
    assert frame["QTY(1)(1)"].tolist() == [na, 1, 7]
    assert frame["QTY(2)(1)"].tolist() == [na, 3, na]
    assert frame["QTY(3)(2)"].tolist() == [na, 6, 9]
    assert frame["NOTE(1)(1)"].tolist() == [na, 100, 100]
    assert frame["NOTE(3)(2)"].tolist() == [na, 121, na]
    assert frame.dtypes["QTY(3)(2)"] == "Int64"
    out = tmp_path / "again.dat"
    zuldt.write_records(layout, frame, out, variable_occurs=variable_occurs)
    assert out.read_bytes() == path.read_bytes()


def test_a_counter_out_of_range_is_refused_by_its_occurrence(layout, tmp_path):
    data = struct.pack(">hhhhh", 2, 0, 1, 5, 3)  # item 2 has 3 parts of 2
    path = tmp_path / "bad.dat"
    path.write_bytes(data.ljust(LARGEST, b"\x40"))
    with pytest.raises(zuldt.RecordError, match=r"ORDER\.ITEMS\(2\)\.N-PARTS.*3 lies outside "
                                                r"0 to 2"):
        zuldt.read_records(layout, path)


@pytest.fixture(scope="module")
def client():
    distributed = pytest.importorskip("distributed")
    with distributed.LocalCluster(n_workers=2, processes=True, threads_per_worker=1,
                                  dashboard_address=None) as cluster:
        with distributed.Client(cluster) as connected:
            yield connected


@pytest.mark.parametrize("variable_occurs", [False, True], ids=["full-length", "variable"])
def test_dask_splits_fixed_files_as_read_records_reads_them(client, layout, tmp_path,
                                                            variable_occurs):
    import zuldt.dask
    records = []
    for i in range(2000):
        items = [[i % 5 + k] * ((i + k) % 3) for k in range(i % 3 + 1)]
        data = record(items, i % 3)
        records.append(data if variable_occurs else data.ljust(LARGEST, b"\x40"))
    path = tmp_path / "orders.dat"
    path.write_bytes(b"".join(records))
    frame = zuldt.dask.read_records(layout, str(path), blocksize=4096,
                                    variable_occurs=variable_occurs)
    whole = zuldt.read_records(layout, path, variable_occurs=variable_occurs)
    assert len(whole) == 2000 and frame.npartitions > 2 and frame.known_divisions
    assert_frame_equal(frame.compute(), whole)
