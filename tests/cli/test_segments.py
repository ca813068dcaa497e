# SPDX-License-Identifier: MIT
"""Multi-segment files: a segment id in every record says which REDEFINES
alternative it is. Records are built by hand (hostdata); the command runs as
a user runs it."""

import json

import pytest

from hostdata import packed, rdw, text, zoned

# A company (14 bytes), a contact (9) and a note in a FILLER alternative (7):
# the area ends the record, so short segments need only their own bytes.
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
LONGEST = 14

COMPANY = text("C", 2) + zoned("1", 3, signed=False) + text("ACME", 6) + packed("1234", 5)
CONTACT = text("P", 2) + zoned("1", 3, signed=False) + text("JOHN", 4)
NOTE = text("N", 2) + zoned("2", 3, signed=False) + text("HI", 2)
# An id the maps below leave out: 'Z' then X'00', as host extracts pad ids.
UNKNOWN = b"\xe9\x00" + zoned("3", 3, signed=False) + text("ZED", 6) + packed("7", 5)

MAPS = ["--segment-field", "SEG-ID", "--segment", "COMPANY=C", "--segment", "CONTACT=P",
        "--segment", "NOTE=N"]

ROWS = [
    {"SEG-ID": "C", "CUST-KEY": 1, "CO-NAME": "ACME", "CO-EMP": 1234},
    {"SEG-ID": "P", "CUST-KEY": 1, "CT-NAME": "JOHN"},
    {"SEG-ID": "N", "CUST-KEY": 2, "NOTE": "HI"},
]


def padded(record):
    return record + text("", LONGEST - len(record))


def fixed(*records):
    return b"".join(padded(r) for r in records)


def json_rows(result):
    return [json.loads(line) for line in result.text.splitlines()]


@pytest.fixture
def copybook(write):
    return write("customer.cpy", COPYBOOK)


def test_each_record_keeps_its_own_alternatives_fields(zuldt, write, copybook):
    data = write("file.dat", fixed(COMPANY, CONTACT, NOTE))
    result = zuldt("decode", copybook, data, *MAPS, "--format", "jsonl")
    assert result.status == 0, result
    # Other alternatives' keys are absent, not null.
    assert json_rows(result) == ROWS
    result = zuldt("decode", copybook, data, *MAPS)
    assert result.status == 0, result
    assert result.text.splitlines() == [
        "SEG-ID,CUST-KEY,CO-NAME,CO-EMP,CT-NAME,NOTE",
        "C,1,ACME,1234,,",
        "P,1,,,JOHN,",
        "N,2,,,,HI",
    ]


@pytest.mark.parametrize("framing, data, options", [
    ("fixed", fixed(COMPANY, CONTACT, NOTE), []),
    ("rdw", rdw([COMPANY, CONTACT, NOTE]), ["--record-format", "rdw"]),
    ("back to back", COMPANY + CONTACT + NOTE, ["--record-length", "segment"]),
])
def test_every_framing_decodes_and_encodes_back_byte_for_byte(zuldt, write, tmp_path, copybook,
                                                              framing, data, options):
    source = write("file.dat", data)
    for suffix in ("csv", "jsonl"):
        text_file = tmp_path / f"file.{suffix}"
        result = zuldt("decode", copybook, source, *MAPS, *options, "-o", text_file)
        assert result.status == 0, (framing, result)
        back = tmp_path / f"back-{suffix}.dat"
        result = zuldt("encode", copybook, text_file, *MAPS, *options, "-o", back)
        assert result.status == 0, (framing, result)
        assert back.read_bytes() == data, (framing, suffix)


def test_unmapped_ids_by_segment_default(zuldt, write, copybook):
    data = write("file.dat", fixed(COMPANY, UNKNOWN, CONTACT))
    refused = zuldt("decode", copybook, data, *MAPS, "--format", "jsonl")
    assert refused.status == 1
    # The record stays, with the fields every record has; its id is shown
    # printable, trimmed of its X'00'.
    assert json_rows(refused)[1] == {"SEG-ID": "Z", "CUST-KEY": 3}
    line = [l for l in refused.stderr.splitlines() if ": record " in l]
    assert line == ["zuldt: " + str(data) + ": record 2, field CUSTOMER-FILE.SEG-ID, byte 14: "
                    "UNKNOWN_SEGMENT: the segment id 'Z' is mapped to no alternative (--segment "
                    "ALTERNATIVE=ID maps it; --segment-default first or skip takes such records)"]

    skipped = zuldt("decode", copybook, data, *MAPS, "--segment-default", "skip",
                    "--format", "jsonl")
    assert skipped.status == 0, skipped
    assert [row["SEG-ID"] for row in json_rows(skipped)] == ["C", "P"]

    first = zuldt("decode", copybook, data, *MAPS, "--segment-default", "first",
                  "--format", "jsonl")
    assert first.status == 0, first
    assert json_rows(first)[1] == {"SEG-ID": "Z", "CUST-KEY": 3, "CO-NAME": "ZED", "CO-EMP": 7}


