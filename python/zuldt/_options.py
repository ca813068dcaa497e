# SPDX-License-Identifier: MIT
"""The options of reading and writing records, checked here once for every
function that takes them: the same names, defaults, words and limits as the
``zuldt`` command, taken from the record layer at import time."""

import numbers

from . import _zuldt

WORDS = _zuldt.option_words()
DEFAULT_CODE_PAGE = _zuldt.default_code_page
DEFAULT_RECORD_FORMAT = WORDS["record_format"][0][0]
DEFAULT_POSITIVE_SIGN = WORDS["positive_sign"][0][0]
DEFAULT_FLOAT_FORMAT = WORDS["float_format"][0][0]
DEFAULT_RDW_ENDIAN = WORDS["rdw_endian"][0][0]
DEFAULT_RDW_LENGTH = WORDS["rdw_length"][0][0]
DEFAULT_RDW_RESERVED = WORDS["rdw_reserved"][0][0]
DEFAULT_SEGMENT_DEFAULT = WORDS["segment_default"][0][0]
DEFAULT_COPYBOOK_FORMAT = WORDS["copybook_format"][0][0]
DEFAULT_BLANK_NUMBERS = WORDS["blank_numbers"][0][0]
DEFAULT_DECIMAL_POINT = WORDS["decimal_point"][0][0]
MAX_RECORD_LENGTH = _zuldt.max_record_length
MAX_THREADS = _zuldt.max_threads
DEFAULT_BLOCK_SIZE = _zuldt.default_block_size
MAX_BLOCK_SIZE = _zuldt.max_block_size
MAX_SKIP_TRAILER = _zuldt.max_skip_trailer
_UINT64_MAX = 2**64 - 1


def word(name, value):
    """The record layer's word for `value`, or ValueError naming `name` and
    the words it takes."""
    if not isinstance(value, str):
        raise TypeError(f"{name} is a str, not {type(value).__name__}")
    return _zuldt.parse_option(name, value)


def code_page(value):
    if not isinstance(value, str):
        raise TypeError(f"codepage is a str, not {type(value).__name__}")
    return value


def flag(name, value):
    if not isinstance(value, bool):
        raise TypeError(f"{name} is True or False, not {value!r}")
    return value


def integer(name, value, low, high=_UINT64_MAX, *, none=False):
    """`value` as an int in [low, high]; None passes where `none` allows it."""
    if value is None and none:
        return None
    if isinstance(value, bool) or not isinstance(value, numbers.Integral):
        raise TypeError(f"{name} is an int, not {type(value).__name__}")
    value = int(value)
    if not low <= value <= high:
        # As the record layer's check_option_range words it.
        expected = f"{low} or more" if high == _UINT64_MAX else f"{low} to {high}"
        raise ValueError(f"{name} must be {expected}, not {value}")
    return value


def rdw_options(rdw_endian, rdw_length, rdw_reserved):
    """The form of RDW descriptors, checked: read_records', zuldt.dask's and
    write_records' keywords of those names."""
    return {
        "rdw_endian": word("rdw_endian", rdw_endian),
        "rdw_length": word("rdw_length", rdw_length),
        "rdw_reserved": word("rdw_reserved", rdw_reserved),
    }


def length_field_options(record_length_field, record_length_adjust):
    """A record's length held in a field of it: read_records', zuldt.dask's
    and write_records' keywords of those names."""
    if record_length_field is not None and not isinstance(record_length_field, str):
        raise TypeError("record_length_field is a str or None, not "
                        f"{type(record_length_field).__name__}")
    if record_length_field == "":
        raise ValueError("record_length_field names a field, not ''")
    adjust = MAX_RECORD_LENGTH
    if isinstance(record_length_adjust, bool) or not isinstance(record_length_adjust,
                                                                numbers.Integral):
        raise TypeError(f"record_length_adjust is an int, not "
                        f"{type(record_length_adjust).__name__}")
    if not -adjust <= record_length_adjust <= adjust:
        raise ValueError(f"record_length_adjust must be -{adjust} to {adjust}, "
                         f"not {record_length_adjust}")
    return {"record_length_field": record_length_field,
            "record_length_adjust": int(record_length_adjust)}


def framing_options(record_length_field=None, record_length_adjust=0, skip_header=0,
                    skip_trailer=0, record_prefix=0, record_suffix=0):
    """The framing keywords of reading, checked, as the record layer takes
    them (the `framing` dict of the extension's functions)."""
    return {
        **length_field_options(record_length_field, record_length_adjust),
        "skip_header": integer("skip_header", skip_header, 0),
        "skip_trailer": integer("skip_trailer", skip_trailer, 0, MAX_SKIP_TRAILER),
        "record_prefix": integer("record_prefix", record_prefix, 0, MAX_RECORD_LENGTH),
        "record_suffix": integer("record_suffix", record_suffix, 0, MAX_RECORD_LENGTH),
    }


