# SPDX-License-Identifier: MIT
"""Variable blocked files, record lengths held in a field, and bytes that are
not records (headers, trailers, prefixes, suffixes), written here byte by
byte: decoded, encoded back the same where encode writes the framing, and
every framing fault named by record, byte and block."""

import pytest

# A record of 3 + N bytes: N items of one character.
COPYBOOK = """\
       01  R.
           05  N       PIC 9(3).
           05  ITEM    OCCURS 1 TO 9 TIMES DEPENDING ON N.
               10  V   PIC X.
"""
AB = b"\xf0\xf0\xf2\xc1\xc2"  # N=2, "A" "B": 5 bytes
C = b"\xf0\xf0\xf1\xc3"  # N=1, "C": 4 bytes
JSON_AB = '{"N":2,"V(1)":"A","V(2)":"B"'
JSON_C = '{"N":1,"V(1)":"C"'

# Two bytes of length (the whole record) then 3 bytes of text.
LENGTH_COPYBOOK = """\
       01  L.
           05  LEN     PIC 9(4) COMP.
           05  CODE    PIC X(3).
           05  REST    PIC X(10).
"""


def rdw(record):
    return (len(record) + 4).to_bytes(2, "big") + b"\0\0" + record


def block(*records, extended=False):
    body = b"".join(rdw(r) for r in records)
    if extended:
        return (0x80000000 | (len(body) + 4)).to_bytes(4, "big") + body
    return (len(body) + 4).to_bytes(2, "big") + b"\0\0" + body


@pytest.fixture
def copybook(write):
    return write("r.cpy", COPYBOOK)


def lines_of(result):
    assert result.status == 0, result
    return result.stdout.decode().splitlines()


def starts(lines, *prefixes):
    return len(lines) == len(prefixes) and all(
        line.startswith(p) for line, p in zip(lines, prefixes))


@pytest.mark.parametrize("blocks, block_size", [
    # The blocks encode writes with these block sizes: 9 + 5 and 8 + 4 bytes.
    (block(AB, C) + block(AB), 25),
    (block(AB) + block(C) + block(AB), 13),
    (block(AB, C, AB), 32760),
])
def test_vb_decodes_and_encodes_back_byte_identical(zuldt, write, tmp_path, copybook, blocks,
                                                    block_size):
    path = write("r.vb", blocks)
    out = tmp_path / "r.jsonl"
    decoded = zuldt("decode", copybook, path, "-o", out, "--record-format", "vb")
    assert decoded.status == 0, decoded
    assert starts(out.read_text().splitlines(), JSON_AB, JSON_C, JSON_AB)
    back = tmp_path / "back.vb"
    encoded = zuldt("encode", copybook, out, "-o", back, "--record-format", "vb",
                    "--block-size", str(block_size))
    assert encoded.status == 0, encoded
    assert back.read_bytes() == blocks


def test_vb_reads_extended_and_little_endian_record_descriptors(zuldt, write, copybook):
    path = write("x.vb", block(AB, C, extended=True))
    assert starts(lines_of(zuldt("decode", copybook, path, "--record-format", "vb",
                                 "--format", "jsonl")), JSON_AB, JSON_C)
    little = (4 + 9).to_bytes(2, "big") + b"\0\0" + b"\0\0\x09\0" + AB
    path = write("l.vb", little)
    assert starts(lines_of(zuldt("decode", copybook, path, "--record-format", "vb",
                                 "--rdw-endian", "little", "--format", "jsonl")), JSON_AB)


def test_encode_writes_the_extended_descriptor_only_for_blocks_over_32760(zuldt, write, tmp_path):
    # Records of 1000 bytes: 39 in a block of 39,160 bytes, past 32,760.
    book = write("t.cpy", "       01  T.\n           05  X  PIC X(1000).\n")
    csv = write("t.csv", "X\n" + "a\n" * 40)
    out = tmp_path / "t.vb"
    assert zuldt("encode", book, csv, "-o", out, "--record-format", "vb", "--block-size",
                 "40000").status == 0
    data = out.read_bytes()
    assert data[:4] == (0x80000000 | (4 + 39 * 1004)).to_bytes(4, "big")
    second = 4 + 39 * 1004
    assert data[second:second + 4] == (4 + 1004).to_bytes(2, "big") + b"\0\0"
    assert len(data) == second + 4 + 1004
    back = zuldt("decode", book, out, "--record-format", "vb")
    assert len(lines_of(back)) == 41
    small = zuldt("encode", book, csv, "--record-format", "vb", "--block-size", "1000")
    assert small.status == 1 and "t.csv:2:" in small.stderr and "--block-size" in small.stderr
    too_big = zuldt("encode", book, csv, "--record-format", "vb", "--block-size", "2147483648")
    assert too_big.status == 2 and "--block-size" in too_big.stderr


