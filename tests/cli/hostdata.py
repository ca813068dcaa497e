# SPDX-License-Identifier: MIT
"""Host record bytes built by hand, independently of zuldt: EBCDIC text,
zoned and packed decimals nibble by nibble, big-endian binaries."""

from decimal import Decimal, localcontext

EBCDIC_PLUS = 0x4E
EBCDIC_MINUS = 0x60


def text(value, length, codepage="cp037"):
    data = value.encode(codepage)
    assert len(data) <= length, value
    return data + b"\x40" * (length - len(data))


def right_justified(value, length, codepage="cp037"):
    """Text as a JUSTIFIED RIGHT field holds it: blanks first."""
    data = value.encode(codepage)
    assert len(data) <= length, value
    return b"\x40" * (length - len(data)) + data


def digits_of(value, digits, scale):
    """'-12.5' as a field of 5 digits, 2 after the point: (True, '01250')."""
    number = Decimal(value)
    negative = value.strip().startswith("-")
    with localcontext() as exact:  # 38 digits and more, never rounded
        exact.prec = 100
        scaled = int(abs(number).scaleb(scale))
    result = str(scaled).rjust(digits, "0")
    assert len(result) == digits, (value, digits)
    return negative, result


def zoned(value, digits, scale=0, signed=True, sign="trailing"):
    negative, numerals = digits_of(value, digits, scale)
    data = bytearray(0xF0 | int(d) for d in numerals)
    zone = (0xD0 if negative else 0xC0) if signed else 0xF0
    if sign == "trailing":
        data[-1] = zone | (data[-1] & 0x0F)
    elif sign == "leading":
        data[0] = zone | (data[0] & 0x0F)
    elif sign == "trailing separate":
        data.append(EBCDIC_MINUS if negative else EBCDIC_PLUS)
    elif sign == "leading separate":
        data.insert(0, EBCDIC_MINUS if negative else EBCDIC_PLUS)
    return bytes(data)


def packed(value, digits, scale=0, signed=True):
    negative, numerals = digits_of(value, digits, scale)
    if len(numerals) % 2 == 0:
        numerals = "0" + numerals
    sign = (0xD if negative else 0xC) if signed else 0xF
    nibbles = [int(d) for d in numerals] + [sign]
    return bytes(nibbles[i] << 4 | nibbles[i + 1] for i in range(0, len(nibbles), 2))


def binary(value, size, scale=0, signed=True):
    with localcontext() as exact:
        exact.prec = 100
        raw = int(Decimal(value).scaleb(scale))
    return raw.to_bytes(size, "big", signed=signed)


def twos_complement(value, size):
    """A big-endian binary of `size` bytes, made byte by byte: a negative
    value is 2^(8 x size) plus it, the bytes taken from the low end."""
    bits = 8 * size
    assert -(1 << (bits - 1)) <= value < (1 << bits), (value, size)
    raw = value + (1 << bits) if value < 0 else value
    data = bytearray(size)
    for k in range(size):
        data[size - 1 - k] = raw % 256
        raw //= 256
    return bytes(data)


def rdw(records):
    """Each record after its descriptor: length with the descriptor, then 2 zero bytes."""
    return b"".join((len(r) + 4).to_bytes(2, "big") + b"\0\0" + r for r in records)


# A record with every kind of field, and how each of its fields is made.
ALL_KINDS_COPYBOOK = """\
      * Every kind of field the record layer reads.
       01  CUSTOMER.
           05  CUST-ID          PIC 9(6).
           05  NAME             PIC X(12).
           05  BALANCE          PIC S9(7)V99 COMP-3.
           05  EVEN-PACKED      PIC 9(4) COMP-3.
           05  RATE             PIC S9(3)V9(4).
           05  LEAD-SIGNED      PIC S9(3) SIGN LEADING.
           05  SEP-TRAIL        PIC S9(3)V9 SIGN TRAILING SEPARATE.
           05  SEP-LEAD  PIC S99 SIGN IS LEADING SEPARATE CHARACTER.
           05  SMALL-BIN        PIC S9(4) COMP.
           05  UNSIGNED-BIN     PIC 9(4) BINARY.
           05  WORD-BIN         PIC S9(9) COMP-5.
           05  BIG-BIN          PIC S9(18) COMP.
           05  UNSIGNED-BIG     PIC 9(12)V99 COMP.
           05  FILLER           PIC X(3).
"""

