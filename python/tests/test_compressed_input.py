# SPDX-License-Identifier: MIT
"""gzip and bzip2 files of customers built by hand, compressed by Python's
own modules: read_records reads them as their plain form, and a damaged
stream raises RecordError naming its compressed byte. PC code pages both
ways."""

import bz2
import gzip

import pandas
import pytest
from pandas.testing import assert_frame_equal

import zuldt
from conftest import write_customers

COMPRESSORS = {"gzip": lambda data: gzip.compress(data, mtime=0), "bzip2": bz2.compress}


def in_pieces(kind, data, pieces):
    """`data` as `pieces` members or streams back to back, cut mid-record."""
    cuts = [len(data) * i // pieces + (5 if 0 < i < pieces else 0) for i in range(pieces + 1)]
    return b"".join(COMPRESSORS[kind](data[a:b]) for a, b in zip(cuts, cuts[1:]))


@pytest.mark.parametrize("kind", COMPRESSORS)
@pytest.mark.parametrize("options", [
    pytest.param({}, id="fixed"),
    pytest.param({"threads": 4, "first_record": 1001, "record_count": 2500}, id="slice"),
    pytest.param({"record_format": "rdw", "threads": 3}, id="rdw"),
    pytest.param({"record_format": "rdw", "first_record": 3999}, id="rdw-slice"),
])
def test_a_compressed_file_reads_as_its_plain_form(customer_layout, tmp_path, kind, options):
    rdw = options.get("record_format") == "rdw"
    plain = write_customers(tmp_path / "plain.dat", 5000, rdw=rdw)
    expected = zuldt.read_records(customer_layout, plain, **options)
    assert len(expected) > 1000
    path = tmp_path / "data.z"
    path.write_bytes(in_pieces(kind, plain.read_bytes(), 3))
    assert_frame_equal(zuldt.read_records(customer_layout, path, **options), expected)


@pytest.mark.parametrize("kind", COMPRESSORS)
def test_a_damaged_stream_raises_whatever_errors_says(customer_layout, tmp_path, kind):
    plain = write_customers(tmp_path / "plain.dat", 100).read_bytes()
    whole = COMPRESSORS[kind](plain)
    path = tmp_path / "data.z"
    path.write_bytes(whole[:len(whole) - 20])
    for errors in ("raise", "null", "collect"):
        with pytest.raises(zuldt.RecordError) as raised:
            zuldt.read_records(customer_layout, path, errors=errors)
        assert raised.value.status == "BAD_COMPRESSED_DATA"
        assert (f"the {kind} data ends at compressed byte {len(whole) - 20} inside a"
                in str(raised.value)), str(raised.value)


def test_a_compressed_file_is_not_read_from_an_offset(customer_layout, tmp_path):
    path = tmp_path / "data.gz"
    path.write_bytes(gzip.compress(write_customers(tmp_path / "p.dat", 10).read_bytes()))
    with pytest.raises(zuldt.RecordError) as raised:
        zuldt.read_records(customer_layout, path, start_offset=42, start_number=2)
    assert raised.value.status == "BAD_COMPRESSED_DATA"
    assert "its records are read from its first byte, not from byte 42" in str(raised.value)


PC_COPYBOOK = """\
       01  R.
           05  NAME     PIC X(6).
           05  AMOUNT   PIC S9(3)V99.
           05  DELTA    PIC S9(2) SIGN LEADING SEPARATE.
"""


@pytest.mark.parametrize("codepage, data, names", [
    # The bytes by hand: text in the page, ASCII zoned digits ("u": -5 in the
    # last digit), a separate ASCII sign.
    ("latin1", b"Z\xfcrich0123u-07" + b"caf\xe9  00100+10", ["Zürich", "café"]),
    ("cp1252", b"\x80uro  0000p+00" + b"na\xefve 99999-99", ["€uro", "naïve"]),
])
def test_a_pc_page_reads_and_writes_accents_and_numbers(tmp_path, codepage, data, names):
    layout = zuldt.Layout.from_copybook(PC_COPYBOOK)
    path = tmp_path / "pc.dat"
    path.write_bytes(data)
    frame = zuldt.read_records(layout, path, codepage=codepage, decimals="string")
    assert list(frame["NAME"]) == names
    assert list(frame["AMOUNT"]) == ({"latin1": ["-12.35", "1.00"],
                                      "cp1252": ["-0.00", "999.99"]}[codepage])
    assert list(frame["DELTA"]) == {"latin1": [-7, 10], "cp1252": [0, -99]}[codepage]
    out = tmp_path / "back.dat"
    zuldt.write_records(layout, frame, out, codepage=codepage)
    assert out.read_bytes() == data
    # ascii is 7-bit: the accents are refused.
    _, refusals = zuldt.read_records(layout, path, codepage="ascii", errors="collect")
    assert set(refusals["status"]) == {"UNMAPPABLE"}
    with pytest.raises(zuldt.FieldError):
        zuldt.write_records(layout, pandas.DataFrame({"NAME": ["Ω"], "AMOUNT": ["1"],
                                                      "DELTA": [1]}), out, codepage=codepage)