# (file, the refusal's words): every fault names its record, byte and block.
VB_FAULTS = [
    (block(AB) + b"\x00\x0e\x00\x00" + b"\x00\x0b\x00\x00" + AB,
     "record 2, byte 17 (in the block at byte 13): BAD_DESCRIPTOR: the record descriptor "
     "X'000B0000' gives a record of 11 bytes where its block has 10 left"),
    (block(AB) + b"\x00\x08\x00\x00" + rdw(C),
     "record 2, byte 13 (in the block at byte 13): BAD_DESCRIPTOR: the block descriptor "
     "X'00080000' gives a length of 8, which must be at least 9"),
    (block(AB) + b"\x00\x11\x00\x01" + rdw(C),
     "record 2, byte 13 (in the block at byte 13): BAD_DESCRIPTOR: the block descriptor "
     "X'00110001' has third and fourth bytes that are not zero"),
    (block(AB) + b"\x00\x11",
     "record 2, byte 13: SHORT_RECORD: the data ends after 2 of the 4 bytes of a block "
     "descriptor"),
    (block(AB, C)[:-2],
     "record 2, byte 17 (in the block at byte 0): SHORT_RECORD: the data ends after 2 of its "
     "4 bytes"),
    (b"\x00\x16\x00\x00" + rdw(AB),
     "record 2, byte 13 (in the block at byte 0): SHORT_RECORD: the data ends 9 bytes before "
     "the end of the block"),
    (block(AB) + b"\x00\x0c\x00\x00\x00\x09",
     "record 2, byte 17 (in the block at byte 13): SHORT_RECORD: the data ends after 2 of the "
     "4 bytes of its descriptor"),
]


@pytest.mark.parametrize("data, words", VB_FAULTS)
def test_vb_faults_name_record_byte_and_block(zuldt, write, copybook, data, words):
    path = write("bad.vb", data)
    result = zuldt("decode", copybook, path, "--record-format", "vb", "--format", "jsonl")
    assert result.status == 1, result
    assert words in result.stderr, result.stderr
    assert result.stdout.decode().startswith(JSON_AB)


@pytest.fixture
def length_copybook(write):
    return write("l.cpy", LENGTH_COPYBOOK)


# Records of 5 and 15 bytes, their length in the first two bytes (binary).
SHORT_L = b"\x00\x05\xc1\xc2\xc3"
LONG_L = b"\x00\x0f\xc4\xc5\xc6" + b"\xc7" * 10


VARIABLE_COPYBOOK = """\
       01  V.
           05  LEN     PIC 9(4) COMP.
           05  N       PIC 9.
           05  ITEM    OCCURS 0 TO 5 TIMES DEPENDING ON N.
               10  X   PIC X.
"""
# Records of 5, 3 and 6 bytes; LEN holds the length less the adjust.
VARIABLE = [b"\xf2\xc1\xc2", b"\xf0", b"\xf3\xc1\xc2\xc3"]


@pytest.mark.parametrize("adjust", [0, -2, 2])
def test_length_field_decodes_and_encodes_back_byte_identical(zuldt, write, tmp_path, adjust):
    book = write("v.cpy", VARIABLE_COPYBOOK)
    data = b"".join((len(r) + 2 - adjust).to_bytes(2, "big") + r for r in VARIABLE)
    path = write("v.dat", data)
    options = ["--record-length-field", "LEN", "--record-length-adjust", str(adjust)]
    out = tmp_path / "v.jsonl"
    decoded = zuldt("decode", book, path, "-o", out, *options)
    assert decoded.status == 0, decoded
    lines = out.read_text().splitlines()
    assert starts(lines, f'{{"LEN":{5 - adjust},"N":2,"X(1)":"A","X(2)":"B",',
                  f'{{"LEN":{3 - adjust},"N":0,', f'{{"LEN":{6 - adjust},"N":3,')
    # The length is written whatever the input holds for it.
    source = write("in.jsonl", out.read_text().replace(f'"LEN":{5 - adjust}', '"LEN":99'))
    back = tmp_path / "back.dat"
    encoded = zuldt("encode", book, source, "-o", back, *options)
    assert encoded.status == 0, encoded
    assert back.read_bytes() == data


