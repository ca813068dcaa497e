# SPDX-License-Identifier: MIT
"""Files of host records as Dask frames, read in parallel on a laptop's
cores or a cluster's workers.

    import dask.distributed, zuldt, zuldt.dask
    client = dask.distributed.Client("tcp://scheduler:8786")
    layout = zuldt.Layout.from_copybook("customers.cpy")
    frame = zuldt.dask.read_records(layout, "/data/customers-*.dat")
"""

import glob
import os

import dask
import dask.dataframe
import numpy
import pandas
from dask.utils import parse_bytes

from . import _frames, _options, _zuldt

_DTYPES = {"int64": (numpy.dtype("int64"), "Int64"), "uint64": (numpy.dtype("uint64"), "UInt64"),
           "float64": (numpy.dtype("float64"), "float64")}


def read_records(layout, paths_or_glob, blocksize="64MiB", *, columns=None,
                 decimals="decimal", record_format=_options.DEFAULT_RECORD_FORMAT,
                 codepage=_options.DEFAULT_CODE_PAGE, threads=1, errors="raise",
                 record_length=None, strict=False, keep_blanks=False,
                 positive_sign=_options.DEFAULT_POSITIVE_SIGN,
                 float_format=_options.DEFAULT_FLOAT_FORMAT, max_errors=None, binary_digits=None,
                 errors_file=None, rdw_endian=_options.DEFAULT_RDW_ENDIAN,
                 rdw_length=_options.DEFAULT_RDW_LENGTH,
                 rdw_reserved=_options.DEFAULT_RDW_RESERVED, variable_occurs=False,
                 record_length_field=None, record_length_adjust=0, skip_header=0,
                 skip_trailer=0, record_prefix=0, record_suffix=0, add_columns=None,
                 hex_columns=False, segment_field=None, segments=None,
                 segment_default=_options.DEFAULT_SEGMENT_DEFAULT, segment_filter=None,
                 blank_numbers=_options.DEFAULT_BLANK_NUMBERS,
                 decimal_point=_options.DEFAULT_DECIMAL_POINT):
    """Reads host record files into a dask.dataframe.DataFrame, each file cut
    into partitions of about `blocksize` bytes on record boundaries: fixed
    length files by arithmetic (their header, trailer, prefixes and suffixes
    too), lines files where a line begins (each partition after the first LF
    at or after its byte range's start, as text readers cut), RDW and VB
    files (VB at block boundaries), files whose record length is held in a
    field, and fixed ones with variable_occurs by a first pass over their
    records, run where the files are (on the workers, under a distributed
    Client). The partitions of a lines file number their records from the
    lines the partitions before them hold, which each counts in its own
    range.
    A gzip or bzip2 compressed file is one partition, and so is a file of
    record_length="segment", whose records are found only from its start.

    The keywords are those of zuldt.read_records; each partition is one
    read_records call on a worker (`threads` decoding threads each). The
    index is the record's number in its file less one, as read_records
    gives it, so that a row can be traced back to its record, and the
    _record and _offset of `add_columns` are the file's numbers, not the
    partition's. errors is
    "raise" or "null" (a refusals frame does not fit a Dask frame);
    max_errors counts the refusals of one partition. errors_file is not
    taken: the partitions are read apart, on any worker, and no one of them
    can write the whole run's refusals; read the file with read_records for
    that.
    """
    if errors_file is not None:
        raise ValueError("errors_file is not taken by zuldt.dask.read_records: its partitions "
                         "are read apart; zuldt.read_records writes the refusals of a file")
    options = _options.read_options(record_format, codepage, threads, record_length, strict,
                                    keep_blanks, positive_sign, max_errors, rdw_endian,
                                    rdw_length, rdw_reserved, variable_occurs, float_format,
                                    blank_numbers, binary_digits, decimal_point)
    framing = _options.framing_options(record_length_field, record_length_adjust, skip_header,
                                       skip_trailer, record_prefix, record_suffix)
    output = _options.output_columns(add_columns, hex_columns)
    # Records as long as their own segments are found only from the start of
    # the file: each such file is one partition.
    segment_length = options.pop("segment_length")
    if errors not in ("raise", "null"):
        raise ValueError("errors is 'raise' or 'null' for Dask frames")
    if columns is not None:
        columns = [columns] if isinstance(columns, str) else list(columns)
    if isinstance(blocksize, str):
        blocksize = parse_bytes(blocksize)
    if blocksize < 1:
        raise ValueError("blocksize is at least 1 byte")
    paths = _expand(paths_or_glob)
    segment_options = _options.segment_options(segment_field, segments, segment_default,
                                               segment_filter)
    read_options = dict(options, columns=columns, decimals=decimals, errors=errors, **framing,
                        **output, segment_field=segment_field, segments=segments,
                        segment_default=segment_default, segment_filter=segment_filter)
    if segment_length:
        read_options["record_length"] = "segment"
    record_format = options["record_format"]
    rdw = {name: options[name] for name in ("rdw_endian", "rdw_length", "rdw_reserved")}
    meta = _meta(layout, columns, decimals, errors, options["codepage"], segment_options,
                 output, options["blank_numbers"], options["decimal_point"])
    if record_format == "lines":
        return _read_lines(layout, paths, blocksize, read_options, meta)

    plans = dask.compute(*[
        dask.delayed(_plan_file, pure=True)(layout, path, record_format, codepage,
                                            record_length, variable_occurs, blocksize, rdw,
                                            framing, segment_length)
        for path in paths])
    parts = [(path,) + part for path, plan in zip(paths, plans) for part in plan]
    divisions = None
    if len(paths) == 1 and parts[-1][5] is not None:
        starts = [part[1] - 1 for part in parts]
        last = parts[-1]
        end = last[1] - 1 + max(last[5] - 1, 0)
        if all(a < b for a, b in zip(starts, starts[1:])) and end >= starts[-1]:
            divisions = tuple(starts) + (end,)
    return dask.dataframe.from_map(
        _read_part, parts, args=(layout, read_options), meta=meta, divisions=divisions,
        label="zuldt-read-records", enforce_metadata=False)


