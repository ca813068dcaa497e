# SPDX-License-Identifier: MIT
"""VB files, record lengths held in a field and bytes that are not records,
built here byte by byte: read_records reads each as the plain file,
write_records writes VB and length fields back the same, and the options are
checked as the command checks them."""

import pytest
from pandas.testing import assert_frame_equal

import zuldt
from conftest import customer, customer_bytes

RECORDS = [customer_bytes(*customer(number)) for number in range(5)]


def rdw(record):
    return (len(record) + 4).to_bytes(2, "big") + b"\0\0" + record


def blocks(records, per_block, prefix=b"", suffix=b""):
    data = b""
    for first in range(0, len(records), per_block):
        body = b"".join(prefix + rdw(r) + suffix for r in records[first:first + per_block])
        data += (len(body) + 4).to_bytes(2, "big") + b"\0\0" + body
    return data


@pytest.fixture
def plain(customer_layout, tmp_path):
    path = tmp_path / "plain.dat"
    path.write_bytes(b"".join(RECORDS))
    return zuldt.read_records(customer_layout, path)


@pytest.mark.parametrize("data, options", [
    (blocks(RECORDS, 2), {"record_format": "vb"}),
    (b"HEADER" + b"".join(RECORDS) + b"TRAILER!", {"skip_header": 6, "skip_trailer": 8}),
    (b"".join(b"<" + r + b">>" for r in RECORDS), {"record_prefix": 1, "record_suffix": 2}),
    (b"".join(b"##" + rdw(r) for r in RECORDS), {"record_format": "rdw", "record_prefix": 2}),
    (b"HDR" + blocks(RECORDS, 3, b"", b"!") + b"T",
     {"record_format": "vb", "record_suffix": 1, "skip_header": 3, "skip_trailer": 1}),
])
def test_each_framing_reads_as_the_plain_file(customer_layout, tmp_path, plain, data, options):
    path = tmp_path / "framed.dat"
    path.write_bytes(data)
    assert_frame_equal(zuldt.read_records(customer_layout, path, **options), plain)
    # A slice counts records as the file does, past the header too.
    part = zuldt.read_records(customer_layout, path, first_record=4, record_count=1, **options)
    assert_frame_equal(part, plain.loc[3:3])


@pytest.mark.parametrize("per_block", [1, 2, 5])
def test_vb_is_written_back_the_same(customer_layout, tmp_path, plain, per_block):
    expected = blocks(RECORDS, per_block)
    out = tmp_path / "out.vb"
    zuldt.write_records(customer_layout, plain, out, record_format="vb",
                        block_size=4 + per_block * (4 + len(RECORDS[0])))
    assert out.read_bytes() == expected


def test_vb_faults_name_the_block(customer_layout, tmp_path):
    data = bytearray(blocks(RECORDS, 2))
    data[4 + 46 + 1] = 0x40  # the second record's length: 64, past its block
    path = tmp_path / "bad.vb"
    path.write_bytes(bytes(data))
    with pytest.raises(zuldt.RecordError, match=r"record 2, byte 50 \(in the block at byte 0\)"):
        zuldt.read_records(customer_layout, path, record_format="vb")


LENGTH = zuldt.Layout.from_copybook("""\
       01  R.
           05  LEN   PIC 9(3).
           05  N     PIC 9.
           05  ITEM  OCCURS 0 TO 4 TIMES DEPENDING ON N.
               10  X PIC X(2).
""")


def test_length_field_reads_and_writes_back_the_same(tmp_path):
    # Zoned lengths 004, 008 and 006 less an adjust of -1.
    data = b"\xf0\xf0\xf5\xf0" + b"\xf0\xf0\xf9\xf2\xc1\xc1\xc2\xc2" + b"\xf0\xf0\xf7\xf1\xc3\xc3"
    path = tmp_path / "l.dat"
    path.write_bytes(data)
    frame = zuldt.read_records(LENGTH, path, record_length_field="LEN", record_length_adjust=-1)
    assert list(frame["LEN"]) == [5, 9, 7] and list(frame["N"]) == [0, 2, 1]
    assert list(frame["X(1)"].fillna("")) == ["", "AA", "CC"]
    frame.loc[1, "LEN"] = 0  # written as the record's length whatever it holds
    out = tmp_path / "out.dat"
    zuldt.write_records(LENGTH, frame, out, record_length_field="LEN", record_length_adjust=-1)
    assert out.read_bytes() == data


@pytest.mark.parametrize("options, error, message", [
    ({"record_length_field": "X"}, ValueError, "record_length_field names a numeric field"),
    ({"record_length_field": "NOPE"}, ValueError, "no such field"),
    ({"record_length_field": 3}, TypeError, "record_length_field is a str or None"),
    ({"record_length_adjust": 2**31}, ValueError, "record_length_adjust must be"),
    ({"skip_trailer": 2**31}, ValueError, "skip_trailer must be 0 to 1073741824"),
    ({"record_prefix": -1}, ValueError, "record_prefix must be 0 to"),
    ({"skip_header": 1.5}, TypeError, "skip_header is an int"),
])
def test_framing_options_are_checked(tmp_path, options, error, message):
    path = tmp_path / "l.dat"
    path.write_bytes(b"\xf0\xf0\xf4\xf0")
    with pytest.raises(error, match=message):
        zuldt.read_records(LENGTH, path, **options)


def test_write_records_block_size_is_checked(customer_layout, tmp_path, plain):
    out = tmp_path / "out.vb"
    for size, message in [(8, "block_size must be 9 to 2147483647"),
                          (40, "more than a block of --block-size holds")]:
        with pytest.raises((ValueError, zuldt.FieldError, zuldt.RecordError), match=message):
            zuldt.write_records(customer_layout, plain, out, record_format="vb", block_size=size)
        assert not out.exists()
