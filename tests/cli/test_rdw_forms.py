# SPDX-License-Identifier: MIT
"""RDW files in each byte order and length form, written here byte by byte:
decoded, encoded back the same, and their faults named by record and byte."""

import pytest

from conftest import leftovers

# N items of one character: a record of 3 + N bytes.
COPYBOOK = """\
       01  R.
           05  N       PIC 9(3).
           05  ITEM    OCCURS 1 TO 300 TIMES DEPENDING ON N.
               10  V   PIC X.
"""
SHORT = b"\xf0\xf0\xf2" + b"\xc1\xc2"  # N=2, "A" "B": 5 bytes
LONG = b"\xf2\xf5\xf7" + b"\xc3" * 257  # N=257, "C" each: 260 bytes, a length above 255

# The descriptors of SHORT and LONG in each form: 5 + 4 = 9 and 260 + 4 = 264
# (X'0108') counting the descriptor, 5 and 260 (X'0104') without it.
FORMS = [
    ("big", "includes-header", b"\x00\x09\x00\x00", b"\x01\x08\x00\x00"),
    ("little", "includes-header", b"\x00\x00\x09\x00", b"\x00\x00\x08\x01"),
    ("big", "excludes-header", b"\x00\x05\x00\x00", b"\x01\x04\x00\x00"),
    ("little", "excludes-header", b"\x00\x00\x05\x00", b"\x00\x00\x04\x01"),
]


def options(endian, length):
    return ["--record-format", "rdw", "--rdw-endian", endian, "--rdw-length", length]


@pytest.fixture
def copybook(write):
    return write("r.cpy", COPYBOOK)


@pytest.mark.parametrize("endian, length, short, long", FORMS)
def test_each_form_decodes_and_encodes_back_byte_identical(zuldt, write, tmp_path, copybook,
                                                           endian, length, short, long):
    data = short + SHORT + long + LONG + short + SHORT
    path = write("r.rdw", data)
    out = tmp_path / "r.jsonl"
    decoded = zuldt("decode", copybook, path, "-o", out, *options(endian, length))
    assert decoded.status == 0, decoded
    lines = out.read_text().splitlines()
    assert len(lines) == 3
    assert lines[0].startswith('{"N":2,"V(1)":"A","V(2)":"B"')
    assert lines[1].count('"C"') == 257 and lines[1].startswith('{"N":257,')
    assert lines[2] == lines[0]

    back = tmp_path / "back.rdw"
    encoded = zuldt("encode", copybook, out, "-o", back, *options(endian, length))
    assert encoded.status == 0, encoded
    assert back.read_bytes() == data


def test_every_form_reads_the_same_records(zuldt, write, copybook):
    outputs = set()
    for endian, length, short, long in FORMS:
        path = write(f"{endian}-{length}.rdw", long + LONG + short + SHORT)
        result = zuldt("decode", copybook, path, *options(endian, length))
        assert result.status == 0, (endian, length, result)
        outputs.add(result.stdout)
    assert len(outputs) == 1


def test_reserved_bytes_any_are_not_examined_and_written_zero(zuldt, write, tmp_path, copybook):
    # Bytes 2-3 of a big-endian descriptor, bytes 0-1 of a little-endian one.
    for endian, data, written in [
        ("big", b"\x00\x09\xff\x01" + SHORT, b"\x00\x09\x00\x00" + SHORT),
        ("little", b"\x80\x7f\x09\x00" + SHORT, b"\x00\x00\x09\x00" + SHORT),
    ]:
        path = write(f"{endian}.rdw", data)
        arguments = ["--record-format", "rdw", "--rdw-endian", endian]
        refused = zuldt("decode", copybook, path, *arguments)
        assert refused.status == 1 and "BAD_DESCRIPTOR" in refused.stderr, refused
        out = tmp_path / f"{endian}.csv"
        taken = zuldt("decode", copybook, path, "-o", out, *arguments, "--rdw-reserved", "any")
        assert taken.status == 0, taken
        back = tmp_path / f"{endian}-back.rdw"
        encoded = zuldt("encode", copybook, out, "-o", back, *arguments, "--rdw-reserved", "any")
        assert encoded.status == 0, encoded
        assert back.read_bytes() == written


# The second descriptor (at byte 9 after a first record in the form given)
# is the fault; the message names its record, its byte and the form that
# was expected where its bytes point to another.
FIRST = {"big": b"\x00\x09\x00\x00" + SHORT, "little": b"\x00\x00\x09\x00" + SHORT}