def test_unprintable_ids_show_as_hex_and_are_mapped_by_hex(zuldt, write, copybook):
    odd = b"\x01\x02" + CONTACT[2:]
    data = write("file.dat", fixed(COMPANY, odd))
    refused = zuldt("decode", copybook, data, *MAPS)
    assert refused.status == 1
    assert "the segment id X'0102' is mapped to no alternative" in refused.stderr
    mapped = zuldt("decode", copybook, data, *MAPS, "--segment", "CONTACT=X'0102'",
                   "--format", "jsonl")
    # Two maps of CONTACT are one alternative with both ids.
    assert mapped.status == 0, mapped
    assert json_rows(mapped)[1] == {"SEG-ID": "X'0102'", "CUST-KEY": 1, "CT-NAME": "JOHN"}


def test_filter_keeps_some_segments_with_their_record_numbers(zuldt, write, copybook, tmp_path):
    data = write("file.dat", fixed(COMPANY, CONTACT, NOTE, CONTACT))
    errors = tmp_path / "errors.csv"
    result = zuldt("decode", copybook, data, *MAPS, "--segment-filter", "P,X'D5'", "-o", "-")
    assert result.status == 0, result
    # CSV holds the columns of the alternatives that can appear.
    assert result.text.splitlines() == ["SEG-ID,CUST-KEY,CT-NAME,NOTE", "P,1,JOHN,", "N,2,,HI",
                                        "P,1,JOHN,"]
    # Without maps the layout's own alternative decodes the records kept;
    # their numbers are still the file's.
    only = zuldt("decode", copybook, data, "--segment-field", "SEG-ID", "--segment-filter", "C",
                 "--threads", "1", "--records", "1:4", "--errors", errors)
    assert only.status == 0, only
    assert only.text.splitlines()[1:] == ["C,1,ACME,1234"]
    # A note read as the first alternative: its padding is no packed number.
    refused = zuldt("decode", copybook, write("more.dat", fixed(COMPANY, NOTE)),
                    "--segment-field", "SEG-ID", "--segment-filter", "N")
    assert refused.status == 1 and "record 2, field CUSTOMER-FILE.BODY.COMPANY.CO-EMP" in \
        refused.stderr


def test_records_shorter_than_their_own_alternative_are_short(zuldt, write, copybook):
    data = write("file.dat", rdw([COMPANY[:10], CONTACT, CONTACT[:6], b"C"]))
    result = zuldt("decode", copybook, data, *MAPS, "--record-format", "rdw",
                   "--format", "jsonl")
    assert result.status == 1
    short = [l for l in result.stderr.splitlines() if ": record " in l]
    assert [l.split(": ")[2].split(",")[0] for l in short] == ["record 1", "record 3", "record 4"]
    assert all("SHORT_RECORD" in l for l in short)
    assert "the record has 10 bytes where its layout has 14" in short[0]
    assert "the record has 6 bytes where its layout has 9" in short[1]
    # A contact of its own 9 bytes is whole.
    assert json_rows(result)[1] == ROWS[1]


def test_an_unknown_id_ends_back_to_back_reading(zuldt, write, copybook):
    data = write("file.dat", COMPANY + UNKNOWN + CONTACT)
    result = zuldt("decode", copybook, data, *MAPS, "--record-length", "segment")
    assert result.status == 1
    assert "record 2, field CUSTOMER-FILE.SEG-ID, byte 14: UNKNOWN_SEGMENT" in result.stderr
    assert "decoding stopped there" in result.stderr
    assert result.text.splitlines()[1:] == ["C,1,ACME,1234,,"]


