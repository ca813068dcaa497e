# SPDX-License-Identifier: MIT
"""The options of read_records, zuldt.dask.read_records and write_records:
the command's names and defaults, each bad argument a typed error naming it
and what it takes, and each option doing what it says."""

import inspect

import pandas
import pytest

import zuldt
import zuldt.dask

COPYBOOK = """\
       01  R.
           05  AMOUNT  PIC S9(3) COMP-3.
           05  NAME    PIC X(4).
"""
# By hand: packed +123 with the preferred sign C, then with F (valid, but
# not what a signed field is written with), then a digit nibble A.
PREFERRED = b"\x12\x3C" + "AB".encode("cp037") + b"\x40\x40"
F_SIGNED = b"\x12\x3F" + "CD".encode("cp037") + b"\x40\x40"
BAD_DIGIT = b"\x1A\x3C" + "EF".encode("cp037") + b"\x40\x40"


@pytest.fixture(scope="module")
def layout():
    return zuldt.Layout.from_copybook(COPYBOOK)


@pytest.fixture
def data(tmp_path):
    def write(*records):
        path = tmp_path / "r.dat"
        path.write_bytes(b"".join(records))
        return path
    return write


UINT64_MAX = 2**64 - 1
BAD_READ_ARGUMENTS = [
    ({"threads": 100000}, ValueError, "threads must be 1 to 1024, not 100000"),
    ({"threads": 0}, ValueError, "threads must be 1 to 1024, not 0"),
    ({"threads": 2.0}, TypeError, "threads is an int, not float"),
    ({"threads": True}, TypeError, "threads is an int, not bool"),
    ({"record_count": -1}, ValueError, "record_count must be 0 or more, not -1"),
    ({"first_record": 0}, ValueError, "first_record must be 1 or more, not 0"),
    ({"record_length": 3}, ValueError,
     "record_length must be 6 (the layout's smallest record) to 1073741824 (1 GiB), not 3"),
    ({"record_length": 2**30 + 1}, ValueError,
     "record_length must be 1 to 1073741824, not 1073741825"),
    ({"record_format": "variable"}, ValueError,
     "record_format is 'fixed', 'rdw', 'lines' or 'vb', not 'variable'"),
    ({"record_format": None}, TypeError, "record_format is a str, not NoneType"),
    ({"rdw_endian": "middle"}, ValueError, "rdw_endian is 'big' or 'little', not 'middle'"),
    ({"rdw_length": "includes"}, ValueError,
     "rdw_length is 'includes-header' or 'excludes-header', not 'includes'"),
    ({"rdw_reserved": 0}, TypeError, "rdw_reserved is a str, not int"),
    ({"positive_sign": "d"}, ValueError,
     "positive_sign is 'preferred', 'c' or 'f', not 'd'"),
    ({"strict": 1}, TypeError, "strict is True or False, not 1"),
    ({"keep_blanks": "yes"}, TypeError, "keep_blanks is True or False, not 'yes'"),
    ({"max_errors": 0}, ValueError, "max_errors must be 1 or more, not 0"),
    ({"max_errors": UINT64_MAX + 1}, ValueError,
     f"max_errors must be 1 or more, not {UINT64_MAX + 1}"),
    ({"codepage": 37}, TypeError, "codepage is a str, not int"),
]


@pytest.mark.parametrize("arguments, error, message", BAD_READ_ARGUMENTS)
def test_a_bad_read_argument_is_a_typed_error_naming_it(layout, data, arguments, error,
                                                        message):
    with pytest.raises(error) as raised:
        zuldt.read_records(layout, data(PREFERRED), **arguments)
    assert type(raised.value) is error
    assert str(raised.value) == message


@pytest.mark.parametrize("arguments, error, message", [
    case for case in BAD_READ_ARGUMENTS
    # The layout's smallest record is checked by the workers' codecs; a
    # Dask read checks the rest before it plans anything.
    if "record_length" not in case[0] and "record_count" not in case[0]
    and "first_record" not in case[0]])
def test_dask_checks_the_same_arguments_before_planning(layout, tmp_path, arguments, error,
                                                        message):
    with pytest.raises(error) as raised:
        zuldt.dask.read_records(layout, tmp_path / "no-such-file.dat", **arguments)
    assert str(raised.value) == message


def test_an_unknown_code_page_is_a_code_page_error(layout, data):
    with pytest.raises(zuldt.CodePageError, match='"no-such-page" is unknown.*cp1047'):
        zuldt.read_records(layout, data(PREFERRED), codepage="no-such-page")


@pytest.mark.parametrize("arguments, error, message", [
    ({"record_format": "vbs"}, ValueError,
     "record_format is 'fixed', 'rdw', 'lines' or 'vb', not 'vbs'"),
    ({"rdw_endian": "le"}, ValueError, "rdw_endian is 'big' or 'little', not 'le'"),
    ({"rdw_reserved": "ones"}, ValueError, "rdw_reserved is 'zero' or 'any', not 'ones'"),
    ({"positive_sign": "+"}, ValueError, "positive_sign is 'preferred', 'c' or 'f', not '+'"),
    ({"record_length": 0}, ValueError, "record_length must be 1 to 1073741824, not 0"),
    ({"record_length": 5}, ValueError,
     "record_length must be 6 (the layout's smallest record) to 1073741824 (1 GiB), not 5"),
])
def test_a_bad_write_argument_is_a_value_error_and_writes_nothing(layout, tmp_path, arguments,
                                                                  error, message):
    out = tmp_path / "out.dat"
    frame = pandas.DataFrame({"AMOUNT": [1], "NAME": ["X"]})
    with pytest.raises(error) as raised:
        zuldt.write_records(layout, frame, out, **arguments)
    assert str(raised.value) == message
    assert sorted(p.name for p in tmp_path.iterdir()) == []


