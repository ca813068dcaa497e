# SPDX-License-Identifier: MIT
"""Whole files of host records as pandas frames, and frames back to files."""

import os

import numpy
import pandas

from . import _options, _zuldt
from ._errors import FieldError
from ._layout import unknown_column_message
from ._values import value_text

ERROR_COLUMNS = ["record", "field", "offset", "status", "position", "message"]

# Rows encoded a call: bounds the text held for the values at once.
_WRITE_CHUNK_ROWS = 65536


@_options.document
def read_records(layout, path, columns=None, decimals="decimal",
                 record_format=_options.DEFAULT_RECORD_FORMAT,
                 codepage=_options.DEFAULT_CODE_PAGE, threads=None, errors="raise", *,
                 record_length=None, strict=False, keep_blanks=False,
                 positive_sign=_options.DEFAULT_POSITIVE_SIGN,
                 float_format=_options.DEFAULT_FLOAT_FORMAT, max_errors=None, binary_digits=None,
                 first_record=1, record_count=None, start_offset=0, start_number=1,
                 errors_file=None, rdw_endian=_options.DEFAULT_RDW_ENDIAN,
                 rdw_length=_options.DEFAULT_RDW_LENGTH,
                 rdw_reserved=_options.DEFAULT_RDW_RESERVED, variable_occurs=False,
                 record_length_field=None, record_length_adjust=0, skip_header=0,
                 skip_trailer=0, record_prefix=0, record_suffix=0, add_columns=None,
                 hex_columns=False, segment_field=None, segments=None,
                 segment_default=_options.DEFAULT_SEGMENT_DEFAULT, segment_filter=None,
                 split_segments=False, blank_numbers=_options.DEFAULT_BLANK_NUMBERS,
                 decimal_point=_options.DEFAULT_DECIMAL_POINT):
    """Reads a file of host records into a pandas DataFrame, one column per
    field of `layout` (or those named in `columns`, in that order).

    `add_columns`: generated columns first in the frame, in this order
    whatever the order given: {add_columns_words}. _record, _offset and
    _length are int64, _segment (with segment_field) and _file str. `hex_columns`: a NAME_hex column (str)
    after each field, the bytes the record holds of it in upper-case hex,
    a refused value's too; None for an occurrence the counter leaves out.
    A generated or hex name that is a field's already is a ValueError.

    Column types: int64 for binaries and decimals without a scale; for
    scaled decimals, by `decimals`: "decimal" (decimal.Decimal objects),
    "float" (float64) or "string" (the plain text, "-12.50"); str for text.
    Decimals without a scale of more than 18 digits are Python ints, and
    8-byte unsigned binaries uint64. Integer columns that can miss a value
    (with errors other than "raise", or inside an OCCURS DEPENDING ON table)
    are pandas' nullable Int64.

    A file compressed with gzip or bzip2 (members or streams back to back
    too) is decompressed as it is read, told by its first bytes; records,
    numbers and offsets are those of the decompressed data.

    The options are the zuldt command's, by the same names and defaults.
    `record_format`: {record_format_words}.
    RDW descriptors: `rdw_endian`: {rdw_endian_words}. `rdw_length`:
    {rdw_length_words}. `rdw_reserved`: {rdw_reserved_words}.
    `record_length_field`: the name of a numeric field of each record that
    holds its length (plus `record_length_adjust`, which may be negative),
    for files without descriptors; the field lies outside any table, before
    any OCCURS DEPENDING ON table. `skip_header`, `skip_trailer`: bytes at
    the start and end of the file that are not records (record numbers and
    offsets are unchanged). `record_prefix`, `record_suffix`: bytes before
    (and its descriptor) and after each record that are no part of it.
    `record_length`: fixed records of this length when it is not the
    layout's (bytes past the layout are ignored); the layout's smallest
    record to 1 GiB; "segment" for records each as long as its own
    segment's alternative, back to back (with `segments`). `variable_occurs`: fixed records and lines of a layout
    with OCCURS DEPENDING ON are each as long as their counters give (by
    default each takes the layout's largest length, as on the host).
    `codepage`: the code page of text, any single-byte page
    iconv knows: {codepage_words}; a page whose digits are ASCII's (latin1,
    cp1252, ISO-8859-15) reads zoned numbers, signs and blanks as ascii does,
    and only "ascii" is 7-bit. `threads`: the decoding threads, 1 to
    1024 (all cores when None). `keep_blanks`: keep the trailing blanks of
    text. `strict`: refuse what would not encode back to the same bytes (a
    positive sign other than the one `positive_sign` prefers, B, A or E
    signs) and stop at the first refusal. `positive_sign`: the sign nibble a
    positive number is written with: {positive_sign_words}.
    `float_format`: how COMP-1 and COMP-2 fields hold their values:
    {float_format_words}. Their columns are float64, each value the double
    nearest the text the command writes for it (decimals="string": that
    text). `blank_numbers`, for a zoned (numeric DISPLAY) field of blanks
    only: {blank_numbers_words}; null makes its integer column nullable
    (Int64), NaN in float64 and None in object columns. A BLANK WHEN ZERO
    field of blanks is zero whatever it says.
    `binary_digits`: how many digits a binary value may have (None: "picture"
    with `strict`, else "bytes"): {binary_digits_words}.
    `decimal_point`, of edited pictures (their PICTURE strings and bytes;
    values keep '.'): {decimal_point_words}. Edited numeric columns are
    numbers as zoned ones are, edited text columns str.
    `max_errors`: stop at that many refused fields, raising the last one's
    FieldError whatever `errors` says (None: no limit).

    A refused field: `errors="raise"` raises FieldError (record, field,
    offset, status, position); "null" makes the value missing (None, NaN or
    NA); "collect" does the same and returns a pair, the frame and a frame
    of the refusals (record, field, offset, status, position, message).
    A truncated last record or a bad record descriptor raises RecordError
    after the records before it were read, except with "collect", where it
    is one more row (field None). A damaged compressed stream raises
    RecordError (status BAD_COMPRESSED_DATA) whatever `errors`: the rows it
    gave before its fault were never checked.

    `errors_file`: a path that gets every refusal of the read, one a line,
    whatever `errors` says: JSON lines for a name ending in .jsonl or
    .ndjson, else CSV with a header row; the columns of the zuldt command's
    --errors (record, field path, offset, status, position, the field's
    bytes in hex, message). Written under a temporary name and renamed once
    the read ends, however it ends (a refusal raised is its last row); a
    path that is the file read or the layout's copybook is refused with
    OSError.

    Multi-segment files: `segment_field` names the field of every record
    (outside the REDEFINES alternatives) whose value says which alternative
    the record is; `segments` maps alternatives (by name, or by a field inside
    one) to their ids, {"COMPANY": ["C", "D"]}, ids as text
    or hex ("X'C300'"), trailing blanks and X'00' ignored. The frame has the
    columns of every alternative that can appear, None (or NA) where a row's
    own alternative lacks them. `segment_default`, for an id no alternative
    is mapped to: {segment_default_words}. `segment_filter`: the ids of the
    only records read (without `segments` they are read with the layout's
    own alternative). Rows skipped leave their numbers out of the index.
    `split_segments=True` returns a dict of frames by segment id in place of
    the frame, each with only the columns its segment's records hold.

    The index is the record's number in the file less one (0 for the first
    record). `first_record` (from 1) and `record_count` read a slice;
    `start_offset` and `start_number` begin at a record boundary already
    known (for RDW files cut into parts).
    """
    options = _options.read_options(record_format, codepage, threads, record_length, strict,
                                    keep_blanks, positive_sign, max_errors, rdw_endian,
                                    rdw_length, rdw_reserved, variable_occurs, float_format,
                                    blank_numbers, binary_digits, decimal_point)
    framing = _options.framing_options(record_length_field, record_length_adjust, skip_header,
                                       skip_trailer, record_prefix, record_suffix)
    output = _options.output_columns(add_columns, hex_columns)
    first_record = _options.integer("first_record", first_record, 1)
    record_count = _options.integer("record_count", record_count, 0, none=True)
    start_offset = _options.integer("start_offset", start_offset, 0)
    start_number = _options.integer("start_number", start_number, 1)
    if columns is not None:
        columns = [columns] if isinstance(columns, str) else list(columns)
        if not columns:
            raise ValueError("columns names no column")
    native = layout._native
    split_segments = _options.flag("split_segments", split_segments)
    segment_options = _options.segment_options(segment_field, segments, segment_default,
                                               segment_filter)
    if split_segments and not segment_options["segment_field"]:
        raise ValueError("split_segments needs segment_field: the frames are by segment id")
    try:
        arrays, first_index, rows, refusals, *by_segment = _zuldt.read_frame(
            native, os.fspath(path), columns or [], decimals, options["record_format"],
            options["codepage"], _thread_count(options["threads"]), errors, first_record,
            record_count, start_offset, start_number, options["record_length"] or 0,
            strict=options["strict"], keep_blanks=options["keep_blanks"],
            positive_sign=options["positive_sign"], max_errors=options["max_errors"],
            binary_digits=options["binary_digits"],
            errors_file="" if errors_file is None else os.fspath(errors_file),
            rdw_endian=options["rdw_endian"], rdw_length=options["rdw_length"],
            rdw_reserved=options["rdw_reserved"], variable_occurs=options["variable_occurs"],
            framing=framing, segment_length=options["segment_length"], **output,
            float_format=options["float_format"], blank_numbers=options["blank_numbers"],
            **segment_options, decimal_point=options["decimal_point"])
    except KeyError as error:
        raise KeyError(error.args[0]) from None
    frame = _frame(arrays, first_index, rows)
    if split_segments:
        row_segments, segment_columns = by_segment
        ids = pandas.Series(row_segments, index=frame.index, dtype=object)
        frame = {segment: frame.loc[ids == segment, names]
                 for segment, names in segment_columns.items()}
    if errors != "collect":
        return frame
    return frame, error_frame(refusals)