def test_encode_picks_each_rows_alternative_by_its_id(zuldt, write, copybook):
    rows = write("rows.jsonl", "\n".join(json.dumps(r) for r in ROWS) + "\n")
    result = zuldt("encode", copybook, rows, *MAPS, "--record-format", "rdw")
    assert result.status == 0, result
    assert result.stdout == rdw([COMPANY, CONTACT, NOTE])
    stray = write("stray.jsonl", json.dumps({**ROWS[1], "CO-NAME": "X"}) + "\n")
    result = zuldt("encode", copybook, stray, *MAPS)
    assert result.status == 1
    assert "field CO-NAME: UNEXPECTED_VALUE: a value for a field of another segment's " \
        "alternative" in result.stderr
    unknown = write("unknown.csv", "SEG-ID,CUST-KEY\nQ,4\n")
    result = zuldt("encode", copybook, unknown, *MAPS)
    assert result.status == 1
    assert "field SEG-ID: UNKNOWN_SEGMENT: the segment id 'Q'" in result.stderr


@pytest.mark.parametrize("options, message", [
    (["--segment-field", "NOPE", "--segment", "COMPANY=C"],
     "--segment-field must name a column of the layout, not 'NOPE'"),
    (["--segment-field", "CT-NAME", "--segment", "COMPANY=C"],
     "--segment-field must name a field outside every REDEFINES alternative, not 'CT-NAME', "
     "which lies in CONTACT"),
    (["--segment-field", "SEG-ID", "--segment", "BODY=C"],
     "--segment must name REDEFINES alternatives (COMPANY, CONTACT) or a field inside an "
     "alternative, not 'BODY'"),
    (["--segment-field", "SEG-ID", "--segment", "COMPANY=C", "--segment", "CONTACT=C"],
     "--segment maps each segment id to one alternative, not 'C' to both COMPANY and CONTACT"),
    (["--segment-field", "SEG-ID", "--segment", "COMPANY=X'C'"],
     "--segment takes segment ids as text of the code page or as hex (X'C300'), not 'X'C''"),
    (["--segment-field", "SEG-ID", "--segment", "COMPANY=CCC"],
     "--segment takes segment ids no longer than the segment field (2 bytes), not 'CCC'"),
    (["--segment", "COMPANY=C"],
     "--segment-field must be given with segments or segment_filter, not none"),
    (["--segment-field", "SEG-ID", "--segment", "COMPANY"],
     "it is ALTERNATIVE=ID[,ID...], not COMPANY"),
])
def test_setup_faults_are_one_line_exit_2(zuldt, write, copybook, options, message):
    data = write("file.dat", fixed(COMPANY))
    result = zuldt("decode", copybook, data, *options)
    assert result.status == 2
    assert len(result.stderr.splitlines()) == 1, result
    assert message in result.stderr


@pytest.mark.parametrize("suffix", ["csv", "jsonl"])
def test_a_file_per_segment_each_with_its_own_columns(zuldt, write, tmp_path, copybook, suffix):
    odd = b"\x61\x00" + NOTE[2:]  # '/' then X'00': no character a file name may hold
    data = write("file.dat", fixed(COMPANY, CONTACT, odd, CONTACT))
    result = zuldt("decode", copybook, data, *MAPS, "--segment", "NOTE=/",
                   "-o", tmp_path / f"out-{{segment}}.{suffix}")
    assert result.status == 0, result
    files = {p.name: p.read_text() for p in tmp_path.iterdir() if p.name.startswith("out")}
    if suffix == "csv":
        assert files == {
            "out-C.csv": "SEG-ID,CUST-KEY,CO-NAME,CO-EMP\nC,1,ACME,1234\n",
            "out-P.csv": "SEG-ID,CUST-KEY,CT-NAME\nP,1,JOHN\nP,1,JOHN\n",
            "out-%2F.csv": "SEG-ID,CUST-KEY,NOTE\n/,2,HI\n",
        }
    else:
        assert sorted(files) == ["out-%2F.jsonl", "out-C.jsonl", "out-P.jsonl"]
        assert [json.loads(l) for l in files["out-P.jsonl"].splitlines()] == [ROWS[1]] * 2


