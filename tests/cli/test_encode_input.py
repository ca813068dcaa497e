# SPDX-License-Identifier: MIT
"""What zuldt encode says of input it cannot take: a line that is not JSON
is blamed as such, not as a bad number, and a record length too short for
the layout names the option that gave it."""

import pytest

from conftest import leftovers

COPYBOOK = """       01  CUSTOMER.
           05  CUST-ID    PIC 9(4).
           05  CUST-NAME  PIC X(5).
"""


@pytest.mark.parametrize("line, message", [
    ('{"CUST-ID":1002"CUST-NAME":"X"}',
     'in.jsonl:2: not valid JSON: a comma or a closing brace must follow the value of key '
     '"CUST-ID"'),
    # simdjson's own judgement where the number's token ends cleanly.
    ('{"CUST-ID":1002 "CUST-NAME":"X"}', 'in.jsonl:2: not a JSON object: '),
    ('{"CUST-ID":1002x,"CUST-NAME":"X"}', 'in.jsonl:2: not valid JSON: '),
    # A token of number characters is still judged as a number.
    ('{"CUST-ID":01,"CUST-NAME":"X"}', 'in.jsonl:2: key "CUST-ID": 01 is not a JSON number'),
    ('{"CUST-ID":1.,"CUST-NAME":"X"}', 'in.jsonl:2: key "CUST-ID": 1. is not a JSON number'),
])
def test_a_malformed_json_line_is_named(zuldt, write, tmp_path, line, message):
    source = write("in.jsonl", '{"CUST-ID":1,"CUST-NAME":"A"}\n' + line + "\n")
    out = tmp_path / "out.dat"
    result = zuldt("encode", write("c.cpy", COPYBOOK), source, "--format", "jsonl", "-o", out)
    assert result.status == 1, result
    assert len(result.stderr.splitlines()) == 1, result.stderr
    assert message in result.stderr, result.stderr
    assert leftovers(tmp_path) == []


@pytest.mark.parametrize("command", ["encode", "decode"])
def test_a_short_record_length_names_the_option(zuldt, write, command):
    result = zuldt(command, write("c.cpy", COPYBOOK), write("in", ""), "--record-length", "5")
    assert result.status == 2, result
    assert ("--record-length must be 9 (the layout's smallest record) to 1073741824 (1 GiB), "
            "not 5") in result.stderr, result.stderr
