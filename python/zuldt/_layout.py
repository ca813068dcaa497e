# SPDX-License-Identifier: MIT
"""Record layouts read from COBOL copybooks."""

import collections
import difflib
import os

from . import _options, _zuldt
from ._errors import LayoutError
from ._values import value_text

Field = collections.namedtuple(
    "Field", "name path offset length kind digits scale sign indexes converter")
Field.__doc__ = """One column of a layout: an elementary item (one occurrence of it).

name: the column's name in frames ("HIST-AMOUNT(2)"); path: its full path
("CUSTOMER.HISTORY(2).HIST-AMOUNT"); offset and length: its bytes in a record
whose every variable table is at its largest; kind: "text", "zoned",
"packed" or "binary"; digits and scale: the picture's digits and those after
the V (0 for text); sign: "unsigned", "trailing", "leading", "trailing
separate", "leading separate" or "two's complement"; indexes: the OCCURS
indexes from 1; converter: the field library's function that reads it."""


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
    def from_copybook(cls, path_or_text, redefines=None):
        """Reads a copybook: a path (str naming an existing file or ending in
        .cpy, or os.PathLike) or the copybook's text. `redefines` names the
        REDEFINES alternatives to decode in place of the first definition.
        Raises LayoutError with the file, line and column."""
        if isinstance(redefines, str):
            redefines = [redefines]
        redefines = list(redefines or [])
        if isinstance(path_or_text, bytes):
            return cls._from_text(path_or_text, "<copybook>", redefines)
        if isinstance(path_or_text, os.PathLike) or _names_a_file(path_or_text):
            path = os.fspath(path_or_text)
            try:
                with open(path, "rb") as file:
                    text = file.read()
            except OSError as error:
                raise LayoutError(f"cannot read the copybook: {error.strerror}",
                                  file=path, line=0, column=0) from None
            return cls._from_text(text, path, redefines)
        return cls._from_text(path_or_text.encode("utf-8"), "<copybook>", redefines)

    @classmethod
    def _from_text(cls, text, file_name, redefines):
        return cls(_zuldt.Layout.from_text(text, file_name, redefines))

    def __reduce__(self):
        native = self._native
        return (Layout._from_text, (native.text, native.file_name, list(native.redefines)))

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

    def decode(self, record, codepage=_options.DEFAULT_CODE_PAGE):
        """One record's bytes as a dict of column name to value: int for
        numbers without a scale, Decimal for scaled ones, str for text, None
        for an occurrence beyond its OCCURS DEPENDING ON counter. Raises
        FieldError naming the field (RecordError for the record's length)."""
        values = self._native.decode(bytes(record), codepage)
        return dict(zip(self._names, values))

    def encode(self, values, codepage=_options.DEFAULT_CODE_PAGE):
        """A dict of column name to value (int, Decimal, float, str or None)
        as one record's bytes. Columns not given are missing: blanks for
        text, an error for numbers. Raises FieldError naming the field."""
        unknown = [name for name in values if name not in self._names]
        if unknown:
            raise KeyError(unknown_column_message(unknown[0], self._names))
        inputs = [values.get(name) for name in self._names]
        texts = [value_text(value, name) for value, name in zip(inputs, self._names)]
        return self._native.encode(texts, inputs, codepage)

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
    if not isinstance(text, str):
        raise TypeError("a copybook is a path or its text (str or bytes)")
    if "\n" in text:
        return False
    return text.endswith(".cpy") or os.path.isfile(text)