def test_segment_files_are_all_kept_or_none(zuldt, write, tmp_path, copybook):
    data = write("file.dat", fixed(COMPANY, UNKNOWN, CONTACT))
    result = zuldt("decode", copybook, data, *MAPS, "--max-errors", "1",
                   "-o", tmp_path / "out-{segment}.csv")
    assert result.status == 1
    assert "no file of" in result.stderr
    assert [p.name for p in tmp_path.iterdir() if p.name.startswith("out")] == []
    result = zuldt("decode", copybook, data, "-o", tmp_path / "out-{segment}.csv")
    assert result.status == 2
    assert "{segment} names a file per segment id; give --segment-field too" in result.stderr


def test_children_nest_in_their_parents_line(zuldt, write, copybook):
    mary = text("P", 2) + zoned("1", 3, signed=False) + text("MARY", 4)
    # An orphan contact first; then a company with two contacts, a note
    # (no parent: its own line, which ends the company's) and a contact
    # after it, which has no company before it any more.
    data = write("file.dat", fixed(CONTACT, COMPANY, CONTACT, mary, NOTE, CONTACT))
    result = zuldt("decode", copybook, data, *MAPS, "--segment-parent", "CONTACT=COMPANY",
                   "--format", "jsonl", "--threads", "3")
    assert result.status == 0, result
    assert json_rows(result) == [
        ROWS[1],
        {**ROWS[0], "CONTACT": [ROWS[1], {**ROWS[1], "CT-NAME": "MARY"}]},
        ROWS[2],
        ROWS[1],
    ]
    # The key order: the parent's fields, then its children.
    assert result.text.splitlines()[1].startswith('{"SEG-ID":"C","CUST-KEY":1,"CO-NAME":"ACME",'
                                                  '"CO-EMP":1234,"CONTACT":[{')


@pytest.mark.parametrize("options, message", [
    (["--segment-parent", "CONTACT=COMPANY"], "--segment-parent nests records in JSON lines"),
    (["--segment-parent", "CONTACT=COMPANY", "--segment-parent", "COMPANY=CONTACT",
      "--format", "jsonl"], "--segment-parent makes no segment its own ancestor"),
    (["--segment-parent", "CONTACT=BODY", "--format", "jsonl"],
     "--segment-parent names alternatives that segments maps, not 'BODY'"),
])
def test_parent_setup_faults(zuldt, write, copybook, options, message):
    result = zuldt("decode", copybook, write("file.dat", fixed(COMPANY)), *MAPS, *options)
    assert result.status == 2
    assert message in result.stderr


ODO_COPYBOOK = """\
       01 R.
          05 SEG-ID  PIC X.
          05 N       PIC 9.
          05 T       PIC X OCCURS 0 TO 3 DEPENDING ON N.
          05 BODY.
             10 A-PART.
                15 A-TEXT PIC X(4).
             10 B-PART REDEFINES A-PART.
                15 B-TEXT PIC X.
"""


@pytest.mark.parametrize("options", [["--record-format", "rdw"], ["--record-length", "segment"]])
def test_a_variable_table_before_the_alternatives(zuldt, write, tmp_path, options):
    records = [text("A", 1) + zoned("2", 1, signed=False) + text("xy", 2) + text("ABCD", 4),
               text("B", 1) + zoned("0", 1, signed=False) + text("Q", 1),
               text("B", 1) + zoned("3", 1, signed=False) + text("abc", 3) + text("Z", 1)]
    data = rdw(records) if "rdw" in options else b"".join(records)
    copybook = write("odo.cpy", ODO_COPYBOOK)
    source = write("file.dat", data)
    maps = ["--segment-field", "SEG-ID", "--segment", "A-PART=A", "--segment", "B-PART=B"]
    result = zuldt("decode", copybook, source, *maps, *options, "-o", tmp_path / "out.jsonl")
    assert result.status == 0, result
    rows = [json.loads(l) for l in (tmp_path / "out.jsonl").read_text().splitlines()]
    assert [(r["N"], r.get("A-TEXT"), r.get("B-TEXT"), r["T(3)"]) for r in rows] == [
        (2, "ABCD", None, None), (0, None, "Q", None), (3, None, "Z", "c")]
    result = zuldt("encode", copybook, tmp_path / "out.jsonl", *maps, *options)
    assert result.status == 0, result
    assert result.stdout == data


