# SPDX-License-Identifier: MIT
"""The columns decode writes beyond the fields: nested JSON lines, the
generated columns that trace a row back to its record, the hex of each
field, and encode reading all of them back to the same bytes."""

import json

import pytest

from conftest import leftovers
from hostdata import packed, rdw, text, zoned

# Groups, a FILLER byte and a FILLER group around a named field, and an
# OCCURS DEPENDING ON table holding a table of its own.
ORDER_COPYBOOK = """\
       01  ORDER.
           05  ORDER-ID          PIC 9(3).
           05  FILLER            PIC X(1).
           05  CUSTOMER.
               10  NAME          PIC X(4).
               10  FILLER.
                   15  CITY      PIC X(3).
           05  LINE-COUNT        PIC 9(1).
           05  ORDER-LINE OCCURS 0 TO 3 TIMES DEPENDING ON LINE-COUNT.
               10  SKU           PIC X(2).
               10  QTY           PIC S9(3) COMP-3.
               10  TAG           PIC X(1) OCCURS 2 TIMES.
"""


def order(order_id, name, city, lines, qty_bytes=None):
    data = zoned(str(order_id), 3, signed=False) + text("", 1) + text(name, 4) + text(city, 3)
    data += zoned(str(len(lines)), 1, signed=False)
    for sku, qty, tags in lines:
        data += text(sku, 2) + (qty_bytes or packed(str(qty), 3)) + text(tags[0], 1)
        data += text(tags[1], 1)
    return data


ORDERS = [
    order(1, "ANN", "OSL", [("AB", 5, "xy"), ("CD", -7, "zz")]),
    order(2, "BO", "RIO", []),
    order(3, "CY", "LIM", [("EF", 123, "ab")]),
]
# As nested JSON, the level-01 name kept.
NESTED = [
    {"ORDER": {"ORDER-ID": 1, "CUSTOMER": {"NAME": "ANN", "CITY": "OSL"}, "LINE-COUNT": 2,
               "ORDER-LINE": [{"SKU": "AB", "QTY": 5, "TAG": ["x", "y"]},
                              {"SKU": "CD", "QTY": -7, "TAG": ["z", "z"]}]}},
    {"ORDER": {"ORDER-ID": 2, "CUSTOMER": {"NAME": "BO", "CITY": "RIO"}, "LINE-COUNT": 0,
               "ORDER-LINE": []}},
    {"ORDER": {"ORDER-ID": 3, "CUSTOMER": {"NAME": "CY", "CITY": "LIM"}, "LINE-COUNT": 1,
               "ORDER-LINE": [{"SKU": "EF", "QTY": 123, "TAG": ["a", "b"]}]}},
]
RDW = ["--record-format", "rdw"]


@pytest.fixture
def orders(write):
    return write("order.cpy", ORDER_COPYBOOK), write("orders.rdw", rdw(ORDERS))


def lines_of(result):
    assert result.status == 0, result
    return [json.loads(line) for line in result.text.splitlines()]


def test_nested_json_keeps_or_drops_the_level_01_name(zuldt, orders):
    copybook, data = orders
    kept = zuldt("decode", copybook, data, *RDW, "--format", "jsonl", "--json-shape", "nested")
    # Key order is the copybook's: compare the text, not only the objects.
    assert kept.text.splitlines() == [json.dumps(line, separators=(",", ":"))
                                      for line in NESTED]
    dropped = zuldt("decode", copybook, data, *RDW, "--format", "jsonl", "--json-shape",
                    "nested", "--json-root", "drop")
    assert lines_of(dropped) == [line["ORDER"] for line in NESTED]


def test_hex_and_generated_columns_in_nested_json(zuldt, orders):
    copybook, data = orders
    result = zuldt("decode", copybook, data, *RDW, "--format", "jsonl", "--json-shape", "nested",
                   "--json-root", "drop", "--hex-columns", "--add-columns", "length,record")
    first, second, _ = lines_of(result)
    assert list(first)[:3] == ["_record", "_length", "ORDER-ID"]
    assert (first["_record"], first["_length"], second["_record"], second["_length"]) == (
        1, 24, 2, 12)
    assert first["ORDER-ID_hex"] == "F0F0F1"
    assert first["CUSTOMER"] == {"NAME": "ANN", "NAME_hex": "C1D5D540", "CITY": "OSL",
                                 "CITY_hex": "D6E2D3"}
    # An array of fields has its bytes in an array beside it.
    assert first["ORDER-LINE"][1] == {"SKU": "CD", "SKU_hex": "C3C4", "QTY": -7,
                                      "QTY_hex": "007D", "TAG": ["z", "z"],
                                      "TAG_hex": ["A9", "A9"]}
    assert second["ORDER-LINE"] == []


