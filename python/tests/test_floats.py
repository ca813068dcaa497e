# SPDX-License-Identifier: MIT
"""COMP-1 and COMP-2 columns: float64 holding the double nearest each
decoded value's text, IBM and IEEE bytes made here by hand, and Python
floats, ints, Decimals and text written as the value nearest them."""

import struct
from decimal import Decimal

import numpy
import pandas
import pytest

import zuldt

COPYBOOK = """\
       01  READING.
           05  SHORT-VALUE  COMP-1.
           05  LONG-VALUE   COMP-2.
"""

# IBM by hand: 1.0 = 16^1 x 0x.1, -118.625 = -(16^2 x 0x.76A), 0.1 rounded
# in 24 and 56 bits, the largest (1 - 16^-6) x 16^63 and the smallest
# unnormalised 16^-70 (2^-280) and 16^-78.
IBM = [
    ("41100000", 1.0, "4110000000000000", 1.0),
    ("C276A000", -118.625, "C276A00000000000", -118.625),
    ("4019999A", 0.1, "401999999999999A", 0.1),
    ("7FFFFFFF", 7.237005e75, "7FFFFFFFFFFFFFFF", 7.2370055773322621e75),
    ("00000001", 5e-85, "0000000000000001", 1e-94),
    ("00000000", 0.0, "8000000000000000", -0.0),
]


@pytest.fixture(scope="module")
def layout():
    return zuldt.Layout.from_copybook(COPYBOOK)


def test_layout_names_the_kind(layout):
    assert [(f.kind, f.length) for f in layout.fields] == [("float", 4), ("float", 8)]


def test_ibm_columns_are_float64(layout, tmp_path):
    path = tmp_path / "r.dat"
    path.write_bytes(b"".join(bytes.fromhex(s + l) for s, _, l, _ in IBM))
    frame = zuldt.read_records(layout, path, strict=True)
    assert list(frame.dtypes) == [numpy.float64, numpy.float64]
    assert list(frame["SHORT-VALUE"]) == [s for _, s, _, _ in IBM]
    assert list(frame["LONG-VALUE"]) == [l for _, _, _, l in IBM]
    assert numpy.signbit(frame["LONG-VALUE"].iloc[-1])
    texts = zuldt.read_records(layout, path, decimals="string")
    assert list(texts["SHORT-VALUE"]) == ["1", "-118.625", "0.1", "7.237005E+75", "5E-85", "0"]
    # And back: the text writes the same bytes, and so do the doubles but
    # for the largest COMP-2, whose 56 bits no double holds: its double is
    # 2^252, past the largest, and refused.
    out = tmp_path / "out.dat"
    zuldt.write_records(layout, texts, out)
    assert out.read_bytes() == path.read_bytes()
    with pytest.raises(zuldt.FieldError) as refused:
        zuldt.write_records(layout, frame, out)
    assert (refused.value.record, refused.value.field) == (4, "LONG-VALUE")
    assert frame["LONG-VALUE"].iloc[3] == 2.0**252
    zuldt.write_records(layout, frame.drop(index=3), out)
    assert out.read_bytes() == path.read_bytes()[:36] + path.read_bytes()[48:]


def test_ieee_columns_read_and_write_big_endian_floats(layout, tmp_path):
    values = [1.0, 0.1, -2.75e-30, 3.4028234663852886e38, 5e-324]
    path = tmp_path / "r.dat"
    path.write_bytes(b"".join(struct.pack(">fd", v, v) for v in values))
    frame = zuldt.read_records(layout, path, float_format="ieee")
    assert list(frame["LONG-VALUE"]) == values
    # The double nearest each float's shortest text: 0.1, not 0.100000001.
    assert frame["SHORT-VALUE"].iloc[1] == 0.1
    assert [struct.pack(">f", v) for v in frame["SHORT-VALUE"]] == \
        [struct.pack(">f", v) for v in values]
    out = tmp_path / "out.dat"
    zuldt.write_records(layout, frame, out, float_format="ieee")
    assert out.read_bytes() == path.read_bytes()


def test_a_float_goes_in_as_the_value_nearest_that_double(layout, tmp_path):
    # 1 + 3 x 2^-21 lies half-way between two IBM 4-byte values (the even
    # fraction 0x100002 wins); its shortest text 1.0000014305114746 would
    # be nearer 0x100001. Likewise 1 + 2^-24 for IEEE 4 bytes: even 1.0.
    ibm_tie = 1 + 3 * 2**-21
    ieee_tie = 1 + 2**-24
    out = tmp_path / "out.dat"
    for values in ([ibm_tie], pandas.Series([ibm_tie], dtype=object)):
        zuldt.write_records(layout, pandas.DataFrame({"SHORT-VALUE": values,
                                                      "LONG-VALUE": [1]}), out)
        assert out.read_bytes()[:4] == bytes.fromhex("41100002")
    zuldt.write_records(layout, pandas.DataFrame({"SHORT-VALUE": [ieee_tie],
                                                  "LONG-VALUE": [1.0]}), out,
                        float_format="ieee")
    assert out.read_bytes()[:4] == bytes.fromhex("3F800000")


def test_ints_decimals_and_text_are_written_too(layout, tmp_path):
    frame = pandas.DataFrame({
        "SHORT-VALUE": pandas.Series([1, Decimal("-118.625"), "0.1", "1.5E+10"], dtype=object),
        "LONG-VALUE": pandas.Series([Decimal("0.1"), 2**60, " -0 ", None], dtype=object),
    })
    out = tmp_path / "out.dat"
    with pytest.raises(zuldt.FieldError) as refused:
        zuldt.write_records(layout, frame, out)
    # A missing number is refused as for any numeric field.
    assert refused.value.record == 4 and refused.value.field == "LONG-VALUE"
    zuldt.write_records(layout, frame.iloc[:3], out)
    assert out.read_bytes() == bytes.fromhex(
        "41100000" "401999999999999A"
        "C276A000" "5010000000000000"
        "4019999A" "8000000000000000")


def test_single_records_and_refusals(layout):
    record = bytes.fromhex("C276A000" "4110000000000000")
    assert layout.decode(record) == {"SHORT-VALUE": -118.625, "LONG-VALUE": 1.0}
    assert layout.encode({"SHORT-VALUE": 0.1, "LONG-VALUE": "1E-94"}) == \
        bytes.fromhex("4019999A" "0000000000000001")
    ieee = struct.pack(">fd", 0.5, -4.0)
    assert layout.decode(ieee, float_format="ieee") == {"SHORT-VALUE": 0.5, "LONG-VALUE": -4.0}
    assert layout.encode({"SHORT-VALUE": 0.5, "LONG-VALUE": -4}, float_format="ieee") == ieee
    with pytest.raises(zuldt.FieldError) as nan:
        layout.decode(bytes.fromhex("7FC00000") + bytes(8), float_format="ieee")
    assert nan.value.status == "BAD_FLOAT" and nan.value.field == "SHORT-VALUE"
    with pytest.raises(zuldt.FieldError) as overflow:
        layout.encode({"SHORT-VALUE": 1e76, "LONG-VALUE": 0})
    assert overflow.value.field == "SHORT-VALUE"
    with pytest.raises(ValueError, match="float_format"):
        layout.decode(bytes(12), float_format="vax")
