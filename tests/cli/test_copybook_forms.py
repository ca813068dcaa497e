# SPDX-License-Identifier: MIT
"""Copybooks as production shops write them, through the installed command:
fixed format with code from column 7, the format chosen or told, REDEFINES
alternatives chosen by a field inside them, SIGN on groups and on unsigned
items, BLANK WHEN ZERO and --blank-numbers. Host bytes are built by
hostdata."""

import json

import pytest

import hostdata as h

BLANK = b"\x40"

# Code from column 7 where column 7 holds no comment mark.
COLUMN_SEVEN = """\
      ******************************************
      * A CUSTOMER, CODE FROM COLUMN 7.
      ******************************************
      01 CUST.
         05 ID PIC 9(4).
      /
         05 NAME PIC X(6).
"""


def test_code_from_column_seven_decodes_and_each_format_can_be_forced(zuldt, write):
    copybook = write("cust.cpy", COLUMN_SEVEN)
    data = write("cust.dat", h.zoned("42", 4, signed=False) + h.text("ANNA", 6))
    for options in ([], ["--copybook-format", "fixed"], ["--copybook-format", "AUTO"]):
        result = zuldt("decode", copybook, data, *options)
        assert result.status == 0, result
        assert result.text == "ID,NAME\n42,ANNA\n"
    forced = zuldt("decode", copybook, data, "--copybook-format", "free")
    assert forced.status == 2
    assert forced.stderr == (
        f"zuldt: {copybook}:1:7: expected a level number to begin a data description entry, "
        "found '******************************************'\n")


@pytest.mark.parametrize("text, told", [
    ("      *****\n       01 R.\n  05 A PIC Q.\n",
     "read as free format, as line 3 told: '05 A' in columns 1-6, no sequence number"),
    ("000100 01 R.\n000200     05 A PIC Q.\n",
     "read as fixed format, as line 1 told: a sequence number in columns 1-6"),
    ("       01 R.\n      *\n           05 A PIC Q.\n",
     "read as fixed format, as line 2 told: '*' in column 7"),
])
def test_a_refusal_names_the_format_the_text_told(zuldt, write, text, told):
    copybook = write("r.cpy", text)
    for command in (["layout", copybook], ["decode", copybook, write("r.dat", b"")],
                    ["encode", copybook, write("r.csv", "A\n")]):
        result = zuldt(*command)
        assert result.status == 2, result
        lines = result.stderr.splitlines()
        assert len(lines) == 1, lines
        assert lines[0].endswith(f"({told}; --copybook-format chooses)"), lines


def test_copybook_format_is_listed_in_help_and_checked(zuldt, write):
    for command in ("layout", "decode", "encode", "inspect"):
        assert "--copybook-format auto|fixed|free" in zuldt(command, "--help").text
    refused = zuldt("layout", write("c.cpy", COLUMN_SEVEN), "--copybook-format", "card")
    assert refused.status == 2
    assert "'auto', 'fixed' or 'free'" in refused.stderr


# A FILLER alternative whose fields can be decoded only by naming one of them.
AREAS = """\
       01 R.
           05 KIND PIC X.
           05 BODY PIC X(6).
           05 FILLER REDEFINES BODY.
              10 ZIP PIC 9(5).
              10 CODE PIC X.
           05 PAIR REDEFINES BODY.
              10 P1 PIC XXX.
              10 CODE PIC XXX.
           05 TAIL PIC X.
"""


def test_redefines_by_a_field_inside_a_filler_alternative(zuldt, write):
    copybook = write("areas.cpy", AREAS)
    record = h.text("Z", 1) + h.zoned("12345", 5, signed=False) + h.text("Q", 1) + h.text("T", 1)
    result = zuldt("decode", copybook, write("areas.dat", record), "--redefines", "zip")
    assert result.status == 0, result
    assert result.text == "KIND,ZIP,CODE,TAIL\nZ,12345,Q,T\n"

    listing = zuldt("layout", copybook).text
    assert "--redefines FILLER" not in listing
    filler = next(line for line in listing.splitlines() if "05 FILLER" in line)
    assert "not decoded (--redefines ZIP decodes it)" in filler
    areas = listing[listing.index("AREA "):].splitlines()
    assert [line.split()[:5] for line in areas[1:]] == [
        ["R.BODY", "BODY", "3", "yes", "BODY"],
        ["R.BODY", "FILLER", "4", "no", "ZIP"],
        ["R.BODY", "PAIR", "7", "no", "PAIR,"],
    ]
    items = json.loads(zuldt("layout", copybook, "--json").text)["items"]
    assert {item["path"]: item["chosen_by"] for item in items if item["chosen_by"]} == {
        "R.BODY": ["BODY"], "R.FILLER": ["ZIP"], "R.PAIR": ["PAIR", "P1"]}