ALL_KINDS_FIELDS = [
    ("CUST-ID", lambda v: zoned(v, 6, signed=False)),
    ("NAME", lambda v: text(v, 12)),
    ("BALANCE", lambda v: packed(v, 9, 2)),
    ("EVEN-PACKED", lambda v: packed(v, 4, signed=False)),
    ("RATE", lambda v: zoned(v, 7, 4)),
    ("LEAD-SIGNED", lambda v: zoned(v, 3, sign="leading")),
    ("SEP-TRAIL", lambda v: zoned(v, 4, 1, sign="trailing separate")),
    ("SEP-LEAD", lambda v: zoned(v, 2, sign="leading separate")),
    ("SMALL-BIN", lambda v: binary(v, 2)),
    ("UNSIGNED-BIN", lambda v: binary(v, 2, signed=False)),
    ("WORD-BIN", lambda v: binary(v, 4)),
    ("BIG-BIN", lambda v: binary(v, 8)),
    ("UNSIGNED-BIG", lambda v: binary(v, 8, 2, signed=False)),
]
ALL_KINDS_LENGTH = 71
FILLER = b"\x40" * 3

# Values as decode writes them: plain decimals with the field's scale.
ALL_KINDS_ROWS = [
    ["1", "ALICE", "12345.67", "1234", "12.5000", "-7", "-12.3", "5",
     "-32768", "65535", "2147483647", "-9223372036854775808", "123456789012.34"],
    ["999999", 'O"BRIEN, J.', "-0.01", "0", "-999.9999", "999", "0.0", "-99",
     "32767", "0", "-2147483648", "9223372036854775807", "0.00"],
    ["42", "ÄRGER", "-0.00", "9999", "0.0001", "0", "999.9", "0",
     "-1", "1", "-1", "0", "1.00"],
    ["7", "", "0.00", "1", "-0.5000", "-100", "-0.1", "10", "0", "32768", "0", "-1",
     "184467440737095516.15"],
]


def all_kinds_record(row):
    return b"".join(make(value) for (_, make), value in zip(ALL_KINDS_FIELDS, row)) + FILLER


def all_kinds_columns():
    return [name for name, _ in ALL_KINDS_FIELDS]


ODO_COPYBOOK = """\
       01  ORDER-REC.
           05  ORDER-ID         PIC 9(4).
           05  LINE-COUNT       PIC 99.
           05  ORDER-LINE OCCURS 0 TO 3 TIMES DEPENDING ON LINE-COUNT.
               10  ITEM-CODE    PIC X(3).
               10  QTY          PIC S9(3) COMP-3.
           05  TRAILER          PIC X(2).
"""


def odo_record(order_id, lines, trailer):
    data = zoned(str(order_id), 4, signed=False) + zoned(str(len(lines)), 2, signed=False)
    for code, quantity in lines:
        data += text(code, 3) + packed(str(quantity), 3)
    return data + text(trailer, 2)


def ibm_float(value, width):
    """The IBM hexadecimal floating-point bytes nearest `value` (a decimal
    string, an int or a Fraction), worked out with exact fractions: the
    smallest exponent of 16 whose 24- or 56-bit fractions reach past the
    value, the fraction rounded to nearest, ties to even."""
    from fractions import Fraction

    text = str(value).strip()
    negative = text.startswith("-")
    magnitude = abs(Fraction(Decimal(text)) if isinstance(value, str) else Fraction(value))
    bits = 24 if width == 4 else 56
    sign = (1 << (8 * width - 1)) if negative else 0
    for exponent in range(128):
        unit = Fraction(16) ** (exponent - 64) / (1 << bits)
        if magnitude < unit * (1 << bits) or exponent == 127:
            fraction = magnitude / unit
            whole = int(fraction)
            rest = fraction - whole
            if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2 == 1):
                whole += 1
            if whole == 1 << bits:
                whole >>= 4
                exponent += 1
            assert exponent <= 127 and whole < 1 << bits, f"{value} is past the largest"
            return (sign | exponent << bits | whole).to_bytes(width, "big")
    raise AssertionError("not reached")


def ibm_float_value(data):
    """The exact value of IBM floating-point bytes, as a Fraction."""
    from fractions import Fraction

    raw = int.from_bytes(data, "big")
    bits = 8 * len(data) - 8
    fraction = raw & ((1 << bits) - 1)
    exponent = (raw >> bits) & 0x7F
    value = Fraction(fraction, 1 << bits) * Fraction(16) ** (exponent - 64)
    return -value if raw >> (8 * len(data) - 1) else value
