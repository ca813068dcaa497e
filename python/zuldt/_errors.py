# SPDX-License-Identifier: MIT
"""The exceptions the package raises.

Each keeps its details as attributes and survives pickling, so that an
error raised on a Dask worker reaches the client whole.
"""


class RecordError(ValueError):
    """Data the record layer refused: a record as a whole, or the file's
    framing (a truncated last record, a bad record descriptor).

    ``status`` is the status's name ("SHORT_RECORD", ...), ``record`` the
    record's number from 1 and ``offset`` its byte offset in the file (None
    outside a file).
    """

    def __init__(self, message, *, status, record=None, offset=None):
        super().__init__(message)
        self.message = message
        self.status = status
        self.record = record
        self.offset = offset

    def _details(self):
        return {"status": self.status, "record": self.record, "offset": self.offset}

    def __reduce__(self):
        return (_rebuild, (type(self), self.message, self._details()))

    def __str__(self):
        # The record layer's message names the record, the field and the
        # byte already, in the words the command uses.
        return self.message


class FieldError(RecordError):
    """A field's value refused, by a field conversion or inside a record.

    ``status`` is the status's name ("DT_ERR_OVERFLOW", "BAD_SIGN", ...) or
    "POSITION" when a byte or character was refused; ``position`` is that
    byte's or character's place in the field, from 1 (None when no single
    one is at fault); ``input`` is what was refused (the field's bytes, or
    the value given). Inside a record, ``record`` (from 1), ``field`` (the
    column's name) and ``offset`` (the field's byte offset in the file)
    say where; otherwise they are None.
    """

    def __init__(self, message, *, status, position=None, input=None, record=None,
                 field=None, offset=None):
        super().__init__(message, status=status, record=record, offset=offset)
        self.position = position
        self.input = input
        self.field = field

    def _details(self):
        details = super()._details()
        details.update(position=self.position, input=self.input, field=self.field)
        return details



class LayoutError(ValueError):
    """A copybook that cannot be read or uses something outside the subset
    the record layer knows. ``line`` and ``column`` count from 1 (0 when the
    file itself could not be read)."""

    def __init__(self, reason, *, file, line, column):
        super().__init__(reason)
        self.reason = reason
        self.file = file
        self.line = line
        self.column = column

    def __reduce__(self):
        return (_rebuild, (type(self), self.reason,
                           {"file": self.file, "line": self.line, "column": self.column}))

    def __str__(self):
        return f"{self.file}:{self.line}:{self.column}: {self.reason}"


class CodePageError(ValueError):
    """A code page the system cannot convert (unknown, or not single-byte)."""


def _rebuild(cls, message, details):
    return cls(message, **details)
