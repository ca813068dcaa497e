# SPDX-License-Identifier: MIT
"""Multi-segment files read into one frame: each record's own alternative's
columns, the others missing; the bytes built here by hand."""

import pandas
import pytest

import zuldt
from conftest import packed, zoned

COPYBOOK = """\
       01 CUSTOMER-FILE.
          05 SEG-ID        PIC X(2).
          05 CUST-KEY      PIC 9(3).
          05 BODY.
             10 COMPANY.
                15 CO-NAME PIC X(6).
                15 CO-EMP  PIC S9(5) COMP-3.
             10 CONTACT REDEFINES COMPANY.
                15 CT-NAME PIC X(4).
             10 FILLER REDEFINES COMPANY.
                15 NOTE    PIC X(2).
"""


def text(value, length):
    return value.ljust(length).encode("cp037")


def padded(record):
    return record + text("", 14 - len(record))


COMPANY = text("C", 2) + zoned(1, 3, signed=False) + text("ACME", 6) + packed(1234, 3)
CONTACT = text("P", 2) + zoned(1, 3, signed=False) + text("JOHN", 4)
NOTE = b"\xd5\x00" + zoned(2, 3, signed=False) + text("HI", 2)  # 'N' then X'00'
SEGMENTS = {"COMPANY": ["C"], "CONTACT": "P", "NOTE": ["X'D5'"]}


@pytest.fixture
def segment_file(tmp_path):
    path = tmp_path / "file.dat"
    path.write_bytes(b"".join(padded(r) for r in (COMPANY, CONTACT, NOTE, CONTACT)))
    return path


@pytest.fixture
def layout():
    return zuldt.Layout.from_copybook(COPYBOOK)


def test_one_frame_with_every_alternatives_columns(layout, segment_file):
    frame = zuldt.read_records(layout, segment_file, segment_field="SEG-ID", segments=SEGMENTS,
                               threads=2)
    assert list(frame.columns) == ["SEG-ID", "CUST-KEY", "CO-NAME", "CO-EMP", "CT-NAME", "NOTE"]
    assert frame["SEG-ID"].tolist() == ["C", "P", "N", "P"]
    assert frame["CT-NAME"].tolist() == [None, "JOHN", None, "JOHN"]
    assert frame["NOTE"].tolist() == [None, None, "HI", None]
    # An integer column other alternatives lack is nullable.
    assert frame["CO-EMP"].dtype == "Int64"
    assert frame["CO-EMP"].isna().tolist() == [False, True, True, True]


def test_filter_and_skip_keep_the_record_numbers_in_the_index(layout, segment_file):
    frame = zuldt.read_records(layout, segment_file, segment_field="SEG-ID", segments=SEGMENTS,
                               segment_filter=["P"])
    assert frame.index.tolist() == [1, 3]
    assert list(frame.columns) == ["SEG-ID", "CUST-KEY", "CT-NAME"]
    skipped = zuldt.read_records(layout, segment_file, segment_field="SEG-ID",
                                 segments={"CONTACT": ["P"]}, segment_default="skip")
    assert skipped.index.tolist() == [1, 3]
    pandas.testing.assert_frame_equal(frame, skipped)


def test_unmapped_ids_are_refused_or_take_the_first(layout, segment_file):
    with pytest.raises(zuldt.FieldError) as refused:
        zuldt.read_records(layout, segment_file, segment_field="SEG-ID",
                           segments={"COMPANY": "C", "CONTACT": "P"})
    assert refused.value.status == "UNKNOWN_SEGMENT"
    assert "record 3, field CUSTOMER-FILE.SEG-ID, byte 28: UNKNOWN_SEGMENT: the segment id 'N'" \
        in str(refused.value)
    frame, errors = zuldt.read_records(layout, segment_file, segment_field="SEG-ID",
                                       segments={"COMPANY": "C", "CONTACT": "P"},
                                       errors="collect")
    assert errors["status"].tolist() == ["UNKNOWN_SEGMENT"]
    assert frame.loc[2, "CUST-KEY"] == 2 and frame.loc[2, "CO-NAME"] is None


@pytest.mark.parametrize("options, error, words", [
    ({"segments": {"CONTACT": "P"}}, ValueError, "segment_field must be given"),
    ({"segment_field": "SEG-ID", "segments": {"NOPE": "P"}}, ValueError,
     "segments must name REDEFINES alternatives"),
    ({"segment_field": "SEG-ID", "segments": ["CONTACT"]}, TypeError, "segments is a dict"),
    ({"segment_field": "SEG-ID", "segment_default": "later"}, ValueError,
     "segment_default is 'refuse', 'first' or 'skip'"),
])
def test_options_are_checked(layout, segment_file, options, error, words):
    with pytest.raises(error, match=words):
        zuldt.read_records(layout, segment_file, **options)


