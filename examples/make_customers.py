#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the sample host file customers.dat for customers.cpy, and the CSV
that `zuldt decode customers.cpy customers.dat` is expected to print.

The bytes are built by hand (struct, packed and zoned nibbles, cp037), not
with zuldt, so the expected CSV is an independent reading of them. The first
records are chosen edges; the rest come from a fixed seed, so every run
writes the same bytes:

    examples/make_customers.py [OUT_DIR]     (default: this script's folder)
"""

import os
import random
import struct
import sys

RECORD_LENGTH = 108
HISTORY_OCCURS = 3
EBCDIC_BLANK = b"\x40"


def text_field(value, length):
    encoded = value.encode("cp037")
    assert len(encoded) <= length, value
    return encoded + EBCDIC_BLANK * (length - len(encoded))


def digit_string(magnitude, digits):
    text = str(magnitude)
    assert len(text) <= digits, (magnitude, digits)
    return text.rjust(digits, "0")


def packed(magnitude, negative, digits, signed=True):
    """digits/2 + 1 bytes, the sign in the last nibble: C, D, or F unsigned."""
    length = digits // 2 + 1
    nibbles = digit_string(magnitude, 2 * length - 1)
    sign = 0xD if negative else (0xC if signed else 0xF)
    values = [int(n) for n in nibbles] + [sign]
    return bytes(values[i] << 4 | values[i + 1] for i in range(0, len(values), 2))


def zoned(magnitude, negative, digits, signed=True):
    """One digit a byte, zone F; the last byte's zone carries the sign."""
    body = bytearray(0xF0 | int(d) for d in digit_string(magnitude, digits))
    zone = 0xD0 if negative else (0xC0 if signed else 0xF0)
    body[-1] = zone | (body[-1] & 0x0F)
    return bytes(body)


def leading_separate(magnitude, negative, digits):
    """The sign as its own byte before unsigned digits: EBCDIC '+' or '-'."""
    return (b"\x60" if negative else b"\x4e") + zoned(magnitude, False, digits, signed=False)


def plain_decimal(magnitude, negative, scale):
    """The value as the decoder writes it: no leading zeros but one digit
    before the point, the scale kept, '-' for negatives and a negative zero."""
    text = str(magnitude).rjust(scale + 1, "0")
    if scale:
        text = text[:-scale] + "." + text[-scale:]
    return ("-" if negative else "") + text


def csv_cell(value):
    if any(c in value for c in ',"\r\n'):
        return '"' + value.replace('"', '""') + '"'
    return value


# Each number is (magnitude, negative), so that a negative zero can be said.
def number(value):
    return (abs(value), value < 0)


NEGATIVE_ZERO = (0, True)


def edge_customers():
    """Records chosen for what they show; values in the field's own units
    (cents for V99, tenths for V9)."""
    return [
        dict(id=1001, name="Müller, Jürgen", balance=number(1250), points=number(120),
             birth=19620314, branch=12, visits=3, lifetime=number(9876543210),
             account=4004001, adjustment=number(125), status="A",
             history=[(20240105, number(1250)), (20231201, number(-4999)), (20231101, number(1))]),
        dict(id=1002, name="Peña Ibáñez, María", balance=NEGATIVE_ZERO, points=NEGATIVE_ZERO,
             birth=19790101, branch=-1, visits=0, lifetime=number(0), account=-1,
             adjustment=number(-5), status="C",
             history=[(20240229, number(-100)), (0, number(0)), (0, number(0))]),
        dict(id=2147483647, name="ABCDEFGHIJKLMNOPQRST", balance=number(999999999),
             points=number(99999), birth=99991231, branch=32767, visits=65535,
             lifetime=number(999999999999999), account=9223372036854775807,
             adjustment=number(9999), status="A",
             history=[(20991231, number(9999999))] * HISTORY_OCCURS),
        dict(id=-2147483648, name="Lefèvre \"Zoé\"", balance=number(-999999999),
             points=number(-99999), birth=0, branch=-32768, visits=1,
             lifetime=number(-999999999999999), account=-9223372036854775808,
             adjustment=number(-9999), status=" ",
             history=[(20240101, number(-9999999)), (20240102, NEGATIVE_ZERO),
                      (20240103, number(-1))]),
        dict(id=0, name="  Åsa Öberg", balance=number(5), points=number(0), birth=20000101,
             branch=0, visits=42, lifetime=number(-1), account=0, adjustment=number(0),
             status="S", history=[(19991231, number(50))] * HISTORY_OCCURS),
    ]


FIRST_NAMES = ["José", "Chloé", "Søren", "Björn", "Ana", "Renée", "Ñuño", "Günther", "Inés",
               "Zoë", "Marc", "Li", "Françoise", "Jörg", "Begoña"]
LAST_NAMES = ["García", "Dubois", "Nørgaard", "Schäfer", "Núñez", "Smith", "O'Neill",
              "Brontë", "Coelho", "Kühn", "Ibáñez", "Lebrun", "Martín"]


def random_date(rng):
    return rng.randrange(1940, 2025) * 10000 + rng.randrange(1, 13) * 100 + rng.randrange(1, 29)


def random_signed(rng, limit):
    return number(rng.randrange(-limit, limit + 1))


def random_customer(rng, customer_id):
    name = (rng.choice(FIRST_NAMES) + " " + rng.choice(LAST_NAMES))[:20]
    return dict(
        id=customer_id, name=name, balance=random_signed(rng, 2500000),
        points=random_signed(rng, 99999), birth=random_date(rng),
        branch=rng.randrange(1, 400), visits=rng.randrange(0, 2000),
        lifetime=number(rng.randrange(0, 10**13)), account=rng.randrange(10**11, 10**17),
        adjustment=random_signed(rng, 9999), status=rng.choice("AAAC"),
        history=[(random_date(rng), random_signed(rng, 500000)) for _ in range(HISTORY_OCCURS)],
    )


def record_bytes(c):
    parts = [
        struct.pack(">i", c["id"]),
        text_field(c["name"], 20),
        packed(*c["balance"], digits=9),
        zoned(*c["points"], digits=5),
        zoned(c["birth"], False, digits=8, signed=False),
        struct.pack(">h", c["branch"]),
        struct.pack(">H", c["visits"]),
        packed(*c["lifetime"], digits=15),
        struct.pack(">q", c["account"]),
        leading_separate(*c["adjustment"], digits=4),
        text_field(c["status"], 1),
        EBCDIC_BLANK * 4,
    ]
    for date, amount in c["history"]:
        parts += [zoned(date, False, digits=8, signed=False), packed(*amount, digits=7)]
    record = b"".join(parts)
    assert len(record) == RECORD_LENGTH, len(record)
    return record


def csv_row(c):
    cells = [
        str(c["id"]),
        c["name"].rstrip(" "),
        plain_decimal(*c["balance"], scale=2),
        plain_decimal(*c["points"], scale=0),
        str(c["birth"]),
        str(c["branch"]),
        str(c["visits"]),
        plain_decimal(*c["lifetime"], scale=0),
        str(c["account"]),
        plain_decimal(*c["adjustment"], scale=1),
        c["status"].rstrip(" "),
    ]
    for date, amount in c["history"]:
        cells += [str(date), plain_decimal(*amount, scale=2)]
    return ",".join(csv_cell(cell) for cell in cells)


HEADER = ["CUST-ID", "CUST-NAME", "CUST-BALANCE", "CUST-POINTS", "CUST-BIRTH-DATE",
          "CUST-BRANCH", "CUST-VISITS", "CUST-LIFETIME-TOTAL", "CUST-ACCOUNT-NO",
          "CUST-ADJUSTMENT", "CUST-STATUS"] + [
    name for i in range(1, HISTORY_OCCURS + 1) for name in (f"HIST-DATE({i})", f"HIST-AMOUNT({i})")]


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    rng = random.Random(20240611)
    customers = edge_customers()
    customers += [random_customer(rng, 3001 + i) for i in range(15)]
    with open(os.path.join(out_dir, "customers.dat"), "wb") as data:
        data.write(b"".join(record_bytes(c) for c in customers))
    with open(os.path.join(out_dir, "customers.expected.csv"), "w", encoding="utf-8",
              newline="\n") as expected:
        expected.write(",".join(HEADER) + "\n")
        expected.writelines(csv_row(c) + "\n" for c in customers)


if __name__ == "__main__":
    main()