def test_segment_files_are_at_most_64(zuldt, write, tmp_path, copybook):
    # 65 ids, each mapped: the 65th would be one file too many.
    ids = [f"{i:02}" for i in range(65)]
    records = [text(i, 2) + CONTACT[2:] for i in ids]
    data = write("file.dat", fixed(*records))
    result = zuldt("decode", copybook, data, "--segment-field", "SEG-ID", "--segment",
                   "CONTACT=" + ",".join(ids), "-o", tmp_path / "out-{segment}.csv")
    assert result.status == 1
    assert result.stderr.splitlines() == [
        "zuldt: record 65: segment id 64 would be file 65 of -o "
        f"{tmp_path}/out-{{segment}}.csv, past the 64 written at once; no file is kept "
        "(--segment-filter chooses some)"]
    assert [p.name for p in tmp_path.iterdir() if p.name.startswith("out")] == []


def test_generated_and_hex_columns_follow_each_records_alternative(zuldt, write, tmp_path,
                                                                   copybook):
    data = write("file.dat", fixed(COMPANY, CONTACT))
    added = ["--add-columns", "segment,record", "--hex-columns"]
    result = zuldt("decode", copybook, data, *MAPS, *added)
    assert result.status == 0, result
    assert result.text.splitlines() == [
        "_record,_segment,SEG-ID,SEG-ID_hex,CUST-KEY,CUST-KEY_hex,CO-NAME,CO-NAME_hex,CO-EMP,"
        "CO-EMP_hex,CT-NAME,CT-NAME_hex,NOTE,NOTE_hex",
        "1,C,C,C340,1,F0F0F1,ACME,C1C3D4C54040,1234,01234C,,,,",
        "2,P,P,D740,1,F0F0F1,,,,,JOHN,D1D6C8D5,,",
    ]
    # JSON lines leave the other alternatives' keys out, hex keys too.
    result = zuldt("decode", copybook, data, *MAPS, *added, "--format", "jsonl")
    assert json_rows(result)[1] == {"_record": 2, "_segment": "P", "SEG-ID": "P",
                                    "SEG-ID_hex": "D740", "CUST-KEY": 1, "CUST-KEY_hex": "F0F0F1",
                                    "CT-NAME": "JOHN", "CT-NAME_hex": "D1D6C8D5"}
    result = zuldt("decode", copybook, data, *MAPS, "--add-columns", "segment",
                   "--format", "jsonl", "--json-shape", "nested", "--json-root", "drop")
    assert json_rows(result) == [
        {"_segment": "C", "SEG-ID": "C", "CUST-KEY": 1,
         "BODY": {"COMPANY": {"CO-NAME": "ACME", "CO-EMP": 1234}}},
        {"_segment": "P", "SEG-ID": "P", "CUST-KEY": 1, "BODY": {"CONTACT": {"CT-NAME": "JOHN"}}},
    ]
    # A file per segment, each with its own generated and field columns.
    result = zuldt("decode", copybook, data, *MAPS, "--add-columns", "segment",
                   "-o", tmp_path / "out-{segment}.csv")
    assert result.status == 0, result
    assert (tmp_path / "out-P.csv").read_text() == "_segment,SEG-ID,CUST-KEY,CT-NAME\nP,P,1,JOHN\n"
    # Nested children carry theirs too.
    result = zuldt("decode", copybook, data, *MAPS, "--add-columns", "segment",
                   "--segment-parent", "CONTACT=COMPANY", "--format", "jsonl")
    assert json_rows(result) == [{"_segment": "C", **ROWS[0],
                                  "CONTACT": [{"_segment": "P", **ROWS[1]}]}]


def test_nested_children_go_inside_their_parents_alternative(zuldt, write, copybook):
    data = write("file.dat", fixed(COMPANY, CONTACT, NOTE))
    result = zuldt("decode", copybook, data, *MAPS, "--segment-parent", "CONTACT=COMPANY",
                   "--format", "jsonl", "--json-shape", "nested", "--json-root", "drop")
    assert result.status == 0, result
    contact = {"SEG-ID": "P", "CUST-KEY": 1, "BODY": {"CONTACT": {"CT-NAME": "JOHN"}}}
    assert json_rows(result) == [
        {"SEG-ID": "C", "CUST-KEY": 1,
         "BODY": {"COMPANY": {"CO-NAME": "ACME", "CO-EMP": 1234, "CONTACT": [contact]}}},
        {"SEG-ID": "N", "CUST-KEY": 2, "BODY": {"NOTE": "HI"}},
    ]
