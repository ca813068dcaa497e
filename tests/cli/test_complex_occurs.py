# SPDX-License-Identifier: MIT
"""OCCURS DEPENDING ON tables inside fixed and variable tables, through the
installed command: each counter read in the occurrence that holds it, the
records' lengths from their counters, nested JSON arrays as long as their
own counters, encode back to the same bytes, and a counter out of range
refused by the path of its occurrence. Records are built here by hand."""

import csv
import io
import json

import pytest

import hostdata as h

# ODO inside ODO: each item's part count stands in the item.
ORDER_COPYBOOK = """\
       01  ORDER.
           05  N-ITEMS          PIC 9.
           05  ITEMS OCCURS 1 TO 3 TIMES DEPENDING ON N-ITEMS.
               10  SKU          PIC X(3).
               10  N-PARTS      PIC 99.
               10  PARTS OCCURS 0 TO 2 TIMES DEPENDING ON N-PARTS.
                   15  PART     PIC X(2).
                   15  QTY      PIC S9(3) COMP-3.
           05  TRAILER          PIC X(2).
"""
ORDER_LARGEST = 1 + 3 * (3 + 2 + 2 * (2 + 2)) + 2


def order_record(items, trailer="ZZ"):
    """`items`: (sku, [(part, qty), ...]) per item."""
    data = h.zoned(str(len(items)), 1, signed=False)
    for sku, parts in items:
        data += h.text(sku, 3) + h.zoned(str(len(parts)), 2, signed=False)
        for part, qty in parts:
            data += h.text(part, 2) + h.packed(str(qty), 3)
    return data + h.text(trailer, 2)


ORDERS = [
    # The smallest record: one item of no parts.
    [("A01", [])],
    # Every count at its largest.
    [("B01", [("P1", 1), ("P2", -2)]), ("B02", [("P3", 3), ("P4", 4)]),
     ("B03", [("P5", 5), ("P6", -999)])],
    # Three items of different counts.
    [("C01", [("Q1", 10)]), ("C02", []), ("C03", [("Q2", 20), ("Q3", -30)])],
]


def order_row(items, trailer="ZZ"):
    row = [str(len(items))]
    for k in range(3):
        sku, parts = items[k] if k < len(items) else ("", None)
        row += [sku, "" if parts is None else str(len(parts))]
        for p in range(2):
            part, qty = parts[p] if parts is not None and p < len(parts) else ("", "")
            row += [part, str(qty)]
    return row + [trailer]


# ODO inside OCCURS 3: a counter in each occurrence.
SHELF_COPYBOOK = """\
       01  SHELF.
           05  SHELF-ID         PIC X(2).
           05  BIN OCCURS 3 TIMES.
               10  N-BOXES      PIC 9.
               10  BOX          PIC X(2) OCCURS 0 TO 4 TIMES
                                DEPENDING ON N-BOXES.
               10  BIN-MARK     PIC X.
           05  SHELF-END        PIC X.
"""
SHELF_LARGEST = 2 + 3 * (1 + 8 + 1) + 1
SHELF = (h.text("S1", 2) + h.zoned("2", 1, signed=False) + h.text("AABB", 4) + h.text("x", 1) +
         h.zoned("0", 1, signed=False) + h.text("y", 1) +
         h.zoned("4", 1, signed=False) + h.text("CCDDEEFF", 8) + h.text("z", 1) + h.text("E", 1))
SHELF_ROW = ["S1", "2", "AA", "BB", "", "", "x", "0", "", "", "", "", "y",
             "4", "CC", "DD", "EE", "FF", "z", "E"]


def rows_of(result):
    return list(csv.reader(io.StringIO(result.text, newline="")))