def record_length_option(record_length):
    """(record length or None, segment length): `record_length` is a number
    of bytes, or "segment" for records each as long as its own segment's
    alternative, back to back."""
    if record_length == "segment":
        return None, True
    return integer("record_length", record_length, 1, MAX_RECORD_LENGTH, none=True), False


def read_options(record_format, codepage, threads, record_length, strict, keep_blanks,
                 positive_sign, max_errors, rdw_endian=DEFAULT_RDW_ENDIAN,
                 rdw_length=DEFAULT_RDW_LENGTH, rdw_reserved=DEFAULT_RDW_RESERVED,
                 variable_occurs=False, float_format=DEFAULT_FLOAT_FORMAT,
                 blank_numbers=DEFAULT_BLANK_NUMBERS, binary_digits=None,
                 decimal_point=DEFAULT_DECIMAL_POINT):
    """The decoding options of read_records (and zuldt.dask's), checked."""
    record_length, segment_length = record_length_option(record_length)
    return {
        "segment_length": segment_length,
        "variable_occurs": flag("variable_occurs", variable_occurs),
        "record_format": word("record_format", record_format),
        **rdw_options(rdw_endian, rdw_length, rdw_reserved),
        "codepage": code_page(codepage),
        "threads": integer("threads", threads, 1, MAX_THREADS, none=True),
        "record_length": record_length,
        "strict": flag("strict", strict),
        "keep_blanks": flag("keep_blanks", keep_blanks),
        "positive_sign": word("positive_sign", positive_sign),
        "float_format": word("float_format", float_format),
        "max_errors": integer("max_errors", max_errors, 1, none=True),
        "blank_numbers": word("blank_numbers", blank_numbers),
        "binary_digits": binary_digits_option(binary_digits),
        "decimal_point": word("decimal_point", decimal_point),
    }


def binary_digits_option(binary_digits):
    """A word of binary_digits, or None: "picture" with strict, else "bytes"."""
    return None if binary_digits is None else word("binary_digits", binary_digits)


def output_columns(add_columns, hex_columns):
    """The generated and hex columns of read_records (and zuldt.dask's),
    checked: add_columns a list of words, hex_columns True or False."""
    if add_columns is None:
        words = []
    elif isinstance(add_columns, (str, bytes)) or not hasattr(add_columns, "__iter__"):
        raise TypeError("add_columns is a list of words such as ['record', 'offset'], not "
                        f"{type(add_columns).__name__}")
    else:
        words = [word("add_columns", value) for value in add_columns]
    return {"add_columns": words, "hex_columns": flag("hex_columns", hex_columns)}


def _id_list(name, ids):
    """Segment ids: one str or a list of them (text, or hex as "X'C300'")."""
    if isinstance(ids, str):
        return [ids]
    ids = list(ids)
    for one in ids:
        if not isinstance(one, str):
            raise TypeError(f"{name} takes segment ids as str, not {type(one).__name__}")
    return ids


def segment_options(segment_field, segments, segment_default, segment_filter):
    """The options of multi-segment files, checked: read_records' and
    zuldt.dask's keywords of those names, as the read_frame call takes them."""
    if segment_field is not None and not isinstance(segment_field, str):
        raise TypeError(f"segment_field is a str, not {type(segment_field).__name__}")
    if segments is None:
        segments = {}
    if not isinstance(segments, dict):
        raise TypeError("segments is a dict of alternative names to segment ids, not "
                        f"{type(segments).__name__}")
    pairs = []
    for alternative, ids in segments.items():
        if not isinstance(alternative, str):
            raise TypeError(f"segments takes alternative names as str, not "
                            f"{type(alternative).__name__}")
        pairs.append((alternative, _id_list("segments", ids)))
    return {
        "segment_field": segment_field or "",
        "segments": pairs,
        "segment_default": word("segment_default", segment_default),
        "segment_filter": [] if segment_filter is None else _id_list("segment_filter",
                                                                     segment_filter),
    }


# Options whose default is none of their words.
_NO_DEFAULT_WORD = {"binary_digits"}


def _word_list(option):
    first = "" if option in _NO_DEFAULT_WORD else " (the default)"
    return "; ".join(f'"{w}"{first if i == 0 else ""}: {help}'
                     for i, (w, help) in enumerate(WORDS[option]))


def document(function):
    """Fills a docstring's {record_format_words}, {positive_sign_words}, {float_format_words},
    {rdw_endian_words}, {rdw_length_words}, {rdw_reserved_words},
    {codepage_words}, {add_columns_words}, {segment_default_words},
    {copybook_format_words}, {blank_numbers_words}, {binary_digits_words} and
    {decimal_point_words}
    with the record layer's lists."""
    text = function.__doc__
    for option in ("record_format", "rdw_endian", "rdw_length", "rdw_reserved",
                   "positive_sign", "float_format", "codepage", "add_columns",
                   "segment_default", "copybook_format", "blank_numbers", "binary_digits",
                   "decimal_point"):
        text = text.replace("{" + option + "_words}", _word_list(option))
    function.__doc__ = text
    return function
