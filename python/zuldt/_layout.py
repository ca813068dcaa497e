# SPDX-License-Identifier: MIT
"""Record layouts read from COBOL copybooks."""

import collections
import difflib
import os

from . import _options, _zuldt
from ._errors import LayoutError
from ._values import value_text

Field = collections.namedtuple(
    "Field", "name path offset length kind digits scale sign indexes converter justified")
Field.__doc__ = """One column of a layout: an elementary item (one occurrence of it).

name: the column's name in frames ("HIST-AMOUNT(2)"); path: its full path
("CUSTOMER.HISTORY(2).HIST-AMOUNT"); offset and length: its bytes in a record
whose every variable table is at its largest; kind: "text", "zoned",
"packed", "binary", "national" (PIC N, UTF-16 text; a national decimal is
"zoned", its converter "record layer: national decimal") or "float" (COMP-1,
COMP-2: no digits); digits and scale: the picture's digits and those after
the V (0 for text); sign: "unsigned", "trailing", "leading", "trailing
separate", "leading separate" or "two's complement"; indexes: the OCCURS
indexes from 1; converter: the field library's function that reads it;
justified: True for text declared JUSTIFIED RIGHT (the value is placed at
the right of the field, and its blanks are data)."""


class Layout:
    """The layout of a host record, read from a COBOL copybook.

    A Layout pickles as its copybook text and options, so that it can be
    sent to other processes (Dask workers) and read again there.
    """

    __slots__ = ("_native", "fields", "_names")

    def __init__(self, native):
        self._native = native
        self.fields = [Field(*column) for column in native.columns()]
        self._names = [field.name for field in self.fields]

    @classmethod
    @_options.document
    def from_copybook(cls, path_or_text, redefines=None,
                      copybook_format=_options.DEFAULT_COPYBOOK_FORMAT):
        """Reads a copybook: a path (os.PathLike, or a str without a line
        break) or the copybook's text (a str with line breaks, or bytes).
        `redefines` names the REDEFINES alternatives to decode in place of
        the first definition, each by its name or the name of any field
        inside it. `copybook_format`: {copybook_format_words}. Raises
        LayoutError with the file, line and column, FileNotFoundError or
        IsADirectoryError for a path that names no copybook; a copybook over
        16 MiB is a LayoutError."""
        if isinstance(redefines, str):
            redefines = [redefines]
        redefines = list(redefines or [])
        copybook_format = _options.word("copybook_format", copybook_format)
        if isinstance(path_or_text, bytes):
            return cls._from_text(path_or_text, "<copybook>", redefines, copybook_format)
        if isinstance(path_or_text, os.PathLike) or _names_a_file(path_or_text):
            path = os.fspath(path_or_text)
            if isinstance(path, bytes):
                path = os.fsdecode(path)
            with open(path, "rb") as file:
                # One byte past the cap: the reader refuses it, naming the
                # cap; a device or a FIFO is read no further.
                text = file.read(_zuldt.max_copybook_size + 1)
            return cls._from_text(text, path, redefines, copybook_format)
        return cls._from_text(path_or_text.encode("utf-8"), "<copybook>", redefines,
                              copybook_format)

    @classmethod
    def _from_text(cls, text, file_name, redefines, copybook_format="auto"):
        return cls(_zuldt.Layout.from_text(text, file_name, redefines, copybook_format))

    def __reduce__(self):
        native = self._native
        return (Layout._from_text, (native.text, native.file_name, list(native.redefines),
                                    native.copybook_format))

    @property
    def record_length(self):
        """The length of the largest record."""
        return self._native.record_length

    @property
    def min_record_length(self):
        """The length of the shortest record (every variable table at its
        smallest)."""
        return self._native.min_record_length

    @property
    def variable_length(self):
        """True when a table has OCCURS DEPENDING ON."""
        return self._native.variable_length

    @property
    def columns(self):
        """The column names, in record order."""
        return list(self._names)

    def decode(self, record, codepage=_options.DEFAULT_CODE_PAGE, *,
               float_format=_options.DEFAULT_FLOAT_FORMAT):
        """One record's bytes as a dict of column name to value: int for
        numbers without a scale, Decimal for scaled ones, float for COMP-1
        and COMP-2 (read as `float_format` says), str for text, None for an
        occurrence beyond its OCCURS DEPENDING ON counter. Raises FieldError
        naming the field (RecordError for the record's length)."""
        values = self._native.decode(bytes(record), codepage,
                                     _options.word("float_format", float_format))
        return dict(zip(self._names, values))

    def encode(self, values, codepage=_options.DEFAULT_CODE_PAGE, *,
               float_format=_options.DEFAULT_FLOAT_FORMAT):
        """A dict of column name to value (int, Decimal, float, str or None)
        as one record's bytes. Columns not given are missing: blanks for
        text, an error for numbers. Raises FieldError naming the field."""
        unknown = [name for name in values if name not in self._names]
        if unknown:
            raise KeyError(unknown_column_message(unknown[0], self._names))
        inputs = [values.get(name) for name in self._names]
        texts = [value_text(value, field.name, field.kind == "float")
                 for value, field in zip(inputs, self.fields)]
        return self._native.encode(texts, inputs, codepage,
                                   _options.word("float_format", float_format))

    def __repr__(self):
        return (f"<zuldt.Layout {self._native.file_name}: {len(self.fields)} columns, "
                f"{self.record_length} bytes>")


def unknown_column_message(name, names):
    message = f"no column {name} in the layout"
    close = difflib.get_close_matches(name, names, 3)
    if close:
        message += "; did you mean " + ", ".join(close) + "?"
    return message


def _names_a_file(text):
    """A str without a line break is a path; copybook text has lines."""
    if not isinstance(text, str):
        raise TypeError("a copybook is a path or its text (str or bytes)")
    return "\n" not in text and "\r" not in text