def _expand(paths_or_glob):
    if isinstance(paths_or_glob, (str, os.PathLike)):
        paths_or_glob = [paths_or_glob]
    paths = []
    for entry in paths_or_glob:
        entry = os.fspath(entry)
        if glob.has_magic(entry):
            found = sorted(glob.glob(entry))
            if not found:
                raise FileNotFoundError(f"no file matches {entry}")
            paths.extend(found)
        else:
            paths.append(entry)
    if not paths:
        raise FileNotFoundError("no file to read")
    return paths


def _meta(layout, columns, decimals, errors, codepage, segment_options, output, blank_numbers,
          decimal_point):
    data = {}
    # The decimal point may give an edited picture another scale, so another type.
    for name, kind, nullable in _zuldt.column_types(layout._native, columns or [], decimals,
                                                    errors, codepage, **segment_options,
                                                    **output, blank_numbers=blank_numbers,
                                                    decimal_point=decimal_point):
        plain, masked = _DTYPES.get(kind, (numpy.dtype(object), None))
        data[name] = pandas.Series([], dtype=masked if nullable and masked else plain)
    return pandas.DataFrame(data, index=pandas.RangeIndex(0))


def _plan_file(layout, path, record_format, codepage, record_length, variable_occurs, blocksize,
               rdw, framing, segment_length=False):
    """[(first_record, record_count, start_offset, start_number, records)]
    for one file; the last part reads to the end of the file."""
    if segment_length or _zuldt.file_compression(path) != "none":
        # A compressed stream, or records found only one after another from
        # the first: the file is one part.
        return [(1, None, 0, 1, None)]
    if (record_format == "fixed" and not (layout.variable_length and variable_occurs)
            and framing["record_length_field"] is None):
        # Each record with its prefix and suffix, between the header and trailer.
        length = ((record_length or layout.record_length) + framing["record_prefix"]
                  + framing["record_suffix"])
        size = max(os.path.getsize(path) - framing["skip_header"] - framing["skip_trailer"], 0)
        # A short last record counts: its part reports it.
        records = -(-size // length)
        per_part = max(1, blocksize // length)
        firsts = list(range(1, records + 1, per_part)) or [1]
        return [(first, per_part if first != firsts[-1] else None, 0, 1,
                 min(per_part, records - first + 1)) for first in firsts]
    slices = _zuldt.record_boundaries(layout._native, path, record_format, codepage,
                                      record_length or 0, blocksize,
                                      variable_occurs=variable_occurs, framing=framing, **rdw)
    return [(number, count if i + 1 < len(slices) else None, offset, number, count)
            for i, (offset, number, count) in enumerate(slices)]


def _read_part(part, layout, options):
    path, first_record, record_count, start_offset, start_number, _ = part
    return _frames.read_records(layout, path, first_record=first_record,
                                record_count=record_count, start_offset=start_offset,
                                start_number=start_number, **options)


_SCAN_BYTES = 1 << 20


def _read_lines(layout, paths, blocksize, options, meta):
    parts = []
    for path in paths:
        if _zuldt.file_compression(path) != "none":
            # A compressed stream is read from its start: the file is one part.
            parts.append(dask.delayed(_frames.read_records, pure=True)(layout, path, **options))
            continue
        size = os.path.getsize(path)
        begins = list(range(0, size, blocksize)) or [0]
        ranges = list(zip(begins, begins[1:] + [size]))
        counts = [dask.delayed(_line_part, pure=True)(path, begin, end) for begin, end in ranges]
        parts.extend(dask.delayed(_read_line_part, pure=True)(path, counts[:i + 1], layout,
                                                              options)
                     for i in range(len(ranges)))
    return dask.dataframe.from_delayed(parts, meta=meta, verify_meta=False)


def _line_start(file, offset):
    """Where the first line after the first LF at or after `offset` begins
    (the end of the file when there is none); 0 for 0."""
    if offset == 0:
        return 0
    file.seek(offset)
    while True:
        chunk = file.read(_SCAN_BYTES)
        if not chunk:
            return offset
        found = chunk.find(b"\n")
        if found >= 0:
            return offset + found + 1
        offset += len(chunk)


def _line_part(path, begin, end):
    """(start, lines) of the partition of bytes [begin, end): where its
    first line begins, and how many lines begin from there up to where the
    next partition's first line does. Only the partition's own bytes are
    read, and those up to the next line end after it."""
    with open(path, "rb") as file:
        size = os.fstat(file.fileno()).st_size
        start = _line_start(file, begin)
        stop = _line_start(file, end) if end < size else size
        lines = 0
        last = b""
        file.seek(start)
        left = max(stop - start, 0)
        while left > 0:
            chunk = file.read(min(left, _SCAN_BYTES))
            if not chunk:
                break
            lines += chunk.count(b"\n")
            last = chunk[-1:]
            left -= len(chunk)
        # The file's last line may end without LF.
        if stop == size and stop > start and last != b"\n":
            lines += 1
    return start, lines


def _read_line_part(path, counts, layout, options):
    start, lines = counts[-1]
    number = 1 + sum(count for _, count in counts[:-1])
    return _frames.read_records(layout, path, first_record=number, record_count=lines,
                                start_offset=start, start_number=number, **options)
