# SPDX-License-Identifier: MIT
"""Dask frames read on a local cluster of two worker processes, compared
with read_records of the same files."""

import gzip

import pandas
import pytest
from pandas.testing import assert_frame_equal

import zuldt
import zuldt.dask
from conftest import CUSTOMER_LENGTH, customer_bytes, customer, write_customers

COUNT = 60000  # 2.5 MB: about ten partitions of 256 KiB


@pytest.fixture(scope="module")
def client():
    distributed = pytest.importorskip("distributed")
    with distributed.LocalCluster(n_workers=2, processes=True, threads_per_worker=1,
                                  dashboard_address=None) as cluster:
        with distributed.Client(cluster) as connected:
            yield connected


@pytest.fixture(scope="module")
def data_folder(tmp_path_factory):
    folder = tmp_path_factory.mktemp("dask")
    write_customers(folder / "a.dat", COUNT)
    write_customers(folder / "a.rdw", COUNT, rdw=True)
    write_customers(folder / "a-little.rdw", COUNT, rdw=True, little=True)
    write_customers(folder / "b.dat", 1000, start=COUNT)
    return folder


@pytest.mark.parametrize("record_format, name, form", [
    ("fixed", "a.dat", {}), ("rdw", "a.rdw", {}),
    # The first pass over the descriptors reads them in the form given.
    ("rdw", "a-little.rdw", {"rdw_endian": "little"})])
def test_partitions_match_read_records(client, customer_layout, data_folder, record_format,
                                       name, form):
    path = data_folder / name
    frame = zuldt.dask.read_records(customer_layout, str(path), blocksize="256KiB",
                                    record_format=record_format, **form)
    assert frame.npartitions >= 8 and frame.known_divisions
    whole = zuldt.read_records(customer_layout, path, record_format=record_format, **form)
    assert len(whole) == COUNT
    assert_frame_equal(frame.compute(), whole)
    # Each partition begins where a record begins: partition 3 is the
    # records its divisions name.
    start, end = frame.divisions[3], frame.divisions[4]
    assert_frame_equal(frame.get_partition(3).compute(), whole.loc[start:end - 1])
    assert dict(frame.dtypes) == dict(whole.dtypes)


def test_a_compressed_file_is_one_partition(client, customer_layout, data_folder, tmp_path):
    path = tmp_path / "a.dat.gz"
    path.write_bytes(gzip.compress((data_folder / "a.dat").read_bytes(), mtime=0))
    frame = zuldt.dask.read_records(customer_layout, str(path), blocksize="256KiB")
    assert frame.npartitions == 1
    assert_frame_equal(frame.compute(), zuldt.read_records(customer_layout, data_folder / "a.dat"))


def test_a_glob_reads_every_file_in_order(client, customer_layout, data_folder):
    frame = zuldt.dask.read_records(customer_layout, str(data_folder / "*.dat"),
                                    blocksize="1MiB", columns=["CUST-ID", "BALANCE"],
                                    decimals="float")
    expected = pandas.concat([
        zuldt.read_records(customer_layout, data_folder / file, columns=["CUST-ID", "BALANCE"],
                           decimals="float") for file in ("a.dat", "b.dat")])
    assert_frame_equal(frame.compute(), expected)


def test_a_refusal_on_a_worker_reaches_the_client_whole(client, customer_layout, tmp_path):
    records = [bytearray(customer_bytes(*customer(number))) for number in range(20000)]
    records[15000][15] = 0x0A
    path = tmp_path / "bad.dat"
    path.write_bytes(b"".join(records))
    frame = zuldt.dask.read_records(customer_layout, str(path), blocksize="64KiB")
    with pytest.raises(zuldt.FieldError) as refused:
        frame.compute()
    error = refused.value
    assert (error.record, error.field, error.offset, error.status) == (
        15001, "BALANCE", 15000 * CUSTOMER_LENGTH + 14, "POSITION")
    nulled = zuldt.dask.read_records(customer_layout, str(path), blocksize="64KiB",
                                     errors="null").compute()
    assert nulled["BALANCE"].isna().sum() == 1 and pandas.isna(nulled["BALANCE"][15000])


def test_errors_file_is_refused_for_dask_frames(customer_layout, data_folder, tmp_path):
    with pytest.raises(ValueError, match="errors_file is not taken"):
        zuldt.dask.read_records(customer_layout, str(data_folder / "a.dat"),
                                errors_file=tmp_path / "refusals.csv")
    assert not (tmp_path / "refusals.csv").exists()


def _framed_files(folder):
    """The COUNT customers in each framing Dask cuts: (name, keywords)."""
    records = [customer_bytes(*customer(number)) for number in range(COUNT)]
    descriptor = (CUSTOMER_LENGTH + 4).to_bytes(2, "big") + b"\0\0"
    # VB: blocks of up to 100 records, some shorter, so that cuts fall inside blocks.
    vb = bytearray()
    first = 0
    while first < COUNT:
        count = 100 if first % 700 else 37
        body = b"".join(descriptor + r for r in records[first:first + count])
        vb += (len(body) + 4).to_bytes(2, "big") + b"\0\0" + body
        first += count
    (folder / "a.vb").write_bytes(bytes(vb))
    (folder / "a.framed").write_bytes(
        b"HEADER" + b"".join(b"<" + r + b">>" for r in records) + b"TRAILER")
    return [("a.vb", {"record_format": "vb"}),
            ("a.framed", {"skip_header": 6, "skip_trailer": 7, "record_prefix": 1,
                          "record_suffix": 2})]


def test_framed_partitions_match_read_records(client, customer_layout, tmp_path):
    for name, options in _framed_files(tmp_path):
        path = tmp_path / name
        frame = zuldt.dask.read_records(customer_layout, str(path), blocksize="256KiB",
                                        **options)
        assert frame.npartitions >= 8 and frame.known_divisions, name
        whole = zuldt.read_records(customer_layout, path, **options)
        assert len(whole) == COUNT
        assert_frame_equal(frame.compute(), whole)


def test_length_field_partitions_match_read_records(client, tmp_path):
    layout = zuldt.Layout.from_copybook("""\
       01  R.
           05  LEN   PIC 9(4) COMP.
           05  N     PIC 9.
           05  ITEM  OCCURS 0 TO 4 TIMES DEPENDING ON N.
               10  X PIC X.
""")
    # Records of 3 to 7 bytes, each LEN its length.
    data = b"".join((3 + n % 5).to_bytes(2, "big") + bytes([0xF0 + n % 5]) + b"\xc1" * (n % 5)
                    for n in range(COUNT))
    path = tmp_path / "l.dat"
    path.write_bytes(data)
    frame = zuldt.dask.read_records(layout, str(path), blocksize="32KiB",
                                    record_length_field="LEN")
    assert frame.npartitions >= 8 and frame.known_divisions
    whole = zuldt.read_records(layout, path, record_length_field="LEN")
    assert len(whole) == COUNT
    assert_frame_equal(frame.compute(), whole)
