#!/usr/bin/env python3
"""Turns the benchmark program's JSON output into ratios.

Prints the table of ratios against the targets; on request also writes it as
Markdown, writes the medians alone as a small JSON file, and plots the bulk
functions' throughput against the field size (PNG, with matplotlib).

Names read: field/<function>/<size>/<zuldt|libcob|bare>,
bulk/<function>/<bytes>/<zuldt|memcpy>, wide/<function>/<size>/<narrow|wide>,
threads/<function>/<size>/real_time/threads:<n>.
"""
import argparse
import json
import sys

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}

READERS = ["packed_to_text", "zoned_to_text", "bin2_to_text", "bin4_to_text"]
WRITERS = ["text_to_packed", "text_to_zoned", "text_to_bin2", "text_to_bin4"]
CHECKS = ["packed_check_copy", "zoned_check_copy"]
BULK = ["ebcdic_check", "hex_to_text", "text_to_hex"]
FLAT_FROM, FLAT_TO = 4096, 16 << 20


def load_medians(path):
    with open(path) as f:
        data = json.load(f)
    medians = {}
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        name = b.get("run_name", b["name"])
        medians[name] = {
            "ns": b["real_time"] * UNIT_NS[b.get("time_unit", "ns")],
            "items_per_second": b.get("items_per_second"),
            "bytes_per_second": b.get("bytes_per_second"),
        }
    return data.get("context", {}), medians


def sizes_of(medians, kind, function):
    prefix = f"{kind}/{function}/"
    return sorted({int(n[len(prefix):].split("/")[0]) for n in medians if n.startswith(prefix)})


def verdict(ok):
    return "yes" if ok else "**no**"


class Table:
    def __init__(self):
        self.lines = []

    def heading(self, text):
        self.lines += ["", f"**{text}**", ""]

    def header(self, *cells):
        self.row(*cells)
        self.row(*["---"] * len(cells))

    def row(self, *cells):
        self.lines.append("| " + " | ".join(str(c) for c in cells) + " |")

    def text(self):
        return "\n".join(self.lines).strip() + "\n"


def size_label(n):
    if n >= 1 << 20:
        return f"{n >> 20} MiB"
    if n >= 1 << 10:
        return f"{n >> 10} KiB"
    return f"{n} B"


def field_tables(m, t):
    t.heading("Field readers: at least 10x libcob, within 2.5x the bare loop's time")
    t.header("function", "field bytes", "zuldt ns", "libcob ns", "bare ns",
             "x libcob", "met", "/ bare", "met")
    for function in READERS:
        for size in sizes_of(m, "field", function):
            ours, peer, bare = (m.get(f"field/{function}/{size}/{i}") for i in ("zuldt", "libcob", "bare"))
            if not (ours and peer and bare):
                continue
            speed, slow = peer["ns"] / ours["ns"], ours["ns"] / bare["ns"]
            t.row(function, size, f"{ours['ns']:.1f}", f"{peer['ns']:.1f}", f"{bare['ns']:.1f}",
                  f"{speed:.2f}", verdict(speed >= 10), f"{slow:.2f}", verdict(slow <= 2.5))
    t.heading("Field writers: at least 4x libcob (the bare loop, no grammar and no scratch, for scale)")
    t.header("function", "field bytes", "zuldt ns", "libcob ns", "bare ns", "x libcob", "met", "/ bare")
    for function in WRITERS:
        for size in sizes_of(m, "field", function):
            ours, peer, bare = (m.get(f"field/{function}/{size}/{i}") for i in ("zuldt", "libcob", "bare"))
            if not (ours and peer and bare):
                continue
            speed = peer["ns"] / ours["ns"]
            t.row(function, size, f"{ours['ns']:.1f}", f"{peer['ns']:.1f}", f"{bare['ns']:.1f}",
                  f"{speed:.2f}", verdict(speed >= 4), f"{ours['ns'] / bare['ns']:.2f}")
    t.heading("Field checks and copies (no target)")
    t.header("function", "field bytes", "zuldt ns", "libcob ns", "bare ns", "x libcob", "/ bare")
    for function in CHECKS:
        for size in sizes_of(m, "field", function):
            ours, peer, bare = (m.get(f"field/{function}/{size}/{i}") for i in ("zuldt", "libcob", "bare"))
            if not (ours and peer and bare):
                continue
            t.row(function, size, f"{ours['ns']:.1f}", f"{peer['ns']:.1f}", f"{bare['ns']:.1f}",
                  f"{peer['ns'] / ours['ns']:.2f}", f"{ours['ns'] / bare['ns']:.2f}")


