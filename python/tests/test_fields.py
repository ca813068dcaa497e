# SPDX-License-Identifier: MIT
"""Single field conversions, checked against field bytes made by hand."""

import locale
import os
import pickle
import struct
from decimal import Decimal

import pytest
from hypothesis import given
from hypothesis import strategies as st

import zuldt
from conftest import packed, zoned


@pytest.mark.parametrize("data, scale, expected", [
    (b"\x01\x25\x0c", 2, "12.50"),
    (b"\x01\x25\x0d", 2, "-12.50"),
    (b"\x01\x25\x0b", 2, "-12.50"),       # B is negative too
    (b"\x01\x25\x0f", 2, "12.50"),
    (b"\x00\x00\x0d", 2, "-0.00"),         # the sign of a zero is data
    (b"\x00\x00\x0c", 0, "0"),
    (b"\x12\x34\x5c", 5, "0.12345"),
    (b"\x9c", 0, "9"),
])
def test_packed_to_decimal_keeps_scale_and_sign(data, scale, expected):
    value = zuldt.packed_to_decimal(data, scale)
    assert isinstance(value, Decimal)
    assert str(value) == expected


@pytest.mark.parametrize("data, scale, expected", [
    (b"\xf1\xf2\xf5\xc0", 2, "12.50"),
    (b"\xf1\xf2\xf5\xd0", 2, "-12.50"),
    (b"\xf0\xf0\xd0", 1, "-0.0"),
    (b"\xf0\xf0\xf7", 0, "7"),
])
def test_zoned_to_decimal_keeps_scale_and_sign(data, scale, expected):
    assert str(zuldt.zoned_to_decimal(data, scale)) == expected


def digits_and_scale(max_digits):
    return st.integers(1, max_digits).flatmap(
        lambda digits: st.tuples(st.just(digits), st.integers(0, digits),
                                 st.integers(-(10**digits - 1), 10**digits - 1)))


@given(digits_and_scale(31), st.booleans())
def test_decimal_to_packed_matches_hand_made_bytes(case, negative_zero):
    digits, scale, unscaled = case
    length = digits // 2 + 1
    value = Decimal(f"{unscaled}E-{scale}")
    if negative_zero and unscaled == 0:
        value = value.copy_negate()
    data = zuldt.decimal_to_packed(value, length, scale)
    expected = packed(unscaled, length)
    if value.is_signed():
        expected = expected[:-1] + bytes([expected[-1] & 0xF0 | 0x0D])
    assert data == expected
    back = zuldt.packed_to_decimal(data, scale)
    assert back == value and back.as_tuple() == value.as_tuple()


@given(digits_and_scale(31))
def test_decimal_to_zoned_round_trip(case):
    digits, scale, unscaled = case
    value = Decimal(f"{unscaled}E-{scale}")
    data = zuldt.decimal_to_zoned(value, digits, scale)
    assert data == zoned(unscaled, digits)
    back = zuldt.zoned_to_decimal(data, scale)
    assert back == value and back.as_tuple().exponent == -scale


@pytest.mark.parametrize("value, expected", [
    (12, b"\x01\x20\x0c"),          # an int gets the scale's zeros
    ("12.5", b"\x01\x25\x0c"),      # fewer fraction digits are padded
    (Decimal("1E+2"), b"\x10\x00\x0c"),
    (-0.5, b"\x00\x05\x0d"),
    ("-0", b"\x00\x00\x0d"),
])
def test_decimal_to_packed_takes_python_numbers(value, expected):
    assert zuldt.decimal_to_packed(value, 3, 2) == expected


def test_unsigned_fields_write_f_and_refuse_negatives():
    assert zuldt.decimal_to_packed(5, 2, 0, signed=False) == b"\x00\x5f"
    assert zuldt.decimal_to_zoned(5, 2, 0, signed=False) == b"\xf0\xf5"
    with pytest.raises(zuldt.FieldError):
        zuldt.decimal_to_packed(-5, 2, 0, signed=False)
    with pytest.raises(zuldt.FieldError) as refused:
        zuldt.packed_to_decimal(b"\x00\x5d", 0, signed=False)
    assert refused.value.status == "BAD_SIGN"


@given(st.integers(-32768, 32767))
def test_bin2_round_trip(value):
    data = zuldt.int_to_bin2(value)
    assert data == struct.pack(">h", value)
    assert zuldt.bin2_to_int(data) == value


@given(st.integers(-2**31, 2**31 - 1))
def test_bin4_round_trip(value):
    data = zuldt.int_to_bin4(value)
    assert data == struct.pack(">i", value)
    assert zuldt.bin4_to_int(data) == value