def test_length_field_is_checked_against_the_counters(zuldt, write):
    book = write("v.cpy", VARIABLE_COPYBOOK)
    # Record 1 says 6 bytes where its counter gives 5: refused, the run goes on.
    path = write("w.dat", b"\x00\x06\xf2\xc1\xc2\xc3" + b"\x00\x03\xf0")
    result = zuldt("decode", book, path, "--record-length-field", "LEN", "--format", "jsonl")
    assert result.status == 1 and "record 1" in result.stderr and "LONG_RECORD" in result.stderr
    assert result.stdout.decode().splitlines()[1].startswith('{"LEN":3,"N":0,')


LENGTH_FAULTS = [
    (b"\x00\x01\xc1\xc2",
     "record 1, field L.LEN, byte 0: BAD_DESCRIPTOR: the record's length field gives 1 bytes"),
    (SHORT_L + b"\x00",
     "record 2, byte 5: SHORT_RECORD: the data ends after 1 bytes, before the end of its "
     "length field"),
    (SHORT_L + b"\x00\x09\xc1",
     "record 2, byte 5: SHORT_RECORD: the data ends after 3 of its 9 bytes"),
]


@pytest.mark.parametrize("data, words", LENGTH_FAULTS)
def test_length_field_faults_name_record_and_byte(zuldt, write, length_copybook, data, words):
    path = write("bad.dat", data)
    result = zuldt("decode", length_copybook, path, "--record-length-field", "LEN",
                   "--record-length", "15")
    assert result.status == 1, result
    assert words in result.stderr, result.stderr


def test_length_field_zoned_value_unreadable(zuldt, write):
    book = write("z.cpy", "       01  Z.\n           05  LEN  PIC 9(2).\n"
                 "           05  T    PIC X(8).\n")
    path = write("z.dat", b"\xf0\xf4\xc1\xc2" + b"\xf0\x4a\xc1\xc2")
    result = zuldt("decode", book, path, "--record-length-field", "len", "--record-length", "10")
    assert result.status == 1
    assert "record 2, field Z.LEN, byte 4: POSITION 2: the record's length field cannot be read" \
        in result.stderr, result.stderr


@pytest.mark.parametrize("name, why", [
    ("CODE", "it is text"),
    ("NOPE", "the layout has no such field"),
    ("L", "it is a group"),
])
def test_a_field_that_cannot_hold_the_length_is_refused_at_setup(zuldt, write, length_copybook,
                                                                  name, why):
    path = write("l.dat", SHORT_L)
    for command in (["decode", length_copybook, path], ["encode", length_copybook,
                                                         write("l.csv", "CODE\nA\n")]):
        result = zuldt(*command, "--record-length-field", name)
        assert result.status == 2, result
        assert result.stderr.count("\n") == 1 and why in result.stderr, result.stderr
        assert "--record-length-field" in result.stderr


def test_a_length_field_in_or_after_a_table_is_refused(zuldt, write):
    book = write("t.cpy", """\
       01  T.
           05  N       PIC 9.
           05  ITEM    OCCURS 0 TO 5 TIMES DEPENDING ON N.
               10  X   PIC 9.
           05  AFTER   PIC 9(3).
""")
    path = write("t.dat", b"\xf0\xf0\xf0\xf4")
    for name, why in [("X", "inside a table"), ("AFTER", "after a variable table")]:
        result = zuldt("decode", book, path, "--record-length-field", name)
        assert result.status == 2 and why in result.stderr, result
    with_rdw = zuldt("decode", book, path, "--record-length-field", "N", "--record-format", "rdw")
    assert with_rdw.status == 2 and "'fixed'" in with_rdw.stderr