@pytest.mark.parametrize("names, message", [
    (["CODE"], "'CODE' names more than one REDEFINES alternative of the same bytes: FILLER "
               "(line 4), PAIR (line 7); choose one by a name that only it holds"),
    (["ZIP", "P1"], "'ZIP' and 'P1' choose alternatives of the same bytes (FILLER (line 4) "
                    "and PAIR (line 7)); choose one"),
    (["TAIL"], "no REDEFINES alternative is named 'TAIL' or holds a field of that name; the "
               "alternatives are BODY, FILLER (line 4), PAIR"),
])
def test_redefines_choices_that_name_no_one_alternative_are_refused(zuldt, write, names,
                                                                      message):
    arguments = [word for name in names for word in ("--redefines", name)]
    copybook = write("areas.cpy", AREAS)
    result = zuldt("layout", copybook, *arguments)
    assert result.status == 2
    assert result.stderr == f"zuldt: {copybook}: {message}\n"


SIGNS = """\
       01 R.
           05 G SIGN LEADING SEPARATE.
              10 SIGNED   PIC S9(3).
              10 PLAIN    PIC 9(3).
              10 OWN      PIC 9(3) SIGN TRAILING.
           05 N PIC S9(2) COMP-3.
"""


def test_sign_on_a_group_reaches_only_its_signed_members(zuldt, write):
    copybook = write("signs.cpy", SIGNS)
    items = {item["name"]: item
             for item in json.loads(zuldt("layout", copybook, "--json").text)["items"]}
    assert [(items[n]["sign"], items[n]["offset"], items[n]["length"], items[n]["sign_assumed"])
            for n in ("SIGNED", "PLAIN", "OWN")] == [
        ("leading separate", 0, 4, False), ("unsigned", 4, 3, False), ("trailing", 7, 3, True)]
    own = next(line for line in zuldt("layout", copybook).text.splitlines() if " OWN " in line)
    assert own.endswith("SIGN without S in its PICTURE: read as signed")

    record = (h.zoned("-12", 3, sign="leading separate") + h.zoned("7", 3, signed=False) +
              h.zoned("-5", 3) + h.packed("9", 2))
    decoded = zuldt("decode", copybook, write("signs.dat", record))
    assert decoded.text == "SIGNED,PLAIN,OWN,N\n-12,7,-5,9\n"
    encoded = zuldt("encode", copybook, write("signs.csv", decoded.text), "-o", "-")
    assert encoded.stdout == record


BLANKS = """\
       01 R.
           05 AMOUNT PIC S9(3)V99 BLANK WHEN ZERO.
           05 COUNT  PIC 9(3).
           05 TAG    PIC X.
"""


@pytest.mark.parametrize("option, csv, status", [
    ("refuse", "AMOUNT,COUNT,TAG\n0.00,,X\n", 1),
    ("null", "AMOUNT,COUNT,TAG\n0.00,,X\n", 0),
    ("zero", "AMOUNT,COUNT,TAG\n0.00,0,X\n", 0),
])
def test_blank_numbers_and_blank_when_zero_decode(zuldt, write, option, csv, status):
    record = BLANK * 5 + BLANK * 3 + h.text("X", 1)
    result = zuldt("decode", write("b.cpy", BLANKS), write("b.dat", record),
                   "--blank-numbers", option)
    assert result.status == status, result
    assert result.text == csv
    if status:
        assert "field R.COUNT" in result.stderr
    jsonl = zuldt("decode", write("b.cpy", BLANKS), write("b.dat", record), "--blank-numbers",
                  option, "--format", "jsonl")
    assert json.loads(jsonl.text.splitlines()[0])["COUNT"] == (0 if option == "zero" else None)


