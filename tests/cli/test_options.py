# SPDX-License-Identifier: MIT
"""The options as the command takes them: a bad word or number refused in
one line naming the option, the word and what it takes; the words taken
straight to what they mean; --format from the file's extension; and the
installed bash completion offering exactly what each --help lists."""

import json
import os
import re
import subprocess
from pathlib import Path

import pytest

import hostdata as h

COPYBOOK = """       01  CUSTOMER.
           05  CUST-ID    PIC 9(4).
           05  CUST-NAME  PIC X(5).
           05  BALANCE    PIC S9(3) COMP-3.
"""
ROWS = [(1002, "ANNA", 12), (1003, "BO", -7)]


def record(cust_id, name, balance):
    return (h.zoned(str(cust_id), 4, signed=False) + h.text(name, 5) +
            h.packed(str(balance), 3))


DATA = b"".join(record(*row) for row in ROWS)
CSV = "CUST-ID,CUST-NAME,BALANCE\n1002,ANNA,12\n1003,BO,-7\n"
JSON_LINES = ('{"CUST-ID":1002,"CUST-NAME":"ANNA","BALANCE":12}\n'
              '{"CUST-ID":1003,"CUST-NAME":"BO","BALANCE":-7}\n')


@pytest.fixture
def files(write):
    return write("c.cpy", COPYBOOK), write("c.dat", DATA)


@pytest.mark.parametrize("command, arguments, message", [
    ("decode", ["--record-format", "x"],
     "--record-format: it is 'fixed', 'rdw', 'lines' or 'vb', not 'x'"),
    ("encode", ["--record-format", "variable"],
     "--record-format: it is 'fixed', 'rdw', 'lines' or 'vb', not 'variable'"),
    ("inspect", ["--record", "1", "--positive-sign", "d"],
     "--positive-sign: it is 'preferred', 'c' or 'f', not 'd'"),
    ("decode", ["--format", "xml"], "--format: it is 'csv' or 'jsonl', not 'xml'"),
    ("decode", ["--rdw-endian", "le"], "--rdw-endian: it is 'big' or 'little', not 'le'"),
    ("encode", ["--rdw-length", "excludes"],
     "--rdw-length: it is 'includes-header' or 'excludes-header', not 'excludes'"),
    ("inspect", ["--record", "1", "--rdw-reserved", "ignore"],
     "--rdw-reserved: it is 'zero' or 'any', not 'ignore'"),
    ("encode", ["--format", "json"], "--format: it is 'csv' or 'jsonl', not 'json'"),
    ("decode", ["--json-numbers", "text"],
     "--json-numbers: it is 'number' or 'string', not 'text'"),
    ("decode", ["--threads", "0"], "--threads: it must be 1 to 1024, not 0"),
    ("decode", ["--threads", "100000"], "--threads: it must be 1 to 1024, not 100000"),
    ("decode", ["--max-errors", "0"], "--max-errors: it must be 1 or more, not 0"),
    ("decode", ["--record-length", "1073741825"],
     "--record-length: it must be 1 to 1073741824, not 1073741825"),
    ("encode", ["--record-length", "99999999999999999999999"],
     "--record-length: it must be 1 to 1073741824, not 18446744073709551615"),
])
def test_a_bad_word_or_number_is_one_line_naming_the_option(zuldt, files, command, arguments,
                                                            message):
    copybook, data = files
    result = zuldt(command, copybook, data, *arguments)
    assert result.status == 2, result
    assert result.stdout == b""
    assert result.stderr == f"zuldt: {message}; 'zuldt {command} --help' shows the usage\n"


@pytest.mark.parametrize("sign, nibbles", [
    (None, ("C", "D")),
    ("preferred", ("C", "D")),
    ("c", ("C", "D")),
    ("F", ("F", "D")),
    ("f", ("F", "D")),
])
def test_positive_sign_words_choose_the_nibble_written(zuldt, write, sign, nibbles):
    arguments = [] if sign is None else ["--positive-sign", sign]
    result = zuldt("encode", write("c.cpy", COPYBOOK), write("in.csv", CSV), *arguments)
    assert result.status == 0, result
    written = [result.stdout[i * 11 + 9:i * 11 + 11].hex().upper() for i in range(2)]
    assert written == ["012" + nibbles[0], "007" + nibbles[1]]


def test_record_format_words_are_taken_in_any_case(zuldt, write):
    copybook = write("c.cpy", COPYBOOK)
    data = write("c.rdw", h.rdw([record(*row) for row in ROWS]))
    for word in ("rdw", "RDW", "Rdw"):
        result = zuldt("decode", copybook, data, "--record-format", word)
        assert (result.status, result.text) == (0, CSV), (word, result)


def decoded_format(path):
    text = path.read_text()
    if text.startswith("{"):
        assert [json.loads(line) for line in text.splitlines()] == \
            [json.loads(line) for line in JSON_LINES.splitlines()]
        return "jsonl"
    assert text == CSV
    return "csv"