# Each way decode writes the records, and how encode reads them back.
ROUND_TRIPS = [
    ("orders.csv", ["--add-columns", "record,offset,length,file", "--hex-columns"], []),
    ("orders.jsonl", ["--add-columns", "file,record", "--hex-columns"], []),
    ("orders.jsonl", ["--json-shape", "nested"], ["--json-shape", "nested"]),
    ("orders.jsonl", ["--json-shape", "nested", "--json-root", "drop", "--hex-columns",
                      "--add-columns", "offset"], ["--json-shape", "nested", "--json-root", "drop"]),
]


@pytest.mark.parametrize("name, decode_options, encode_options", ROUND_TRIPS)
def test_decode_then_encode_is_byte_identical(zuldt, orders, tmp_path, name, decode_options,
                                              encode_options):
    copybook, data = orders
    out = tmp_path / name
    assert zuldt("decode", copybook, data, *RDW, "-o", out, *decode_options).status == 0
    back = tmp_path / "back.rdw"
    encoded = zuldt("encode", copybook, out, *RDW, "-o", back, *encode_options)
    assert encoded.status == 0, encoded
    assert back.read_bytes() == data.read_bytes()


def test_a_refused_value_is_null_at_its_place_and_its_bytes_are_shown(zuldt, write, tmp_path):
    copybook = write("order.cpy", ORDER_COPYBOOK)
    # X'1A' is no packed digit pair.
    data = write("bad.rdw", rdw([order(4, "DI", "OSL", [("GH", 0, "cd")],
                                       qty_bytes=b"\x1a\x2c")]))
    nested = zuldt("decode", copybook, data, *RDW, "--format", "jsonl", "--json-shape",
                   "nested", "--json-root", "drop", "--hex-columns")
    assert nested.status == 1, nested
    line = json.loads(nested.text)
    assert line["ORDER-LINE"] == [{"SKU": "GH", "SKU_hex": "C7C8", "QTY": None,
                                   "QTY_hex": "1A2C", "TAG": ["c", "d"],
                                   "TAG_hex": ["83", "84"]}]

    flat = json.loads(zuldt("decode", copybook, data, *RDW, "--format", "jsonl",
                            "--hex-columns").text)
    assert (flat["QTY(1)"], flat["QTY(1)_hex"]) == (None, "1A2C")
    # Occurrences beyond the counter have no bytes.
    assert (flat["SKU(2)"], flat["SKU(2)_hex"]) == (None, None)

    csv = zuldt("decode", copybook, data, *RDW, "--hex-columns").text.splitlines()
    row = dict(zip(csv[0].split(","), csv[1].split(",")))
    assert (row["QTY(1)"], row["QTY(1)_hex"], row["SKU(2)_hex"]) == ("", "1A2C", "")


PLAIN_COPYBOOK = """\
       01  CUST.
           05  ID     PIC 9(2).
           05  NAME   PIC X(4).
"""
CUSTOMERS = [zoned(str(i), 2, signed=False) + text(name, 4)
             for i, name in [(1, "ANN"), (2, "BO"), (3, "CY"), (4, "DI")]]


# (framing options, the file's bytes, --records, expected (_record, _offset))
GENERATED = [
    ([], b"".join(CUSTOMERS), None, [(1, 0), (2, 6), (3, 12), (4, 18)]),
    ([], b"".join(CUSTOMERS), "2:2", [(2, 6), (3, 12)]),
    (RDW, rdw(CUSTOMERS), None, [(1, 4), (2, 14), (3, 24), (4, 34)]),
    (RDW, rdw(CUSTOMERS), "3:", [(3, 24), (4, 34)]),
    # A file header and bytes before each record are no part of any record.
    (["--skip-header", "4", "--record-prefix", "2"],
     b"HDR!" + b"".join(b"PP" + c for c in CUSTOMERS), "2:", [(2, 14), (3, 22), (4, 30)]),
]


