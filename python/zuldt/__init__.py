# SPDX-License-Identifier: MIT
"""zuldt: host records (COBOL copybook layouts: binary, packed and zoned
decimal, EBCDIC text) to Python values and pandas frames, and back.

Fields are converted by the zuldt field library through its record layer:
the same conversions, signs and errors as the ``zuldt`` command.
"""

from ._errors import CodePageError, FieldError, LayoutError, RecordError
from ._fields import (
    bin2_to_int,
    bin4_to_int,
    bytes_to_hex,
    check_ebcdic,
    decimal_to_packed,
    decimal_to_zoned,
    hex_to_bytes,
    int_to_bin2,
    int_to_bin4,
    packed_to_decimal,
    zoned_to_decimal,
)
from ._layout import Field, Layout
from ._frames import read_records, write_records

__all__ = [
    "CodePageError",
    "Field",
    "FieldError",
    "Layout",
    "LayoutError",
    "RecordError",
    "bin2_to_int",
    "bin4_to_int",
    "bytes_to_hex",
    "check_ebcdic",
    "decimal_to_packed",
    "decimal_to_zoned",
    "hex_to_bytes",
    "int_to_bin2",
    "int_to_bin4",
    "packed_to_decimal",
    "read_records",
    "write_records",
    "zoned_to_decimal",
]