@given(st.binary(max_size=64))
def test_hex_round_trip(data):
    text = zuldt.bytes_to_hex(data)
    assert text == data.hex().upper()
    assert zuldt.hex_to_bytes(text) == data
    assert zuldt.hex_to_bytes(text.lower().encode()) == data


# (call, status, position): each refusal names its status and the byte or
# character at fault, and keeps what was refused.
REFUSALS = [
    (lambda: zuldt.packed_to_decimal(b"\x01\xa5\x0c", 2), b"\x01\xa5\x0c", "POSITION", 2),
    (lambda: zuldt.packed_to_decimal(b"\x01\x25\x05", 2), b"\x01\x25\x05", "BAD_SIGN", 3),
    (lambda: zuldt.zoned_to_decimal(b"\xf1\x40\xc0", 0), b"\xf1\x40\xc0", "POSITION", 2),
    (lambda: zuldt.decimal_to_packed(Decimal("123456"), 3, 0), Decimal("123456"),
     "DT_ERR_OVERFLOW", None),
    (lambda: zuldt.decimal_to_packed("12a", 3, 0), "12a", "POSITION", 3),
    (lambda: zuldt.decimal_to_zoned("12,50", 4, 2), "12,50", "NOT_A_NUMBER", 3),
    (lambda: zuldt.decimal_to_packed("1.234", 3, 2), "1.234", "TOO_MANY_DECIMALS", None),
    (lambda: zuldt.int_to_bin2(32768), 32768, "DT_ERR_OVERFLOW", None),
    (lambda: zuldt.bin4_to_int(b"\x00\x01"), b"\x00\x01", "SHORT_RECORD", None),
    (lambda: zuldt.bin2_to_int(b"\x00\x01\x02"), b"\x00\x01\x02", "LONG_RECORD", None),
    (lambda: zuldt.hex_to_bytes("0AG1"), "0AG1", "POSITION", 3),
    (lambda: zuldt.hex_to_bytes("ABC"), "ABC", "POSITION", 4),
    (lambda: zuldt.hex_to_bytes("0é"), "0é", "POSITION", 2),
    (lambda: zuldt.check_ebcdic(b"\xc1\xc2\x15\xc3"), b"\xc1\xc2\x15\xc3", "POSITION", 3),
]


@pytest.mark.parametrize("call, given_input, status, position", REFUSALS)
def test_refusals_name_status_position_and_input(call, given_input, status, position):
    with pytest.raises(zuldt.FieldError) as refused:
        call()
    error = refused.value
    assert isinstance(error, ValueError)
    assert (error.status, error.input) == (status, given_input)
    if position is not None:
        assert error.position == position
    assert error.record is None and error.field is None
    assert str(error)


def test_overflow_by_one_digit_and_the_largest_value_that_fits():
    assert zuldt.decimal_to_packed("99999.99", 4, 2) == b"\x99\x99\x99\x9c"
    with pytest.raises(zuldt.FieldError) as refused:
        zuldt.decimal_to_packed("100000.00", 4, 2)
    assert refused.value.status == "DT_ERR_OVERFLOW"


def test_check_ebcdic_accepts_text():
    assert zuldt.check_ebcdic("HELLO, WORLD".encode("cp037")) is None


def test_field_error_survives_pickling():
    with pytest.raises(zuldt.FieldError) as refused:
        zuldt.packed_to_decimal(b"\x1a\x0c", 0)
    copy = pickle.loads(pickle.dumps(refused.value))
    assert (type(copy), copy.status, copy.position, copy.input, str(copy)) == (
        zuldt.FieldError, "POSITION", 1, b"\x1a\x0c", str(refused.value))


@pytest.mark.parametrize("call", [
    lambda: zuldt.packed_to_decimal(b"\x01\x2c", 4),     # scale beyond the 3 digits
    lambda: zuldt.packed_to_decimal(b"", 0),
    lambda: zuldt.decimal_to_packed(1, 0, 0),
    lambda: zuldt.decimal_to_zoned(1, 2, -1),
])
def test_impossible_fields_are_value_errors(call):
    with pytest.raises(ValueError):
        call()


def test_the_point_is_a_point_whatever_the_locale():
    if os.environ.get("LC_ALL") == "de_DE.UTF-8":
        # The run is really under a locale whose separator is a comma.
        saved = locale.setlocale(locale.LC_NUMERIC)
        try:
            locale.setlocale(locale.LC_NUMERIC, "")
            assert locale.localeconv()["decimal_point"] == ","
        finally:
            locale.setlocale(locale.LC_NUMERIC, saved)
    assert str(zuldt.zoned_to_decimal(b"\xf1\xf2\xc5", 1)) == "12.5"
    assert zuldt.decimal_to_packed("12.5", 2, 1) == b"\x12\x5c"