def test_strict_decoding_refuses_blanks_read_as_zero(zuldt, write):
    record = BLANK * 5 + BLANK * 3 + h.text("X", 1)
    copybook = write("b.cpy", BLANKS)
    data = write("b.dat", record)
    strict = zuldt("decode", copybook, data, "--blank-numbers", "zero", "--strict")
    assert strict.status == 1
    assert "field R.COUNT" in strict.stderr
    # BLANK WHEN ZERO blanks and null blanks encode back as they came.
    kept = zuldt("decode", copybook, data, "--blank-numbers", "null", "--strict")
    assert (kept.status, kept.text) == (0, "AMOUNT,COUNT,TAG\n0.00,,X\n")
    # Zero digits in a BLANK WHEN ZERO field would encode back as blanks.
    zeros = write("z.dat", h.zoned("0", 5, 2) + h.zoned("1", 3, signed=False) + h.text("X", 1))
    assert zuldt("decode", copybook, zeros).text == "AMOUNT,COUNT,TAG\n0.00,1,X\n"
    refused = zuldt("decode", copybook, zeros, "--strict")
    assert refused.status == 1
    assert ("field R.AMOUNT, byte 0: ZERO_NOT_BLANK: a BLANK WHEN ZERO field holds zero digits "
            "(X'F0F0F0F0C0'), which would re-encode as blanks") in refused.stderr


@pytest.mark.parametrize("option, count_bytes", [
    ("null", BLANK * 3),
    ("zero", h.zoned("0", 3, signed=False)),
])
def test_empty_and_zero_values_encode_as_the_options_say(zuldt, write, option, count_bytes):
    result = zuldt("encode", write("b.cpy", BLANKS), write("b.csv", "AMOUNT,COUNT,TAG\n-0.00,,X\n"),
                   "--blank-numbers", option, "-o", "-")
    assert result.status == 0, result
    assert result.stdout == BLANK * 5 + count_bytes + h.text("X", 1)
    refused = zuldt("encode", write("b.cpy", BLANKS), write("b.csv", "AMOUNT,COUNT,TAG\n1,,X\n"),
                    "-o", "-")
    assert refused.status == 1
    assert "MISSING_VALUE" in refused.stderr
    nonzero = zuldt("encode", write("b.cpy", BLANKS), write("b.csv", "AMOUNT,COUNT,TAG\n0.01,1,X\n"),
                    "-o", "-")
    assert nonzero.stdout[:5] == h.zoned("0.01", 5, 2)


def test_blanks_round_trip_byte_for_byte_under_null(zuldt, write):
    record = (BLANK * 5 + BLANK * 3 + h.text("X", 1) +
              h.zoned("-1.5", 5, 2) + h.zoned("7", 3, signed=False) + h.text("Y", 1))
    copybook = write("b.cpy", BLANKS)
    decoded = zuldt("decode", copybook, write("b.dat", record), "--blank-numbers", "null")
    assert decoded.text == "AMOUNT,COUNT,TAG\n0.00,,X\n-1.50,7,Y\n"
    encoded = zuldt("encode", copybook, write("b.csv", decoded.text), "--blank-numbers", "null",
                    "-o", "-")
    assert encoded.stdout == record


@pytest.mark.parametrize("clause, where", [
    ("05 A PIC 9(3) COMP-3 BLANK WHEN ZERO.", ":2:33: BLANK WHEN ZERO applies to numeric "
                                              "DISPLAY items; A is COMP-3"),
    ("05 A PIC X(3) BLANK WHEN ZERO.", ":2:26: BLANK WHEN ZERO applies to numeric DISPLAY "
                                       "items; A is PIC X(3)"),
])
def test_blank_when_zero_is_refused_where_compilers_refuse_it(zuldt, write, clause, where):
    copybook = write("r.cpy", f"       01 R.\n           {clause}\n")
    result = zuldt("layout", copybook)
    assert result.status == 2
    assert where in result.stderr