def _thread_count(threads):
    if threads is None:
        try:
            return min(len(os.sched_getaffinity(0)), _options.MAX_THREADS)
        except AttributeError:
            return 0
    return threads


def _frame(arrays, first_index, rows):
    data = {}
    for name, values, mask in arrays:
        if mask is not None:
            values = pandas.arrays.IntegerArray(values, mask)
        data[name] = values
    if isinstance(first_index, int):
        index = pandas.RangeIndex(first_index, first_index + rows)
    else:
        # The numbers of the rows kept, where segments were skipped.
        index = pandas.Index(first_index)
    return pandas.DataFrame(data, index=index, copy=False)


def error_frame(rows):
    frame = pandas.DataFrame(rows, columns=ERROR_COLUMNS)
    return frame.astype({"record": "int64", "offset": "int64", "position": "Int64",
                         "field": "object", "status": "object", "message": "object"})


@_options.document
def write_records(layout, frame, path, record_format=_options.DEFAULT_RECORD_FORMAT,
                  codepage=_options.DEFAULT_CODE_PAGE, *, record_length=None,
                  positive_sign=_options.DEFAULT_POSITIVE_SIGN,
                  float_format=_options.DEFAULT_FLOAT_FORMAT, binary_digits=None,
                  rdw_endian=_options.DEFAULT_RDW_ENDIAN, rdw_length=_options.DEFAULT_RDW_LENGTH,
                  rdw_reserved=_options.DEFAULT_RDW_RESERVED, variable_occurs=False,
                  block_size=_options.DEFAULT_BLOCK_SIZE, record_length_field=None,
                  record_length_adjust=0, segment_field=None, segments=None,
                  segment_default=_options.DEFAULT_SEGMENT_DEFAULT,
                  blank_numbers=_options.DEFAULT_BLANK_NUMBERS,
                  decimal_point=_options.DEFAULT_DECIMAL_POINT):
    """Writes the rows of `frame` as host records to `path`: one record a
    row, each column into the layout's column of its name (the generated
    and hex columns read_records adds are passed over). Columns the
    frame lacks are missing values (blanks for text; an error for a number
    the record holds). Values: ints, floats, Decimals or text for numbers,
    str for text; None, NaN and NA are missing.

    The file is written under a temporary name beside `path`, synced and
    renamed once every row went in: a refused value (FieldError naming the
    row from 1 and the field) or an interrupt leaves no file, nor a partial
    one, and a file replaced keeps its mode. A device or FIFO is written in
    place; through a symbolic link the file it names is replaced. A path
    that is the layout's copybook is refused, as file errors are, with
    OSError (FileNotFoundError, IsADirectoryError, ...).

    `record_format`: {record_format_words}. `codepage`, `record_length`,
    `variable_occurs`: as read_records takes them (records of a layout with
    OCCURS DEPENDING ON are written at its largest length, padded with
    blanks, unless `variable_occurs`); lines end with LF. `positive_sign`: the sign nibble positive
    numbers are written with: {positive_sign_words}. `float_format`: how
    COMP-1 and COMP-2 fields are written: {float_format_words}; a float
    goes in as the value of the format nearest that double. `binary_digits`:
    how many digits a binary value may have (None: "bytes"):
    {binary_digits_words}. `decimal_point`, of edited pictures, as
    read_records takes it: {decimal_point_words}. RDW descriptors:
    `rdw_endian`: {rdw_endian_words}. `rdw_length`: {rdw_length_words}.
    `rdw_reserved`, as read_records takes it: {rdw_reserved_words}; the
    reserved bytes are written zero either way. A record longer than a descriptor counts (65,531 bytes, 65,535 with
    "excludes-header") is refused and leaves no file. `block_size`: the
    largest VB block written, its descriptor included (9 to 2**31 - 1; a
    block over 32,760 bytes takes the extended block descriptor).
    `record_length_field` (with `record_length_adjust`): the field set to
    each record's length less the adjust, whatever the frame holds for it.

    Multi-segment files: `segment_field`, `segments` and `segment_default`
    as read_records takes them; each row is its segment field's alternative
    (a value in another alternative's column is refused), padded with blanks
    to the layout's length in fixed files and at its own length in RDW (and
    with `record_length="segment"`).

    `blank_numbers`: a missing value of a zoned (numeric DISPLAY) field is
    refused ("refuse"), written as blanks ("null") or as zero ("zero"), as
    read_records reads them back.
    """
    record_format = _options.word("record_format", record_format)
    codepage = _options.code_page(codepage)
    record_length, segment_length = _options.record_length_option(record_length)
    positive_sign = _options.word("positive_sign", positive_sign)
    float_format = _options.word("float_format", float_format)
    blank_numbers = _options.word("blank_numbers", blank_numbers)
    binary_digits = _options.binary_digits_option(binary_digits)
    decimal_point = _options.word("decimal_point", decimal_point)
    rdw = _options.rdw_options(rdw_endian, rdw_length, rdw_reserved)
    variable_occurs = _options.flag("variable_occurs", variable_occurs)
    framing = dict(_options.length_field_options(record_length_field, record_length_adjust),
                   block_size=_options.integer("block_size", block_size, 9,
                                               _options.MAX_BLOCK_SIZE))
    segment_options = _options.segment_options(segment_field, segments, segment_default, None)
    del segment_options["segment_filter"]
    known = set(layout.columns)
    if segment_options["segment_field"]:
        # Every alternative the segments map has its columns.
        known = {name for name, _, _ in _zuldt.column_types(
            layout._native, [], "string", "null", codepage, **segment_options)}
    names = []
    positions = []
    seen = set()
    for position, name in enumerate(str(name) for name in frame.columns):
        if name not in known:
            # The generated and hex columns read_records adds.
            if layout._native.is_added_column(name):
                continue
            raise KeyError(unknown_column_message(name, layout.columns))
        if name in seen:
            raise ValueError(f"the frame has two columns named {name!r}; give each field "
                             "one column")
        seen.add(name)
        names.append(name)
        positions.append(position)
    # The file system's bytes (a name that is not UTF-8 included); "-" is a
    # file of that name, as open() takes it, not standard output.
    path = os.fsencode(path)
    if path == b"-":
        path = b"./-"
    floats = {field.name for field in layout.fields if field.kind == "float"}
    writer = _zuldt.RecordWriter(layout._native, names, record_format, codepage,
                                 record_length or 0, path, positive_sign=positive_sign,
                                 binary_digits=binary_digits,
                                 variable_occurs=variable_occurs, framing=framing,
                                 segment_length=segment_length, float_format=float_format,
                                 blank_numbers=blank_numbers,
                                 **rdw, **segment_options, decimal_point=decimal_point)
    try:
        for start in range(0, len(frame), _WRITE_CHUNK_ROWS):
            part = frame.iloc[start:start + _WRITE_CHUNK_ROWS]
            inputs = [_column_input(part.iloc[:, i], name, name in floats)
                      for i, name in zip(positions, names)]
            try:
                writer.write(inputs, start)
            except FieldError as error:
                if error.field in names and error.record is not None:
                    error.input = frame[error.field].iloc[error.record - 1]
                raise
        writer.commit()
    except BaseException:
        writer.abandon()
        raise


def _column_input(series, name, exact=False):
    """`exact`: a COMP-1 or COMP-2 column, whose floats go in as their exact
    decimal value, so that the field gets the value nearest the double."""
    dtype = series.dtype
    if isinstance(dtype, numpy.dtype) and not (exact and dtype.kind == "f"):
        if dtype.kind == "i":
            return series.to_numpy(dtype=numpy.int64)
        if dtype.kind == "u":
            return series.to_numpy(dtype=numpy.uint64)
        if dtype.kind == "f":
            return series.to_numpy(dtype=numpy.float64)
    return [value_text(value, name, exact) for value in series.to_numpy(dtype=object)]