def bulk_tables(m, t):
    t.heading("Bulk functions: share of memcpy's throughput on the same source bytes "
              "(EBCDIC at least 70% at 64 KiB and 1 MiB; hex at least 25%)")
    sizes = sizes_of(m, "bulk", "memcpy")
    t.header("source bytes", "memcpy GB/s", *[f"{f} share" for f in BULK])
    for size in sizes:
        copy = m.get(f"bulk/memcpy/{size}/memcpy")
        cells = []
        for function in BULK:
            ours = m.get(f"bulk/{function}/{size}/zuldt")
            cells.append(f"{ours['bytes_per_second'] / copy['bytes_per_second']:.0%}" if ours else "")
        t.row(size_label(size), f"{copy['bytes_per_second'] / 1e9:.1f}", *cells)
    t.heading("Bulk targets")
    t.header("target", "measured", "met")
    for size in (64 << 10, 1 << 20):
        share = (m[f"bulk/ebcdic_check/{size}/zuldt"]["bytes_per_second"]
                 / m[f"bulk/memcpy/{size}/memcpy"]["bytes_per_second"])
        t.row(f"zulDT_EBCDICToEBCDIC at {size_label(size)} >= 70% of memcpy", f"{share:.0%}",
              verdict(share >= 0.70))
    for function, label in (("hex_to_text", "zulDT_HexToASCII"), ("text_to_hex", "zulDT_ASCIIToHex")):
        shares = [(m[f"bulk/{function}/{s}/zuldt"]["bytes_per_second"]
                   / m[f"bulk/memcpy/{s}/memcpy"]["bytes_per_second"], s)
                  for s in sizes if FLAT_FROM <= s <= FLAT_TO]
        low, at = min(shares)
        t.row(f"{label} >= 25% of memcpy, 4 KiB to 16 MiB (lowest)",
              f"{low:.0%} at {size_label(at)}", verdict(low >= 0.25))
    for function in BULK + ["memcpy"]:
        impl = "memcpy" if function == "memcpy" else "zuldt"
        per_byte = [m[f"bulk/{function}/{s}/{impl}"]["ns"] / s for s in sizes if FLAT_FROM <= s <= FLAT_TO]
        t.row(f"{function}: ns per byte, 4 KiB to 16 MiB", f"{min(per_byte):.4f} to {max(per_byte):.4f}",
              "see plot")


def wide_tables(m, t, title):
    t.heading(f"UTF-16 functions, {title}: at most 2x the narrow counterpart's time")
    t.header("function", "size", "narrow ns", "UTF-16 ns", "ratio", "met")
    functions = sorted({n.split("/")[1] for n in m if n.startswith("wide/")})
    for function in functions:
        for size in sizes_of(m, "wide", function):
            narrow, wide = m.get(f"wide/{function}/{size}/narrow"), m.get(f"wide/{function}/{size}/wide")
            if not (narrow and wide):
                continue
            ratio = wide["ns"] / narrow["ns"]
            t.row(function, size, f"{narrow['ns']:.1f}", f"{wide['ns']:.1f}", f"{ratio:.2f}", verdict(ratio <= 2))


def thread_tables(m, t):
    t.heading("Threads: N threads on N cores make at least 85% of N x one thread's calls per second")
    t.header("function", "size", "1 thread calls/s", "N", "N threads calls/s", "share", "met")
    for name in sorted(m):
        if not name.startswith("threads/") or not name.endswith("/threads:1"):
            continue
        base = name[: -len("1")]
        for other in sorted(m):
            if other.startswith(base) and other != name:
                n = int(other[len(base):])
                one, many = m[name]["items_per_second"], m[other]["items_per_second"]
                share = many / (n * one)
                parts = name.split("/")
                t.row(parts[1], parts[2], f"{one / 1e6:.1f}M", n, f"{many / 1e6:.1f}M", f"{share:.0%}",
                      verdict(share >= 0.85))


def plot(m, path):
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("matplotlib is missing: no plot", file=sys.stderr)
        return
    sizes = sizes_of(m, "bulk", "memcpy")
    fig, ax = plt.subplots(figsize=(8, 4.5), dpi=80)
    for function, impl, label in (("memcpy", "memcpy", "memcpy"),
                                  ("ebcdic_check", "zuldt", "zulDT_EBCDICToEBCDIC"),
                                  ("hex_to_text", "zuldt", "zulDT_HexToASCII"),
                                  ("text_to_hex", "zuldt", "zulDT_ASCIIToHex")):
        points = [(s, m[f"bulk/{function}/{s}/{impl}"]["bytes_per_second"] / 1e9)
                  for s in sizes if f"bulk/{function}/{s}/{impl}" in m]
        ax.plot([p[0] for p in points], [p[1] for p in points], marker="o", label=label)
    ax.set_xscale("log", base=2)
    ax.set_xticks(sizes)
    ax.set_xticklabels([size_label(s) for s in sizes], rotation=45, fontsize=8)
    ax.set_xlabel("field size (source bytes)")
    ax.set_ylabel("GB/s of source bytes")
    ax.set_title("Bulk functions against memcpy, one thread")
    ax.grid(True, alpha=0.3)
    ax.legend()
    fig.tight_layout()
    fig.savefig(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("results", help="JSON output of the main run (UTF-8 locale)")
    parser.add_argument("--single-byte", help="JSON output of the UTF-16 pairs in the C locale")
    parser.add_argument("--table", help="write the table as Markdown here")
    parser.add_argument("--medians", help="write the medians alone as JSON here")
    parser.add_argument("--plot", help="write the bulk throughput plot (PNG) here")
    args = parser.parse_args()

    context, m = load_medians(args.results)
    single = load_medians(args.single_byte)[1] if args.single_byte else {}
    t = Table()
    field_tables(m, t)
    bulk_tables(m, t)
    wide_tables(m, t, "UTF-8 code page")
    if single:
        wide_tables(single, t, "single-byte code page")
    thread_tables(m, t)
    text = t.text()
    print(text)
    if args.table:
        with open(args.table, "w") as f:
            f.write(text)
    if args.medians:
        kept = {"context": {k: context.get(k) for k in ("date", "num_cpus", "mhz_per_cpu",
                                                        "library_build_type", "caches")},
                "utf8": m, "single_byte": single}
        with open(args.medians, "w") as f:
            json.dump(kept, f, indent=0, sort_keys=True)
    if args.plot:
        plot(m, args.plot)


if __name__ == "__main__":
    main()
