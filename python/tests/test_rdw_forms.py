# SPDX-License-Identifier: MIT
"""RDW files in each byte order and length form, their descriptors written
here byte by byte: read_records reads them all alike, write_records writes
each back the same, and a descriptor in another form is refused by record
and byte."""

import pytest
from pandas.testing import assert_frame_equal

import zuldt
from conftest import CUSTOMER_LENGTH, customer, customer_bytes

RECORDS = [customer_bytes(*customer(number)) for number in range(3)]
assert CUSTOMER_LENGTH == 42  # 0x2A; with the descriptor 46, 0x2E

FORMS = [
    ({}, b"\x00\x2e\x00\x00"),
    ({"rdw_endian": "little"}, b"\x00\x00\x2e\x00"),
    ({"rdw_length": "excludes-header"}, b"\x00\x2a\x00\x00"),
    ({"rdw_endian": "little", "rdw_length": "excludes-header"}, b"\x00\x00\x2a\x00"),
]


def framed(descriptor):
    return b"".join(descriptor + record for record in RECORDS)


@pytest.mark.parametrize("form, descriptor", FORMS)
def test_each_form_reads_alike_and_writes_back_the_same(customer_layout, tmp_path, form,
                                                        descriptor):
    plain = tmp_path / "plain.dat"
    plain.write_bytes(b"".join(RECORDS))
    expected = zuldt.read_records(customer_layout, plain)
    path = tmp_path / "in.rdw"
    path.write_bytes(framed(descriptor))
    frame = zuldt.read_records(customer_layout, path, record_format="rdw", **form)
    assert_frame_equal(frame, expected)
    out = tmp_path / "out.rdw"
    zuldt.write_records(customer_layout, frame, out, record_format="rdw", **form)
    assert out.read_bytes() == path.read_bytes()


def test_reserved_bytes_are_examined_unless_any(customer_layout, tmp_path):
    path = tmp_path / "in.rdw"
    path.write_bytes(framed(b"\x00\x2e\x00\x00")[:46] + framed(b"\x00\x2e\x12\x34")[46:])
    with pytest.raises(zuldt.RecordError) as refused:
        zuldt.read_records(customer_layout, path, record_format="rdw")
    assert (refused.value.status, refused.value.record, refused.value.offset) == \
        ("BAD_DESCRIPTOR", 2, 46)
    frame = zuldt.read_records(customer_layout, path, record_format="rdw", rdw_reserved="any")
    assert len(frame) == 3
    out = tmp_path / "out.rdw"
    zuldt.write_records(customer_layout, frame, out, record_format="rdw", rdw_reserved="any")
    assert out.read_bytes() == framed(b"\x00\x2e\x00\x00")


def test_a_big_endian_file_read_as_little_names_the_other_order(customer_layout, tmp_path):
    path = tmp_path / "in.rdw"
    path.write_bytes(framed(b"\x00\x2e\x00\x00"))
    frame, refusals = zuldt.read_records(customer_layout, path, record_format="rdw",
                                         rdw_endian="little", errors="collect")
    assert len(frame) == 0
    assert refusals[["record", "offset", "status"]].values.tolist() == \
        [[1, 0, "BAD_DESCRIPTOR"]]
    assert (
        "a length of 0 in bytes 2-3 and 46 in bytes 0-1: written big-endian? "
        "try --rdw-endian big;") in refusals["message"][0]