def test_the_defaults_are_the_commands():
    words = {option: [w for w, _ in listed] for option, listed in
             zuldt._zuldt.option_words().items()}
    for function in (zuldt.read_records, zuldt.dask.read_records, zuldt.write_records):
        parameters = inspect.signature(function).parameters
        assert parameters["record_format"].default == words["record_format"][0] == "fixed"
        assert parameters["codepage"].default == words["codepage"][0] == "cp037"
        assert parameters["positive_sign"].default == words["positive_sign"][0] == "preferred"
        assert parameters["record_length"].default is None
        for option, default in (("rdw_endian", "big"), ("rdw_length", "includes-header"),
                                ("rdw_reserved", "zero")):
            assert parameters[option].default == words[option][0] == default
    for function in (zuldt.read_records, zuldt.dask.read_records):
        parameters = inspect.signature(function).parameters
        assert parameters["strict"].default is False
        assert parameters["keep_blanks"].default is False
        assert parameters["max_errors"].default is None


def test_the_docstrings_list_every_word_with_its_help():
    listed = zuldt._zuldt.option_words()
    for function in (zuldt.read_records, zuldt.write_records):
        doc = " ".join(function.__doc__.split())
        assert "_words}" not in doc
        for option in ("record_format", "positive_sign", "rdw_endian", "rdw_length",
                       "rdw_reserved"):
            for word, help in listed[option]:
                assert f'"{word}"' in doc and help in doc, (function.__name__, word)
    read_doc = " ".join(zuldt.read_records.__doc__.split())
    assert all(f'"{page}"' in read_doc for page, _ in listed["codepage"])


def test_words_are_taken_in_any_case(layout, data, tmp_path):
    path = tmp_path / "r.rdw"
    path.write_bytes((len(PREFERRED) + 4).to_bytes(2, "big") + b"\0\0" + PREFERRED)
    frame = zuldt.read_records(layout, path, record_format="RDW", positive_sign="C")
    assert frame["NAME"].tolist() == ["AB"]


def test_keep_blanks_keeps_the_trailing_blanks(layout, data):
    path = data(PREFERRED)
    assert zuldt.read_records(layout, path)["NAME"].tolist() == ["AB"]
    assert zuldt.read_records(layout, path, keep_blanks=True)["NAME"].tolist() == ["AB  "]


def test_strict_refuses_a_sign_that_would_not_encode_back_and_stops(layout, data):
    path = data(PREFERRED, F_SIGNED, F_SIGNED)
    assert zuldt.read_records(layout, path)["AMOUNT"].tolist() == [123, 123, 123]
    # Even where refusals would be collected, strict stops at the first.
    for errors in ("raise", "null", "collect"):
        with pytest.raises(zuldt.FieldError) as raised:
            zuldt.read_records(layout, path, strict=True, errors=errors)
        assert (raised.value.status, raised.value.record, raised.value.field) == \
            ("UNPREFERRED_SIGN", 2, "AMOUNT")
    # With F preferred, C is the sign that would not come back.
    with pytest.raises(zuldt.FieldError) as raised:
        zuldt.read_records(layout, path, strict=True, positive_sign="f")
    assert raised.value.record == 1


@pytest.mark.parametrize("max_errors, raised_at", [(1, 1), (2, 3), (3, 4), (4, None), (None, None)])
def test_max_errors_stops_at_that_many_refusals(layout, data, max_errors, raised_at):
    # As the command's --max-errors: the refusal that reaches the limit ends the read.
    path = data(BAD_DIGIT, PREFERRED, BAD_DIGIT, BAD_DIGIT)
    if raised_at is None:
        frame, refusals = zuldt.read_records(layout, path, errors="collect",
                                             max_errors=max_errors)
        assert refusals["record"].tolist() == [1, 3, 4]
        assert frame["NAME"].tolist() == ["EF", "AB", "EF", "EF"]
        return
    with pytest.raises(zuldt.FieldError) as raised:
        zuldt.read_records(layout, path, errors="collect", max_errors=max_errors)
    assert (raised.value.record, raised.value.status) == (raised_at, "POSITION")


@pytest.mark.parametrize("positive_sign, nibble", [("preferred", 0xC), ("c", 0xC), ("f", 0xF)])
def test_write_records_writes_the_positive_sign_asked_for(layout, tmp_path, positive_sign,
                                                          nibble):
    out = tmp_path / "out.dat"
    frame = pandas.DataFrame({"AMOUNT": [123, -4], "NAME": ["AB", "C"]})
    zuldt.write_records(layout, frame, out, positive_sign=positive_sign)
    written = out.read_bytes()
    assert written[0:2] == bytes([0x12, 0x30 | nibble])
    assert written[6:8] == b"\x00\x4D"  # negative stays D