@pytest.mark.parametrize("endian, extra, second, words", [
    ("big", [], b"\x00\x00\x09\x00",
     "BAD_DESCRIPTOR: the descriptor X'00000900' has a length of 0 in bytes 0-1 and 9 in "
     "bytes 2-3: written little-endian? try --rdw-endian little"),
    ("little", [], b"\x00\x09\x00\x00",
     "BAD_DESCRIPTOR: the descriptor X'00090000' has a length of 0 in bytes 2-3 and 9 in "
     "bytes 0-1: written big-endian? try --rdw-endian big"),
    ("little", [], b"\x00\x01\x09\x00",
     "BAD_DESCRIPTOR: the descriptor X'00010900' has first and second bytes that are not zero"),
    ("big", ["--rdw-reserved", "any"], b"\x00\x00\x09\x00",
     "BAD_DESCRIPTOR: the descriptor X'00000900' gives a length of 0, which must be at least 5: "
     "a length of 0 in bytes 0-1 and 9 in bytes 2-3: written little-endian? "
     "try --rdw-endian little"),
    ("big", [], b"\x00\x03\x00\x00",
     "BAD_DESCRIPTOR: the descriptor X'00030000' gives a length of 3, which must be at least 5 "
     "(it counts its own 4 bytes; lengths of the data alone: try --rdw-length excludes-header)"),
    ("little", ["--rdw-length", "excludes-header"], b"\x00\x00\x00\x00",
     "BAD_DESCRIPTOR: the descriptor X'00000000' gives a length of 0, which must be at least 1;"),
])
def test_a_descriptor_fault_names_the_record_the_byte_and_the_form(zuldt, write, copybook,
                                                                   endian, extra, second,
                                                                   words):
    first = FIRST[endian]
    if "excludes-header" in extra:
        first = first.replace(b"\x09", b"\x05", 1)
    path = write("r.rdw", first + second + SHORT)
    result = zuldt("decode", copybook, path, "--record-format", "rdw", "--rdw-endian", endian,
                   *extra)
    assert result.status == 1, result
    line = next(line for line in result.stderr.splitlines() if "record 2" in line)
    assert line.startswith(f"zuldt: {path}: record 2, byte 9: {words}"), line
    assert result.stdout.decode().splitlines()[1].startswith("2,A,B")


def test_a_record_cut_short_names_its_data_byte_in_the_little_form(zuldt, write, copybook):
    # 255 bytes announced, 5 there: the record's data begins at byte 4.
    path = write("r.rdw", b"\x00\x00\xff\x00" + SHORT)
    result = zuldt("decode", copybook, path, *options("little", "excludes-header"))
    assert result.status == 1, result
    assert f"{path}: record 1, byte 4: SHORT_RECORD: the data ends after 5 of its 255 bytes" \
        in result.stderr, result.stderr


@pytest.mark.parametrize("length, endian, longest, descriptor", [
    ("includes-header", "big", 65531, b"\xff\xff\x00\x00"),
    ("excludes-header", "big", 65535, b"\xff\xff\x00\x00"),
    ("excludes-header", "little", 65535, b"\x00\x00\xff\xff"),
])
def test_encode_takes_the_longest_record_of_each_form_and_refuses_one_more(
        zuldt, write, tmp_path, length, endian, longest, descriptor):
    copybook = write("long.cpy", """\
       01  R.
           05  N       PIC 9(5).
           05  ITEM    OCCURS 0 TO 70000 TIMES DEPENDING ON N.
               10  V   PIC X.
""")
    out = tmp_path / "out.rdw"
    items = longest - 5
    fits = zuldt("encode", copybook, write("in.csv", f"N,V(1)\n{items},A\n"), "-o", out,
                 *options(endian, length))
    assert fits.status == 0, fits
    data = out.read_bytes()
    assert data[:4] == descriptor and len(data) == 4 + longest
    assert data[4:9] == "{:05d}".format(items).encode("cp037")
    over = zuldt("encode", copybook, write("in.csv", f"N,V(1)\n{items + 1},A\n"), "-o", out,
                 *options(endian, length))
    assert over.status == 1, over
    assert (f"BAD_DESCRIPTOR: the record has {longest + 1} bytes of data, more than a record "
            f"descriptor counts ({longest})") in over.stderr, over.stderr
    # The file of the run refused is left as the last good run wrote it,
    # with no temporary beside it.
    assert out.read_bytes() == data and leftovers(tmp_path) == ["out.rdw"]


def test_inspect_takes_the_form(zuldt, write, copybook):
    path = write("r.rdw", b"\x00\x00\x09\x00" + SHORT + b"\x00\x00\x08\x01" + LONG)
    result = zuldt("inspect", copybook, path, "--record", "2", *options("little",
                                                                         "includes-header"))
    assert result.status == 0, result
    assert "257" in result.text
