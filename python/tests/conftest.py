# SPDX-License-Identifier: MIT
"""Fixtures for the tests of the installed package: a customer copybook and
host bytes made here by hand (struct and nibbles), not by zuldt."""

import struct
from decimal import Decimal

import pytest
from hypothesis import settings

# CI machines have two cores: a modest number of examples, no deadline (the
# first call of a conversion builds its codec), and nothing written into the
# source tree.
settings.register_profile("zuldt", max_examples=60, deadline=None, database=None)
settings.load_profile("zuldt")

CUSTOMER_COPYBOOK = """\
      * One customer of the branch files.
       01  CUSTOMER.
           05  CUST-ID          PIC S9(9) COMP.
           05  CUST-NAME        PIC X(10).
           05  BALANCE          PIC S9(7)V99 COMP-3.
           05  VISITS           PIC S9(5).
           05  SINCE            PIC 9(8).
           05  BRANCH           PIC S9(4) COMP.
           05  FILLER           PIC X(2).
           05  HISTORY OCCURS 2 TIMES.
               10  HIST-AMOUNT  PIC S9(3)V99 COMP-3.
"""
CUSTOMER_LENGTH = 4 + 10 + 5 + 5 + 8 + 2 + 2 + 2 * 3
CUSTOMER_COLUMNS = ["CUST-ID", "CUST-NAME", "BALANCE", "VISITS", "SINCE", "BRANCH",
                    "HIST-AMOUNT(1)", "HIST-AMOUNT(2)"]


def packed(value, length, signed=True):
    """`value` (an int: the digits without the point) as a packed field of
    `length` bytes, sign nibble C/D (F unsigned)."""
    digits = str(abs(value)).rjust(length * 2 - 1, "0")
    assert len(digits) == length * 2 - 1
    sign = ("D" if value < 0 else "C") if signed else "F"
    return bytes.fromhex(digits + sign)


def zoned(value, length, signed=True, negative=None):
    """`value` as an EBCDIC zoned field of `length` digits, the sign in the
    last byte's zone (C/D, F unsigned)."""
    digits = str(abs(value)).rjust(length, "0")
    assert len(digits) == length
    negative = value < 0 if negative is None else negative
    zone = (0xD0 if negative else 0xC0) if signed else 0xF0
    return bytes(0xF0 | int(d) for d in digits[:-1]) + bytes([zone | int(digits[-1])])


def customer_bytes(cust_id, name, balance, visits, since, branch, history):
    """One CUSTOMER record; `balance` and `history` in hundredths."""
    record = (struct.pack(">i", cust_id) + name.ljust(10).encode("cp037") +
              packed(balance, 5) + zoned(visits, 5) + zoned(since, 8, signed=False) +
              struct.pack(">h", branch) + b"\x40\x40" +
              b"".join(packed(amount, 3) for amount in history))
    assert len(record) == CUSTOMER_LENGTH
    return record


def customer_values(cust_id, name, balance, visits, since, branch, history):
    """The same customer as read_records gives it with decimals='decimal'."""
    values = [cust_id, name.rstrip(), Decimal(balance).scaleb(-2), visits, since, branch]
    return dict(zip(CUSTOMER_COLUMNS, values + [Decimal(a).scaleb(-2) for a in history]))


def customer(number):
    """The customer of a generated file at `number` (from 0): every field
    varies, signs included."""
    sign = -1 if number % 3 == 0 else 1
    return (number * 7919 % 2**32 - 2**31, f"CUST {number % 9973}", sign * (number * 37 % 10**9),
            sign * (number % 99999), 19000101 + number % 1000, number % 65536 - 32768,
            [number % 99999, -(number * 3 % 99999)])


@pytest.fixture(scope="session")
def zuldt_module():
    import zuldt
    return zuldt


@pytest.fixture(scope="session")
def customer_layout(zuldt_module):
    return zuldt_module.Layout.from_copybook(CUSTOMER_COPYBOOK)


def write_customers(path, count, rdw=False, start=0, little=False):
    """A file of `count` customers; returns their bytes. `little`: each
    descriptor in bytes 2-3, low byte first, after 2 zero bytes."""
    with open(path, "wb") as file:
        for number in range(start, start + count):
            record = customer_bytes(*customer(number))
            if rdw:
                file.write(struct.pack("<HH", 0, len(record) + 4) if little else
                           struct.pack(">HH", len(record) + 4, 0))
            file.write(record)
    return path


def pytest_configure(config):
    # distributed's event loop set-up, not ours.
    config.addinivalue_line("filterwarnings", "ignore::DeprecationWarning:tornado")
