# SPDX-License-Identifier: MIT
"""Python values as the plain decimal text the record layer takes."""

import decimal
import math
import numbers


def value_text(value, field, exact=False):
    """The text of `value` for the field named `field`, or None for a
    missing value (None, NaN, pandas' NA). `exact`: a float's text is its
    exact decimal value, for COMP-1 and COMP-2 fields, which take the value
    of their format nearest it."""
    if value is None:
        return None
    if isinstance(value, str):
        return value
    if isinstance(value, bool):
        raise TypeError(f"field {field}: {value!r} is a bool, not a number or text")
    if isinstance(value, numbers.Integral):
        return str(int(value))
    if isinstance(value, decimal.Decimal):
        if value.is_nan():
            return None
        # 'f' never writes an exponent: Decimal('1E+2') is "100".
        return format(value, "f")
    if isinstance(value, numbers.Real):
        value = float(value)
        if math.isnan(value):
            return None
        if exact:
            # An infinity is no number: the field refuses its text.
            return str(decimal.Decimal(value)) if math.isfinite(value) else repr(value)
        # The shortest text that reads back as the same float, without an
        # exponent.
        return format(decimal.Decimal(repr(value)), "f")
    if _is_missing(value):
        return None
    raise TypeError(f"field {field}: {type(value).__name__} {value!r} is not a number or text")


def _is_missing(value):
    try:
        import pandas
    except ImportError:
        return False
    return value is pandas.NA or value is pandas.NaT