@pytest.mark.parametrize("framing, data, records, expected", GENERATED)
def test_generated_columns_trace_each_row_to_its_record(zuldt, tmp_path, framing, data, records,
                                                        expected):
    (tmp_path / "cust.cpy").write_text(PLAIN_COPYBOOK)
    (tmp_path / "cust.dat").write_bytes(data)
    slice_options = ["--records", records] if records else []
    # Any order given, a word twice: the columns come once, in their order.
    result = zuldt("decode", "cust.cpy", "cust.dat", *framing, *slice_options, "--add-columns",
                   "file,length,offset,record,record", cwd=tmp_path)
    assert result.status == 0, result
    header, *rows = result.text.splitlines()
    assert header == "_record,_offset,_length,_file,ID,NAME"
    assert [tuple(row.split(",")[:4]) for row in rows] == [
        (str(number), str(offset), "6", "cust.dat") for number, offset in expected]

    flat = zuldt("decode", "cust.cpy", "-", *framing, *slice_options, "--format", "jsonl",
                 "--add-columns", "record,offset,file", stdin=data, cwd=tmp_path)
    assert [(line["_record"], line["_offset"], line["_file"]) for line in lines_of(flat)] == [
        (number, offset, "-") for number, offset in expected]


# Options that cannot hold: (copybook, options, what the one line says)
REFUSED = [
    ("       01  R.\n           05  _RECORD  PIC X(2).\n", ["--add-columns", "offset,record"],
     "--add-columns adds _record, a name the layout's columns have already"),
    ("       01  R.\n           05  A        PIC X(2).\n           05  A_HEX    PIC X(2).\n",
     ["--hex-columns"], "--hex-columns adds A_hex, a name the layout's columns have already"),
    (PLAIN_COPYBOOK, ["--add-columns", "segment"],
     "--add-columns takes 'segment' only for records that carry a segment id"),
    (PLAIN_COPYBOOK, ["--add-columns", "record,line"], "--add-columns: it is 'record', "),
    (PLAIN_COPYBOOK, ["--json-shape", "nested"], "--json-shape nested is for JSON lines"),
    # No key could hold the table's elements.
    ("       01  R.\n           05  FILLER OCCURS 2.\n               10  X  PIC X(3).\n",
     ["--format", "jsonl", "--json-shape", "nested"],
     "--json-shape nested cannot place the named fields of the FILLER table at "),
    (PLAIN_COPYBOOK, ["--format", "jsonl", "--json-root", "drop"],
     "--json-root is for nested JSON"),
]


@pytest.mark.parametrize("copybook_text, options, message", REFUSED)
def test_columns_that_cannot_be_written_are_refused_before_any_output(
        zuldt, write, tmp_path, copybook_text, options, message):
    copybook = write("r.cpy", copybook_text)
    data = write("r.dat", b"\xc1" * 6)
    result = zuldt("decode", copybook, data, "-o", tmp_path / "out.csv", *options)
    assert result.status == 2, result
    assert message in result.stderr
    assert len(result.stderr.splitlines()) == 1
    assert leftovers(tmp_path) == []


# Nested JSON that holds no record of the layout: (line, exit status, message)
BAD_NESTED = [
    ('{"ORDER":{"ORDER-ID":1,"COLOR":"red"}}', 2, 'key "COLOR" is no member of group ORDER'),
    ('{"ORDER":{"ORDER-ID":1,"CUSTOMER":"ANN"}}', 1, 'key "CUSTOMER" is a group: give an object'),
    ('{"ORDER":{"LINE-COUNT":1,"ORDER-LINE":{"SKU":"AB"}}}', 1,
     'key "ORDER-LINE" is a table (OCCURS): give an array'),
    ('{"ORDER":{"LINE-COUNT":1,"ORDER-LINE":[{"SKU":"AB","TAG":["a","b","c"]}]}}', 1,
     'key "TAG" holds more elements than its OCCURS allows'),
    ('{"ORDER":{"ORDER-ID":1,"ORDER-ID":2}}', 1, 'key "ORDER-ID" appears twice'),
]


@pytest.mark.parametrize("line, status, message", BAD_NESTED)
def test_encode_refuses_nested_json_the_layout_cannot_hold(zuldt, write, tmp_path, line, status,
                                                           message):
    copybook = write("order.cpy", ORDER_COPYBOOK)
    result = zuldt("encode", copybook, "-", "--format", "jsonl", "--json-shape", "nested",
                   "-o", tmp_path / "out.dat", stdin=line.encode())
    assert result.status == status, result
    assert f"standard input:1: {message}" in result.stderr
    assert leftovers(tmp_path) == []
