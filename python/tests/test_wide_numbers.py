# SPDX-License-Identifier: MIT
"""Numbers past int64 and the field library's 31 digits, P scaling,
binary_digits= and zeros past a field's scale, through the installed
package; the bytes are built here by hand."""

from decimal import Decimal

import pandas
import pytest

import zuldt
from conftest import packed, zoned

NINES = 10 ** 38 - 1

WIDE_COPYBOOK = """\
       01  R.
           05  Z     PIC S9(38).
           05  P     PIC S9(36)V99 COMP-3.
           05  B     PIC S9(38) COMP.
           05  U     PIC 9(20) COMP.
           05  T     PIC 9(3)PPP.
           05  L     PIC SPP99 COMP-3.
"""


def twos_complement(value, size):
    """A big-endian binary of `size` bytes, byte by byte from the low end."""
    raw = value + (1 << (8 * size)) if value < 0 else value
    return bytes((raw >> (8 * (size - 1 - k))) & 0xFF for k in range(size))


def wide_record(z, p, b, u, t, l):
    """`p` in hundredths, `t` the stored digits of 9(3)PPP, `l` of PP99."""
    return (zoned(z, 38) + packed(p, 20) + twos_complement(b, 16) +
            twos_complement(u, 9) + zoned(t, 3, signed=False) + packed(l, 2))


def test_values_beyond_int64_are_python_ints_and_decimals(tmp_path):
    layout = zuldt.Layout.from_copybook(WIDE_COPYBOOK)
    path = tmp_path / "wide.dat"
    rows = [(NINES, -NINES, -NINES, 10 ** 20 - 1, 123, -12), (0, 5, 0, 0, 0, 0)]
    path.write_bytes(b"".join(wide_record(*row) for row in rows))
    frame = zuldt.read_records(layout, path)
    assert frame["Z"].tolist() == [NINES, 0]
    assert frame["Z"].dtype == object and frame["B"].dtype == object
    assert frame["U"].dtype == object
    # (Decimal arithmetic would round to 28 digits: the values are written out.)
    assert frame["P"].tolist() == [Decimal("-" + "9" * 36 + ".99"), Decimal("0.05")]
    assert frame["B"].tolist() == [-NINES, 0]
    assert frame["U"].tolist() == [10 ** 20 - 1, 0]
    # P scaling: 9(3)PPP holds integers, PP99 a fraction of four places.
    assert frame["T"].dtype == "int64" and frame["T"].tolist() == [123000, 0]
    assert frame["L"].tolist() == [Decimal("-0.0012"), Decimal("0.0000")]
    again = tmp_path / "again.dat"
    zuldt.write_records(layout, frame, again)
    assert again.read_bytes() == path.read_bytes()


def test_write_records_takes_ints_beyond_int64(tmp_path):
    layout = zuldt.Layout.from_copybook(WIDE_COPYBOOK)
    frame = pandas.DataFrame({"Z": [-NINES], "P": [Decimal("1.500")], "B": [2 ** 100],
                              "U": [2 ** 64], "T": [7000], "L": [Decimal("0.00120")]})
    path = tmp_path / "out.dat"
    zuldt.write_records(layout, frame, path)
    assert path.read_bytes() == wide_record(-NINES, 150, 2 ** 100, 2 ** 64, 7, 12)
    for column, value, status in [("T", 7001, "TOO_MANY_DECIMALS"),
                                  ("L", Decimal("0.0112"), "TOO_MANY_DECIMALS"),
                                  ("P", Decimal("1.501"), "TOO_MANY_DECIMALS"),
                                  ("Z", 10 ** 38, "DT_ERR_OVERFLOW")]:
        refused = frame.copy()
        refused[column] = [value]
        with pytest.raises(zuldt.FieldError) as error:
            zuldt.write_records(layout, refused, tmp_path / "refused.dat")
        assert error.value.status == status and error.value.field == column
        assert not (tmp_path / "refused.dat").exists()


def test_binary_digits_past_the_picture(tmp_path):
    layout = zuldt.Layout.from_copybook("       01  R.\n           05  N  PIC 9(8) COMP.\n")
    path = tmp_path / "bin.dat"
    path.write_bytes(bytes([0xF9, 0xF2, 0xF7, 0xF1]))  # 4193449969
    assert zuldt.read_records(layout, path)["N"].tolist() == [4193449969]
    assert zuldt.read_records(layout, path, strict=True,
                              binary_digits="bytes")["N"].tolist() == [4193449969]
    for options in ({"strict": True}, {"binary_digits": "picture"}):
        with pytest.raises(zuldt.FieldError) as error:
            zuldt.read_records(layout, path, **options)
        assert error.value.status == "TOO_MANY_DIGITS"
        assert "more than the 8 digits of 9(8) COMP" in str(error.value)
    frame = pandas.DataFrame({"N": [4193449969]})
    zuldt.write_records(layout, frame, tmp_path / "out.dat")
    assert (tmp_path / "out.dat").read_bytes() == path.read_bytes()
    with pytest.raises(zuldt.FieldError) as error:
        zuldt.write_records(layout, frame, tmp_path / "picture.dat", binary_digits="picture")
    assert error.value.status == "TOO_MANY_DIGITS"
    with pytest.raises(ValueError, match="binary_digits"):
        zuldt.read_records(layout, path, binary_digits="most")


def test_decimal_to_packed_takes_zeros_past_the_scale():
    assert zuldt.decimal_to_packed(Decimal("12.500"), 3, 2) == b"\x01\x25\x0c"
    assert zuldt.decimal_to_zoned(Decimal("-1.20"), 3, 1) == zoned(-12, 3)
    assert zuldt.decimal_to_packed("7.000", 2, 0) == b"\x00\x7c"
    with pytest.raises(zuldt.FieldError) as error:
        zuldt.decimal_to_packed(Decimal("12.501"), 3, 2)
    assert error.value.status == "TOO_MANY_DECIMALS"
    assert "more than 2 digits after the point" in str(error.value)


def test_single_fields_of_38_digits():
    data = packed(-NINES, 20)
    assert zuldt.packed_to_decimal(data, 0) == Decimal(-NINES)
    assert zuldt.decimal_to_packed(Decimal(-NINES), 20, 0) == data
    assert zuldt.zoned_to_decimal(zoned(NINES, 38), 38) == Decimal("0." + "9" * 38)