# The bytes of records AB, C, AB (rdw: after their descriptors) in each framing.
def framed(kind, prefix=b"", suffix=b""):
    records = [AB, C, AB]
    if kind == "rdw":
        return b"".join(prefix + rdw(r) + suffix for r in records)
    if kind == "vb":
        body = b"".join(prefix + rdw(r) + suffix for r in records)
        return (len(body) + 4).to_bytes(2, "big") + b"\0\0" + body
    return b"".join(prefix + r + suffix for r in records)


@pytest.mark.parametrize("kind", ["fixed", "rdw", "vb"])
@pytest.mark.parametrize("header, trailer, prefix, suffix", [
    (b"HEAD", b"", b"", b""),
    (b"", b"TRAILER", b"", b""),
    (b"", b"", b"<<", b""),
    (b"", b"", b"", b">"),
    (b"HDR", b"TR", b"<", b">>>"),
])
def test_bytes_that_are_not_records(zuldt, write, copybook, kind, header, trailer, prefix,
                                    suffix):
    data = header + framed(kind, prefix, suffix) + trailer
    path = write(f"r.{kind}", data)
    # Fixed records: a layout of AB's 5 bytes.
    book = copybook
    if kind == "fixed":
        book = write("f.cpy", COPYBOOK.replace("1 TO 9 TIMES DEPENDING ON N", "2 TIMES"))
        data = header + b"".join(prefix + AB + suffix for _ in range(3)) + trailer
        path = write("r.fixed", data)
    options = ["--record-format", kind, "--skip-header", str(len(header)), "--skip-trailer",
               str(len(trailer)), "--record-prefix", str(len(prefix)), "--record-suffix",
               str(len(suffix)), "--format", "jsonl"]
    expected = [JSON_AB, JSON_AB, JSON_AB] if kind == "fixed" else [JSON_AB, JSON_C, JSON_AB]
    assert starts(lines_of(zuldt("decode", book, path, *options)), *expected)
    # Standard input: the trailer is held back until the data ends.
    piped = zuldt("decode", book, "-", *options, stdin=data)
    assert starts(lines_of(piped), *expected)
    # Record numbers skip nothing; offsets stay the file's.
    second = zuldt("decode", book, path, *options, "--records", "2:1")
    assert starts(lines_of(second), expected[1])


def test_offsets_stay_file_offsets(zuldt, write, copybook):
    bad = b"\xf0\xf0\xf2\xc1\x0a"  # a control byte in V(2)
    data = b"HEAD" + b"<" + AB + b">" + b"<" + bad + b">"
    path = write("r.dat", data)
    # Records back to back at their counters' length.
    result = zuldt("decode", copybook, path, "--skip-header", "4", "--record-prefix", "1",
                   "--record-suffix", "1", "--variable-occurs")
    assert result.status == 1
    # Record 2's data begins at 4 + 7 + 1 = 12; V(2) is its fifth byte.
    assert "record 2, field R.ITEM(2).V, byte 16:" in result.stderr, result.stderr


def test_a_file_shorter_than_its_header_and_trailer(zuldt, write, copybook):
    path = write("r.dat", b"HEADTR")
    for stdin in (None, b"HEADTR"):
        source = "-" if stdin is not None else path
        result = zuldt("decode", copybook, source, "--skip-header", "4", "--skip-trailer", "3",
                       stdin=stdin or b"")
        assert result.status == 1, result
        assert "the file has" in result.stderr and "that --skip-header and --skip-trailer skip" \
            in result.stderr, result.stderr


@pytest.mark.parametrize("option", ["--skip-header", "--skip-trailer", "--record-prefix",
                                    "--record-suffix"])
def test_encode_refuses_the_bytes_it_does_not_write(zuldt, write, tmp_path, copybook, option):
    csv = write("r.csv", "N,V(1),V(2)\n2,A,B\n")
    out = tmp_path / "r.dat"
    result = zuldt("encode", copybook, csv, "-o", out, option, "3")
    assert result.status == 2, result
    assert result.stderr.count("\n") == 1 and option in result.stderr
    assert not out.exists()


def test_lines_take_no_prefix_or_suffix(zuldt, write, copybook):
    path = write("r.txt", "002AB\n")
    for option in ("--record-prefix", "--record-suffix"):
        result = zuldt("decode", copybook, path, "--record-format", "lines", "--codepage",
                       "ascii", option, "1")
        assert result.status == 2 and option in result.stderr, result
        assert result.stderr.count("\n") == 1