def test_three_occurrences_hold_three_counts(zuldt, write):
    copybook = write("shelf.cpy", SHELF_COPYBOOK)
    layout = zuldt("layout", copybook)
    assert layout.status == 0, layout
    assert f"{2 + 3 * 2 + 1} to {SHELF_LARGEST} bytes" in layout.text, layout.text
    for data, options in [(SHELF.ljust(SHELF_LARGEST, b"\x40"), []),
                          (SHELF, ["--variable-occurs"])]:
        decoded = zuldt("decode", copybook, write("shelf.dat", data), *options)
        assert decoded.status == 0, decoded
        assert rows_of(decoded)[1:] == [SHELF_ROW]
        assert rows_of(decoded)[0][:4] == ["SHELF-ID", "N-BOXES(1)", "BOX(1)(1)", "BOX(1)(2)"]
        encoded = zuldt("encode", copybook, write("shelf.csv", decoded.stdout), *options)
        assert encoded.status == 0, encoded
        assert encoded.stdout == data


def test_lines_of_three_occurrences_decode_and_encode_back(zuldt, write):
    copybook = write("shelf.cpy", SHELF_COPYBOOK)
    line = b"S12AABBx0y4CCDDEEFFzE\n"
    options = ["--record-format", "lines", "--codepage", "ascii", "--variable-occurs"]
    decoded = zuldt("decode", copybook, write("shelf.txt", line), *options)
    assert decoded.status == 0, decoded
    assert rows_of(decoded)[1:] == [SHELF_ROW]
    encoded = zuldt("encode", copybook, write("shelf.csv", decoded.stdout), *options)
    assert encoded.status == 0, encoded
    assert encoded.stdout == line


@pytest.mark.parametrize("framing", ["full-length", "variable-occurs", "rdw"])
def test_nested_tables_decode_and_encode_back_in_every_framing(zuldt, write, framing):
    records = [order_record(items) for items in ORDERS]
    if framing == "full-length":
        data, options = b"".join(r.ljust(ORDER_LARGEST, b"\x40") for r in records), []
    elif framing == "variable-occurs":
        data, options = b"".join(records), ["--variable-occurs"]
    else:
        data, options = h.rdw(records), ["--record-format", "rdw"]
    copybook = write("order.cpy", ORDER_COPYBOOK)
    decoded = zuldt("decode", copybook, write("order.dat", data), *options)
    assert decoded.status == 0, decoded
    assert rows_of(decoded)[1:] == [order_row(items) for items in ORDERS]
    for text_format in ("csv", "jsonl"):
        text = zuldt("decode", copybook, write("order.dat", data), "--format", text_format,
                     *options)
        encoded = zuldt("encode", copybook, write("order.txt", text.stdout), "--format",
                        text_format, *options)
        assert encoded.status == 0, encoded
        assert encoded.stdout == data


def test_nested_json_arrays_are_as_long_as_their_own_counters(zuldt, write):
    data = b"".join(order_record(items) for items in ORDERS)
    decoded = zuldt("decode", write("order.cpy", ORDER_COPYBOOK), write("order.dat", data),
                    "--variable-occurs", "--format", "jsonl", "--json-shape", "nested")
    assert decoded.status == 0, decoded
    lines = [json.loads(line) for line in decoded.text.splitlines()]
    assert [[len(item["PARTS"]) for item in line["ORDER"]["ITEMS"]] for line in lines] == \
        [[0], [2, 2, 2], [1, 0, 2]]
    assert lines[2]["ORDER"]["ITEMS"][2] == {
        "SKU": "C03", "N-PARTS": 2,
        "PARTS": [{"PART": "Q2", "QTY": 20}, {"PART": "Q3", "QTY": -30}]}
    # Encoded back from the nested lines.
    encoded = zuldt("encode", write("order.cpy", ORDER_COPYBOOK),
                    write("order.jsonl", decoded.stdout), "--format", "jsonl",
                    "--json-shape", "nested", "--variable-occurs")
    assert encoded.status == 0, encoded
    assert encoded.stdout == data


