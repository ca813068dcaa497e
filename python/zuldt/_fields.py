# SPDX-License-Identifier: MIT
"""Single host fields to Python values and back.

Each conversion raises FieldError for a field or value the library refuses,
with the status's name, the byte or character at fault (from 1) and the
input. The decimal point is '.' whatever the locale.
"""

import operator

from . import _zuldt
from ._values import value_text


def packed_to_decimal(data, scale, *, signed=True):
    """A packed decimal field (COMP-3) as a Decimal with `scale` fraction
    digits: b'\\x01\\x25\\x0c', 2 gives Decimal('12.50'). A negative zero stays
    one (Decimal('-0.00')). `signed=False` reads the field as unsigned (PIC
    9), refusing a negative sign."""
    return _zuldt.packed_to_decimal(bytes(data), operator.index(scale), signed)


def zoned_to_decimal(data, scale, *, signed=True):
    """A zoned decimal field (USAGE DISPLAY, EBCDIC digits, the sign in the
    last byte's zone) as a Decimal with `scale` fraction digits."""
    return _zuldt.zoned_to_decimal(bytes(data), operator.index(scale), signed)


def decimal_to_packed(value, length, scale, *, signed=True):
    """`value` (Decimal, int, float or text such as "-12.5") as a packed field
    of `length` bytes with `scale` fraction digits; the sign nibble is C or D
    (F when `signed` is False)."""
    return _zuldt.text_to_packed(_number_text(value), operator.index(length),
                                 operator.index(scale), signed, value)


def decimal_to_zoned(value, length, scale, *, signed=True):
    """`value` as a zoned field of `length` digits with `scale` fraction
    digits."""
    return _zuldt.text_to_zoned(_number_text(value), operator.index(length),
                                operator.index(scale), signed, value)


def bin2_to_int(data):
    """A big-endian signed 2-byte binary (PIC S9(4) COMP) as an int."""
    return _zuldt.bin2_to_int(bytes(data))


def bin4_to_int(data):
    """A big-endian signed 4-byte binary (PIC S9(9) COMP) as an int."""
    return _zuldt.bin4_to_int(bytes(data))


def int_to_bin2(value):
    """An int from -32768 to 32767 as a big-endian 2-byte binary."""
    return _zuldt.int_to_bin2(operator.index(value))


def int_to_bin4(value):
    """An int from -2147483648 to 2147483647 as a big-endian 4-byte binary."""
    return _zuldt.int_to_bin4(operator.index(value))


def hex_to_bytes(text):
    """Hex text (str or bytes, two digits a byte, either case) as bytes."""
    return _zuldt.hex_to_bytes(text)


def bytes_to_hex(data):
    """Bytes as upper-case hex text."""
    return _zuldt.bytes_to_hex(bytes(data))


def check_ebcdic(data):
    """Checks that EBCDIC text holds no control code (a byte below X'40');
    raises FieldError at the first one."""
    _zuldt.check_ebcdic(bytes(data))


def _number_text(value):
    text = value_text(value, "value")
    # A missing value has no field form: let the record layer say so.
    return "" if text is None else text
