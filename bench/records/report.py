#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Turns the runs scripts/bench-records.sh timed into the table of targets
and a JSON of the raw figures.

    report.py RUNS LOADS FACTS [--markdown OUT.md] [--json OUT.json]

RUNS:  label, nanoseconds, peak resident KiB; one line a run.
LOADS: label, the 1, 5 and 15 minute load averages when its runs began.
FACTS: key, value: the machine, the file, and the output comparisons.
All tab-separated. The table goes to standard output too.
"""

import argparse
import json
import statistics
import sys

MIB = 1048576
PEAK_LIMIT_MIB = 64


def read_rows(path):
    with open(path, encoding="utf-8") as lines:
        return [line.rstrip("\n").split("\t") for line in lines if line.strip()]


def gather(runs_path, loads_path, facts_path):
    runs = {}
    for label, nanoseconds, peak_kib in read_rows(runs_path):
        entry = runs.setdefault(label, {"seconds": [], "peak_kib": []})
        entry["seconds"].append(int(nanoseconds) / 1e9)
        entry["peak_kib"].append(int(peak_kib))
    for label, *loads in read_rows(loads_path):
        if label in runs:
            runs[label]["load"] = [float(x) for x in loads]
    facts = dict(read_rows(facts_path))
    data_bytes = int(facts["data_bytes"])
    for entry in runs.values():
        entry["median_seconds"] = statistics.median(entry["seconds"])
        entry["mib_per_second"] = data_bytes / MIB / entry["median_seconds"]
        entry["peak_mib"] = max(entry["peak_kib"]) / 1024
    return runs, facts


def compared(facts, key, what):
    """A comparison the script made with cmp: "same" or "different"."""
    verdict = facts.get(key)
    if verdict == "same":
        return f"identical to {what}"
    if verdict == "different":
        return f"**different** from {what}"
    return f"not compared with {what}"


def load_text(entry):
    return "/".join(f"{x:.2f}" for x in entry.get("load", []))


def table(runs, facts):
    rows = []

    def speed(label):
        return runs[label]["mib_per_second"] if label in runs else None

    def add(figure, label, measured, target, met):
        load = load_text(runs[label]) if label in runs else ""
        verdict = "" if met is None else ("yes" if met else "**no**")
        rows.append((figure, target, measured, verdict, load))

    def missing(figure, target):
        rows.append((figure, target, "not measured", "**no**", ""))

    cat = speed("cat")
    peer = speed("gnucobol")
    one = speed("decode-1")
    add("`cat FILE > /dev/null` (the limit)", "cat", f"{cat:.0f} MiB/s", "", None)
    if peer is not None:
        verdict = compared(facts, "same_as_gnucobol", "zuldt's")
        add("GnuCOBOL program (the peer), to /dev/null", "gnucobol",
            f"{peer:.1f} MiB/s; its CSV {verdict}", "", None)
    if one is None:
        missing("`zuldt decode --threads 1` to /dev/null", "20x the peer")
    else:
        ratio = one / peer
        add("`zuldt decode --threads 1` to /dev/null", "decode-1",
            f"{one:.1f} MiB/s = {ratio:.1f}x the peer, {one / cat:.2f} of cat",
            "at least 20x the peer", ratio >= 20)
    if "decode-1-disk" in runs:
        add("`zuldt decode --threads 1 -o FILE` (a file on disk)", "decode-1-disk",
            f"{speed('decode-1-disk'):.1f} MiB/s", "", None)
    gzip_figure = "`zuldt decode --threads 1 FILE.gz` to /dev/null"
    gzip_target = "at least 0.8 of the lower of zcat and one-thread decode"
    if "decode-1-gzip" in runs and "zcat" in runs and one is not None:
        zcat = speed("zcat")
        ratio = speed("decode-1-gzip") / min(zcat, one)
        verdict = compared(facts, "same_output_gzip", "the plain file's")
        add(gzip_figure, "decode-1-gzip",
            f"{speed('decode-1-gzip'):.1f} MiB/s = {ratio:.2f} of the lower of "
            f"`zcat FILE.gz > /dev/null` ({zcat:.1f} MiB/s) and one-thread decode; "
            f"output {verdict}", gzip_target,
            ratio >= 0.8 and facts.get("same_output_gzip") == "same")
    else:
        missing(gzip_figure, gzip_target)
    for threads in facts.get("thread_counts", "").split():
        label = f"decode-{threads}"
        figure = f"`zuldt decode --threads {threads}` to /dev/null"
        if label not in runs or one is None:
            missing(figure, f"at least {0.5 * int(threads):g}x one thread")
            continue
        scaling = speed(label) / one
        key = f"same_output_{threads}"
        verdict = compared(facts, key, "one thread's")
        add(figure, label,
            f"{speed(label):.1f} MiB/s = {scaling:.2f}x one thread "
            f"({scaling / int(threads):.2f} N); output {verdict}",
            f"at least {0.5 * int(threads):g}x one thread",
            scaling >= 0.5 * int(threads) and facts.get(key) == "same")
    for format in ("rdw", "vb"):
        label = f"decode-1-{format}"
        figure = f"`zuldt decode --threads 1 --record-format {format}` to /dev/null"
        if label not in runs or one is None:
            missing(figure, "at most 1.2x the time of fixed records")
            continue
        # The same records: the times compare, whatever the file's size.
        slower = runs[label]["median_seconds"] / runs["decode-1"]["median_seconds"]
        key = f"same_output_{format}"
        add(figure, label,
            f"{speed(label):.1f} MiB/s of records = {slower:.2f}x the time of fixed; output "
            f"{compared(facts, key, 'the fixed file')}", "at most 1.2x the time of fixed records",
            slower <= 1.2 and facts.get(key) == "same")
    if "encode-1" in runs and one is not None:
        ratio = speed("encode-1") / one
        add("`zuldt encode` (host bytes written) to /dev/null", "encode-1",
            f"{speed('encode-1'):.1f} MiB/s = {ratio:.2f} of decode; the records "
            f"{compared(facts, 'round_trip', 'the input')}", "at least 0.5 of one-thread decode",
            ratio >= 0.5 and facts.get("round_trip") == "same")
    else:
        missing("`zuldt encode` (host bytes written)", "at least 0.5 of one-thread decode")
    peak_labels = [("decode-1", "decode, 1 thread"), (f"decode-{facts.get('nproc', '')}",
                   f"decode, {facts.get('nproc', '')} threads"), ("encode-1", "encode")]
    for label, what in peak_labels:
        figure = f"peak resident memory, {what}"
        if label not in runs:
            missing(figure, f"at most {PEAK_LIMIT_MIB} MiB")
            continue
        peak = runs[label]["peak_mib"]
        add(figure, label, f"{peak:.1f} MiB", f"at most {PEAK_LIMIT_MIB} MiB",
            peak <= PEAK_LIMIT_MIB)

    lines = [
        "# Record benchmark",
        "",
        f"{facts['data_mib']} MiB of {facts['records']} records of "
        f"`bench/records/transactions.cpy` ({facts['record_length']} bytes each), "
        "read from the page cache; every figure the median of "
        f"{facts['repetitions']} runs, in MiB of host records a second. "
        f"Machine: {facts['cpu']}, {facts['nproc']} cores (`nproc`), shared with other work: "
        f"load averages (1/5/15 min) {facts['load_before']} before the run, "
        f"{facts['load_after']} after, and beside each figure when its runs began.",
        "",
        "| figure | target | measured | met | load 1/5/15 |",
        "|---|---|---|---|---|",
    ]
    lines += [f"| {' | '.join(row)} |" for row in rows]
    lines += [
        "",
        "\"To /dev/null\" is the command's standard output sent there; `-o FILE` writes a "
        "file beside FILE's name and renames it at the end. Peak resident memory is GNU time's "
        "`%M`, the largest of the runs. The peer is `bench/records/decode_transactions.cob`, "
        f"built with `{facts['peer_build']}`; zuldt is built in Release. FILE.gz is the "
        f"file through `gzip -c` ({int(facts.get('gzip_bytes', 0)) / MIB:.1f} MiB), its speed "
        "in MiB of the host records it holds.",
    ]
    lines += ["", f"Written by `scripts/bench-records.sh` on {facts['date']}."]
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("runs")
    parser.add_argument("loads")
    parser.add_argument("facts")
    parser.add_argument("--markdown")
    parser.add_argument("--json")
    arguments = parser.parse_args()
    runs, facts = gather(arguments.runs, arguments.loads, arguments.facts)
    text = table(runs, facts)
    sys.stdout.write(text)
    if arguments.markdown:
        with open(arguments.markdown, "w", encoding="utf-8") as out:
            out.write(text)
    if arguments.json:
        with open(arguments.json, "w", encoding="utf-8") as out:
            json.dump({"facts": facts, "runs": runs}, out, indent=2, sort_keys=True)
            out.write("\n")


if __name__ == "__main__":
    main()