def test_nested_json_keeps_elements_that_hold_only_empty_inner_tables(zuldt, write):
    copybook = write("r.cpy", "\n".join([
        "       01  R.", "           05  N PIC 9.", "           05  M PIC 9.",
        "           05  ITEMS OCCURS 1 TO 3 DEPENDING ON N.",
        "               10  PARTS PIC X OCCURS 0 TO 2 DEPENDING ON M."]) + "\n")
    data = h.zoned("2", 1, signed=False) + h.zoned("0", 1, signed=False)
    options = ["--variable-occurs", "--format", "jsonl", "--json-shape", "nested"]
    decoded = zuldt("decode", copybook, write("r.dat", data), *options)
    assert decoded.status == 0, decoded
    assert json.loads(decoded.text) == {"R": {"N": 2, "M": 0, "ITEMS": [{"PARTS": []}] * 2}}
    encoded = zuldt("encode", copybook, write("r.jsonl", decoded.stdout), *options)
    assert encoded.status == 0, encoded
    assert encoded.stdout == data


@pytest.mark.parametrize("counts, counter, message", [
    # The second item's own counter.
    ([2, 1, 3], "ORDER.ITEMS(2).N-PARTS", "3 lies outside 0 to 2"),
    # The outer counter, before any inner one is read.
    ([4], "ORDER.N-ITEMS", "4 lies outside 1 to 3"),
    ([0], "ORDER.N-ITEMS", "0 lies outside 1 to 3"),
])
def test_a_counter_out_of_range_is_refused_by_its_occurrence(zuldt, write, counts, counter,
                                                             message):
    # Built by hand: each count as written, its parts as many as allowed.
    data = h.zoned(str(counts[0]), 1, signed=False)
    for k, parts in enumerate(counts[1:]):
        data += h.text(f"S0{k}", 3) + h.zoned(str(parts), 2, signed=False)
        data += b"".join(h.text("PP", 2) + h.packed("1", 3) for _ in range(min(parts, 2)))
    data = data.ljust(ORDER_LARGEST, b"\x40")
    result = zuldt("decode", write("order.cpy", ORDER_COPYBOOK), write("order.dat", data))
    assert result.status == 1, result
    assert f"record 1, field {counter}, byte " in result.stderr, result
    assert f"BAD_COUNTER: {message}, the range of its OCCURS DEPENDING ON" in result.stderr, \
        result


def test_encode_refuses_a_value_in_an_occurrence_the_outer_counter_leaves_out(zuldt, write):
    copybook = write("order.cpy", ORDER_COPYBOOK)
    decoded = zuldt("decode", copybook, write("order.dat", order_record(ORDERS[0])),
                    "--variable-occurs")
    header, row = rows_of(decoded)
    row[header.index("PART(2)(1)")] = "P9"
    text = ",".join(header) + "\n" + ",".join(row) + "\n"
    result = zuldt("encode", copybook, write("order.csv", text), "--variable-occurs")
    assert result.status == 1, result
    assert "field PART(2)(1): UNEXPECTED_VALUE: a value for occurrence 2 of a table whose " \
        "counter ORDER.N-ITEMS is 1" in result.stderr, result


@pytest.mark.parametrize("lines, reason", [
    (["           05  N PIC 9.", "           05  O OCCURS 2.",
      "               10  T PIC X OCCURS 1 TO 3 DEPENDING ON C.",
      "               10  C PIC 9."],
     "its place would depend on the count it holds"),
    (["           05  K OCCURS 2.", "               10  C PIC 9.",
      "           05  T PIC X OCCURS 1 TO 3 DEPENDING ON C."],
     "lies inside the table K, which does not hold T"),
])
def test_a_counter_no_record_places_before_its_table_is_refused(zuldt, write, lines, reason):
    copybook = write("c.cpy", "\n".join(["       01  R."] + lines) + "\n")
    result = zuldt("layout", copybook)
    assert result.status == 2, result
    assert reason in result.stderr, result


def test_a_layout_of_too_many_variable_tables_is_refused_in_one_line(zuldt, write):
    copybook = write("big.cpy", "\n".join([
        "       01  R.", "           05  G OCCURS 1100.", "               10  N PIC 9.",
        "               10  T PIC X OCCURS 0 TO 1 DEPENDING ON N."]) + "\n")
    result = zuldt("decode", copybook, write("big.dat", h.zoned("0", 1, signed=False) * 1100))
    assert result.status == 2, result
    assert result.stderr == "zuldt: more than 1024 OCCURS DEPENDING ON tables in one record, " \
        "counting each occurrence of a table that holds one\n", result