@pytest.mark.parametrize("name, arguments, expected", [
    ("out.csv", [], "csv"),
    ("out.jsonl", [], "jsonl"),
    ("out.ndjson", [], "jsonl"),
    ("OUT.JSONL", [], "jsonl"),
    ("out.txt", [], "csv"),
    ("out.jsonl.bak", [], "csv"),
    ("out.jsonl", ["--format", "csv"], "csv"),
    ("out.csv", ["--format", "jsonl"], "jsonl"),
])
def test_decode_takes_the_format_from_the_outputs_extension(zuldt, files, tmp_path, name,
                                                            arguments, expected):
    copybook, data = files
    out = tmp_path / name
    result = zuldt("decode", copybook, data, "-o", out, *arguments)
    assert result.status == 0, result
    assert decoded_format(out) == expected


@pytest.mark.parametrize("name, content", [
    ("data.jsonl", JSON_LINES),
    ("data.NDJSON", JSON_LINES),
    ("data.csv", CSV),
    ("data", CSV),
])
def test_encode_takes_the_format_from_the_inputs_extension(zuldt, write, name, content):
    result = zuldt("encode", write("c.cpy", COPYBOOK), write(name, content))
    assert result.status == 0, result
    assert result.stdout == DATA


def test_decode_to_jsonl_then_encode_it_gives_the_records_back(zuldt, files, tmp_path):
    copybook, data = files
    text = tmp_path / "c.jsonl"
    assert zuldt("decode", copybook, data, "-o", text).status == 0
    back = zuldt("encode", copybook, text)
    assert (back.status, back.stdout) == (0, DATA), back


@pytest.mark.parametrize("name, arguments", [
    ("data.jsonl", ["--format", "csv"]),
    ("data.csv", []),
    ("-", []),
])
def test_json_lines_read_as_csv_point_to_format_jsonl(zuldt, write, tmp_path, name, arguments):
    out = tmp_path / "out.dat"
    source = "-" if name == "-" else write(name, JSON_LINES)
    result = zuldt("encode", write("c.cpy", COPYBOOK), source, "-o", out, *arguments,
                   stdin=JSON_LINES.encode())
    assert result.status == 1, result
    assert len(result.stderr.splitlines()) == 1, result.stderr
    assert result.stderr.endswith("; for JSON lines give --format jsonl\n"), result.stderr
    assert not out.exists()


def test_a_stray_quote_in_a_csv_cell_still_says_how_to_quote(zuldt, write):
    result = zuldt("encode", write("c.cpy", COPYBOOK),
                   write("in.csv", 'CUST-ID,CUST-NAME,BALANCE\n1002,AN"NA,12\n'))
    assert result.status == 1, result
    assert "a quote inside unquoted cell 2; quote the whole cell" in result.stderr, result.stderr
    assert "--format jsonl" not in result.stderr


# ---- bash completion, against each subcommand's --help

def help_options(zuldt, *command):
    """{option name: [words] or None} from the Options section of --help."""
    text = zuldt(*command, "--help").text
    options = {}
    section = text.split("\nOptions:\n", 1)[1].split("\n\n", 1)[0]
    for line in section.splitlines():
        match = re.match(r"^  (?:(-\w),)?(--[\w-]+)(?: (\S+))?", line)
        if not match:
            continue
        short, name, type_name = match.groups()
        words = type_name.split("|") if type_name and "|" in type_name else None
        for option in filter(None, (short, name)):
            options[option] = words
    return options


def subcommands(zuldt):
    text = zuldt("--help").text
    section = text.split("\nSubcommands:\n", 1)[1].split("\n\n", 1)[0]
    return [line.split()[0] for line in section.splitlines()]


@pytest.fixture
def complete():
    prefix = os.environ.get("ZULDT_TEST_PREFIX")
    if not prefix:
        pytest.skip("this build installs nothing")
    script = Path(prefix, "share", "bash-completion", "completions", "zuldt")

    def completions(*words):
        """What bash offers for the last of `words` (after 'zuldt')."""
        line = " ".join(["zuldt", *(w if w else "''" for w in words)])
        program = (f"source {script}\nCOMP_WORDS=({line})\nCOMP_CWORD={len(words)}\n"
                   "_zuldt\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n")
        done = subprocess.run(["bash", "--norc", "--noprofile", "-c", program],
                              capture_output=True, text=True, timeout=30, check=True)
        return sorted(filter(None, done.stdout.splitlines()))

    return completions


def test_completion_offers_the_subcommands_and_top_options(zuldt, complete):
    names = subcommands(zuldt)
    assert "completion" not in names
    assert complete("") == sorted(names + list(help_options(zuldt)))


def test_completion_offers_each_subcommands_options_and_their_words(zuldt, complete):
    for command in subcommands(zuldt):
        options = help_options(zuldt, command)
        assert complete(command, "-") == sorted(options), command
        for option, words in options.items():
            if words:
                assert complete(command, option, "") == sorted(words), (command, option)


def test_completion_offers_the_code_pages_and_the_conversions(zuldt, complete):
    pages = complete("decode", "--codepage", "")
    assert "cp037" in pages and "ascii" in pages
    assert all(page in zuldt("decode", "--help").text for page in pages)
    listed = [line.split()[0] for line in zuldt("field", "--list").text.splitlines()[1:]]
    assert complete("field", "") == sorted(listed)
    assert complete("field", "packed-to-", "") == []  # a value after the conversion