def test_split_segments_gives_a_frame_per_id_with_its_own_columns(layout, segment_file):
    frames = zuldt.read_records(layout, segment_file, segment_field="SEG-ID", segments=SEGMENTS,
                                split_segments=True)
    assert sorted(frames) == ["C", "N", "P"]
    assert list(frames["P"].columns) == ["SEG-ID", "CUST-KEY", "CT-NAME"]
    assert frames["P"].index.tolist() == [1, 3]
    assert frames["P"]["CT-NAME"].tolist() == ["JOHN", "JOHN"]
    assert list(frames["N"].columns) == ["SEG-ID", "CUST-KEY", "NOTE"]
    assert frames["C"].loc[0, "CO-EMP"] == 1234
    with pytest.raises(ValueError, match="split_segments needs segment_field"):
        zuldt.read_records(layout, segment_file, split_segments=True)


def test_dask_partitions_match_read_records(layout, tmp_path):
    dask = pytest.importorskip("zuldt.dask")
    path = tmp_path / "many.dat"
    records = [COMPANY, CONTACT, NOTE] * 40
    path.write_bytes(b"".join(padded(r) for r in records))
    options = {"segment_field": "SEG-ID", "segments": SEGMENTS, "segment_filter": ["P", "X'D5'"]}
    whole = zuldt.read_records(layout, path, **options)
    parts = dask.read_records(layout, path, blocksize=14 * 25, **options)
    assert parts.npartitions > 1
    assert list(parts.dtypes) == list(whole.dtypes)
    pandas.testing.assert_frame_equal(parts.compute(scheduler="synchronous"), whole)


@pytest.mark.parametrize("record_format, expected", [
    ("fixed", lambda records: b"".join(padded(r) for r in records)),
    ("rdw", lambda records: b"".join((len(r) + 4).to_bytes(2, "big") + b"\0\0" + r
                                     for r in records)),
])
def test_write_records_picks_each_rows_alternative(layout, segment_file, tmp_path,
                                                   record_format, expected):
    options = {"segment_field": "SEG-ID", "segments": SEGMENTS}
    frame = zuldt.read_records(layout, segment_file, **options)
    out = tmp_path / "back.dat"
    zuldt.write_records(layout, frame, out, record_format, **options)
    # The note's id was 'N' then X'00'; its field is written as the id, blanks after.
    note = text("N", 2) + NOTE[2:]
    assert out.read_bytes() == expected([COMPANY, CONTACT, note, CONTACT])
    stray = frame.iloc[[1]].copy()
    stray["CO-NAME"] = "X"
    with pytest.raises(zuldt.FieldError, match="a value for a field of another segment's"):
        zuldt.write_records(layout, stray, out, **options)


def test_records_back_to_back_at_their_own_length(layout, tmp_path):
    path = tmp_path / "raw.dat"
    path.write_bytes(COMPANY + CONTACT + NOTE)
    options = {"segment_field": "SEG-ID", "segments": SEGMENTS, "record_length": "segment"}
    frame = zuldt.read_records(layout, path, **options)
    assert frame["SEG-ID"].tolist() == ["C", "P", "N"]
    out = tmp_path / "back.dat"
    zuldt.write_records(layout, frame, out, **options)
    assert out.read_bytes() == COMPANY + CONTACT + text("N", 2) + NOTE[2:]
    # Found only from the start of the file, such records make one partition.
    dask = pytest.importorskip("zuldt.dask")
    parts = dask.read_records(layout, path, blocksize=4, **options)
    assert parts.npartitions == 1
    pandas.testing.assert_frame_equal(parts.compute(), frame)


def test_segment_column_in_one_frame_and_in_split_frames(layout, segment_file):
    options = dict(segment_field="SEG-ID", segments=SEGMENTS, add_columns=["segment", "record"])
    frame = zuldt.read_records(layout, segment_file, **options)
    assert list(frame.columns[:2]) == ["_record", "_segment"]
    assert frame["_segment"].tolist() == ["C", "P", "N", "P"]
    assert frame["_record"].tolist() == [1, 2, 3, 4]
    frames = zuldt.read_records(layout, segment_file, split_segments=True, **options)
    assert list(frames["P"].columns) == ["_record", "_segment", "SEG-ID", "CUST-KEY", "CT-NAME"]
    assert frames["P"]["_record"].tolist() == [2, 4]
