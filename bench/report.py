#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Turns the benchmark program's JSON output into ratios against the targets.

Prints the tables, with each target met or not; on request also writes them
as Markdown, writes the medians alone as a small JSON file, and plots the
bulk functions' throughput against the field size (PNG, with matplotlib).

Every figure is read beside others of the same run: a function beside the
peer (libcob), the bare loop (the limit) and its floor (what the contract
alone makes a call pay: the frame, and for the packed and zoned writers the
scratch and the fill; for a UTF-16 function what it adds to its narrow
counterpart). The machine's load before and after each group comes from the
JSON context ("machine_load"); a group that ran while other work held CPUs
is marked, and so is every target it decides.

Names read: field/<function>/<size>/<zuldt|libcob|bare|floor>,
bulk/<function>/<bytes>/<zuldt|memcpy>, wide/<function>/<size>/<narrow|wide|floor>,
threads/<function>/<size>/real_time/threads:<n>.
"""
import argparse
import json
import sys

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}

READERS = ["packed_to_text", "zoned_to_text", "bin2_to_text", "bin4_to_text",
           "packed_check_copy", "zoned_check_copy"]
WRITERS = ["text_to_packed", "text_to_zoned", "text_to_bin2", "text_to_bin4"]
BULK = ["ebcdic_check", "hex_to_text", "text_to_hex"]
FLAT_FROM, FLAT_TO = 4096, 16 << 20

# Writers against libcob: the largest share of its time, by function.
WRITER_PEER_SHARE = {"text_to_packed": 0.35, "text_to_zoned": 0.65,
                     "text_to_bin4": 0.18, "text_to_bin2": 0.20}
WRITER_FLOOR_FACTOR = 2.0       # zuldt <= 2 x floor + bare
READER_BARE_FACTOR = 2.2        # zuldt <= 2.2 x bare, frame and all
READER_PEER_SHARE = {"bin4_to_text": 0.17}
WIDE_FLOOR_FACTOR = 1.5         # wide <= narrow + 1.5 x wide floor, short fields
WIDE_SHORT_CHARACTERS = 32
WIDE_LONG_CHARACTERS = 4096     # hex texts of 4 KiB and more:
WIDE_LONG_FACTOR = 2.5          # wide <= 2.5 x narrow
THREAD_SHARE = 0.90
# The field library's three short checks, each a ratio within the run.
SHORT_PACKED_PEER = (9, 0.10)       # packed 9 bytes to text <= 0.10 x libcob's checked MOVE
SHORT_PACKED_BARE = (8, 2.2)        # packed 8 bytes to text <= 2.2 x the bare loop
SHORT_HEX_MEMCPY = (65536, 4.0)     # hex to text of 64 KiB <= 4.0 x memcpy

# Other work counts as holding CPUs when it took more than this share of the
# cores during a single-thread group, or, for a group of n threads, when it
# and the n threads needed more than the cores (with half a CPU of slack for
# the kernel's own housekeeping and the estimate of our own load).
LOAD_FRACTION = 0.10
THREAD_SLACK = 0.5


def load_run(path):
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


class Load:
    """The machine_load log of one run, with a verdict for each group."""

    def __init__(self, context):
        log = context.get("machine_load") or {}
        self.known = bool(log.get("groups"))
        self.cpus = log.get("cpus_allowed") or log.get("cpus_online") or context.get("num_cpus") or 1
        self.cpus_online = log.get("cpus_online") or context.get("num_cpus")
        self.groups = {}
        for g in log.get("groups", []):
            g["others_load"] = max(g[w]["load1"] - g[w].get("own_load1", 0.0)
                                   for w in ("before", "after"))
            g["reason"] = self._reason(g)
            self.groups[(g["group"], g["threads"])] = g

    def _reason(self, g):
        n, others, load = g["threads"], g["other_cpus"], g["others_load"]
        if n == 1:
            limit = LOAD_FRACTION * self.cpus
            reasons = []
            if others > limit:
                reasons.append(f"other work used {others:.1f} CPUs")
            if load > limit:
                reasons.append(f"1-minute load {load:.1f} besides ours")
            return "; ".join(reasons)
        reasons = []
        if others + n > self.cpus + THREAD_SLACK:
            reasons.append(f"other work used {others:.1f} CPUs beside {n} threads on {self.cpus}")
        if load + n > self.cpus + THREAD_SLACK:
            reasons.append(f"1-minute load {load:.1f} besides ours + {n} threads > {self.cpus} cores")
        return "; ".join(reasons)

    def reason(self, group, threads=1):
        g = self.groups.get((group, threads))
        return g["reason"] if g else ""

    def mark(self, group, threads=1):
        """A footnote mark for a figure from a loaded group."""
        return " (loaded)" if self.reason(group, threads) else ""


def sizes_of(medians, kind, function):
    prefix = f"{kind}/{function}/"
    return sorted({int(n[len(prefix):].split("/")[0]) for n in medians if n.startswith(prefix)})


def verdict(ok):
    return "yes" if ok else "**no**"


def ns(entry):
    return f"{entry['ns']:.1f}" if entry else ""


class Table:
    def __init__(self):
        self.lines = []
        self.targets = []  # (target, item, met)

    def heading(self, text):
        self.lines += ["", f"**{text}**", ""]

    def note(self, text):
        self.lines += ["", text, ""]

    def header(self, *cells):
        self.row(*cells)
        self.row(*["---"] * len(cells))

    def row(self, *cells):
        self.lines.append("| " + " | ".join(str(c) for c in cells) + " |")

    def check(self, target, item, ok):
        """Counts one verdict under a target; returns the cell that shows it."""
        self.targets.append((target, item, ok))
        return verdict(ok)

    def text(self):
        return "\n".join(self.lines).strip() + "\n"


def size_label(n):
    if n >= 1 << 20:
        return f"{n >> 20} MiB"
    if n >= 1 << 10:
        return f"{n >> 10} KiB"
    return f"{n} B"


def group_of(m, kind, function, size):
    return {i: m.get(f"{kind}/{function}/{size}/{i}")
            for i in ("zuldt", "libcob", "bare", "floor", "narrow", "wide")}


def load_summary(load, t, title):
    t.heading(f"Machine load, {title}")
    if not load.known:
        t.note("No load was recorded in this run (a JSON file from an older program?).")
        return
    groups = list(load.groups.values())
    single = [g for g in groups if g["threads"] == 1]
    loaded = [g for g in groups if g["reason"]]
    t.header("groups", "CPUs (allowed / online)", "1-minute load, lowest to highest",
             "other work's CPUs during a single-thread group, lowest to highest",
             "groups under other work")
    loads = [g[w]["load1"] for g in groups for w in ("before", "after")]
    others = [g["other_cpus"] for g in single] or [0.0]
    t.row(len(groups), f"{load.cpus} / {load.cpus_online}", f"{min(loads):.2f} to {max(loads):.2f}",
          f"{min(others):.2f} to {max(others):.2f}", len(loaded))
    if loaded:
        t.note(f"**Warning**: other work held CPUs during {len(loaded)} of {len(groups)} groups "
               "(listed at the end); their figures are marked (loaded) and are not a quiet "
               "machine's. Run again on a quiet machine before recording.")


def load_details(load, t, title):
    loaded = [g for g in load.groups.values() if g["reason"]]
    if not loaded:
        return
    t.heading(f"Groups that ran under other work, {title} (load1 is the kernel's 1-minute "
              "load; ours is this process's share of it, estimated from its own CPU time)")
    t.header("group", "threads", "load1 before", "load1 after", "ours in load1 (after)",
             "other work's CPUs", "why")
    for g in loaded:
        t.row(g["group"], g["threads"], f"{g['before']['load1']:.2f}", f"{g['after']['load1']:.2f}",
              f"{g['after'].get('own_load1', 0.0):.2f}", f"{g['other_cpus']:.2f}", g["reason"])


def writer_tables(m, load, t):
    t.heading("Field writers: at most 0.35 of libcob's time for text to packed, 0.65 for zoned, "
              "0.18 for Bin4, 0.20 for Bin2; and at most 2 x their floor + the bare loop")
    t.header("function", "field bytes", "zuldt ns", "libcob ns", "bare ns", "floor ns",
             "/ libcob", "target", "met", "2 x floor + bare ns", "/ that", "met")
    for function in WRITERS:
        for size in sizes_of(m, "field", function):
            g = group_of(m, "field", function, size)
            ours, peer, bare, floor = g["zuldt"], g["libcob"], g["bare"], g["floor"]
            if not ours:
                continue
            group = f"field/{function}/{size}"
            mark = load.mark(group)
            share = target = met = ""
            if peer:
                limit = WRITER_PEER_SHARE[function]
                share = f"{ours['ns'] / peer['ns']:.2f}{mark}"
                target = f"<= {limit:.2f}"
                met = t.check(f"{function}: at most {limit} of libcob's time", size,
                              ours["ns"] / peer["ns"] <= limit)
            bound = of_bound = floor_met = ""
            if floor and bare:
                limit_ns = WRITER_FLOOR_FACTOR * floor["ns"] + bare["ns"]
                bound = f"{limit_ns:.1f}"
                of_bound = f"{ours['ns'] / limit_ns:.2f}{mark}"
                floor_met = t.check("each writer: at most 2 x its floor + the bare loop",
                                    f"{function} {size}", ours["ns"] <= limit_ns)
            t.row(function, size, ns(ours), ns(peer), ns(bare), ns(floor), share, target, met,
                  bound, of_bound, floor_met)


def reader_tables(m, load, t):
    t.heading("Field readers and checks: at most 2.2 x the bare loop's time, frame and all; "
              "Bin4 to text at most 0.17 of libcob's time")
    t.header("function", "field bytes", "zuldt ns", "libcob ns", "bare ns", "floor ns",
             "/ bare", "met", "/ libcob", "met")
    for function in READERS:
        for size in sizes_of(m, "field", function):
            g = group_of(m, "field", function, size)
            ours, peer, bare, floor = g["zuldt"], g["libcob"], g["bare"], g["floor"]
            if not ours:
                continue
            mark = load.mark(f"field/{function}/{size}")
            of_bare = bare_met = of_peer = peer_met = ""
            if bare:
                of_bare = f"{ours['ns'] / bare['ns']:.2f}{mark}"
                bare_met = t.check("each reader: at most 2.2 x the bare loop", f"{function} {size}",
                                   ours["ns"] <= READER_BARE_FACTOR * bare["ns"])
            if peer:
                of_peer = f"{ours['ns'] / peer['ns']:.2f}{mark}"
                if function in READER_PEER_SHARE:
                    limit = READER_PEER_SHARE[function]
                    peer_met = t.check(f"{function}: at most {limit} of libcob's time", size,
                                       ours["ns"] / peer["ns"] <= limit)
            t.row(function, size, ns(ours), ns(peer), ns(bare), ns(floor), of_bare, bare_met,
                  of_peer, peer_met)
    others = sorted({n.split("/")[1] for n in m if n.startswith("field/")} - set(READERS + WRITERS))
    if others:
        t.heading("Other field functions (no target)")
        t.header("function", "field bytes", "zuldt ns")
        for function in others:
            for size in sizes_of(m, "field", function):
                t.row(function, size, ns(m.get(f"field/{function}/{size}/zuldt")))


def short_checks(m, load, t):
    """The three checks of the field library's kernels, with what bounds them."""
    t.heading("Short checks: packed 9 bytes (2 decimals) to text at most 0.10 of libcob's checked "
              "MOVE; packed 8 bytes to text at most 2.2 x the bare loop; hex to text of 64 KiB at "
              "most 4.0 x memcpy")
    t.header("check", "zuldt ns", "against", "its ns", "ratio", "target", "met",
             "frame floor / the same denominator")
    size, limit = SHORT_PACKED_PEER
    g = group_of(m, "field", "packed_to_text", size)
    moved = m.get(f"field/packed_check_copy/{size}/libcob")
    if g["zuldt"] and g["libcob"]:
        mark = load.mark(f"field/packed_to_text/{size}")
        ratio = g["zuldt"]["ns"] / g["libcob"]["ns"]
        floor = f"{g['floor']['ns'] / g['libcob']['ns']:.3f}" if g["floor"] else ""
        t.row(f"packed_to_text {size}", ns(g["zuldt"]), "libcob: cob_is_numeric, MOVE to text",
              ns(g["libcob"]), f"{ratio:.3f}{mark}", f"<= {limit}",
              t.check(f"packed_to_text {size}: at most {limit} of libcob's checked MOVE", size,
                      ratio <= limit), floor)
        if moved:
            t.row(f"packed_to_text {size}", ns(g["zuldt"]),
                  "libcob: cob_is_numeric, MOVE packed to packed", ns(moved),
                  f"{g['zuldt']['ns'] / moved['ns']:.3f}{mark}", "(beside it)", "",
                  f"{g['floor']['ns'] / moved['ns']:.3f}" if g["floor"] else "")
    size, limit = SHORT_PACKED_BARE
    g = group_of(m, "field", "packed_to_text", size)
    if g["zuldt"] and g["bare"]:
        ratio = g["zuldt"]["ns"] / g["bare"]["ns"]
        t.row(f"packed_to_text {size}", ns(g["zuldt"]), "the bare loop", ns(g["bare"]),
              f"{ratio:.2f}{load.mark(f'field/packed_to_text/{size}')}", f"<= {limit}",
              t.check(f"packed_to_text {size}: at most {limit} x the bare loop", size,
                      ratio <= limit),
              f"{g['floor']['ns'] / g['bare']['ns']:.2f}" if g["floor"] else "")
    size, limit = SHORT_HEX_MEMCPY
    ours, copy = m.get(f"bulk/hex_to_text/{size}/zuldt"), m.get(f"bulk/memcpy/{size}/memcpy")
    if ours and copy:
        ratio = ours["ns"] / copy["ns"]
        t.row(f"hex_to_text {size_label(size)}", ns(ours), "memcpy of the same source bytes",
              ns(copy), f"{ratio:.2f}", f"<= {limit}",
              t.check(f"hex_to_text {size_label(size)}: at most {limit} x memcpy",
                      size_label(size), ratio <= limit), "")


def bulk_tables(m, t):
    t.heading("Bulk functions: share of memcpy's throughput on the same source bytes (no target)")
    sizes = sizes_of(m, "bulk", "memcpy")
    t.header("source bytes", "memcpy GB/s", *[f"{f} share" for f in BULK])
    for size in sizes:
        copy = m.get(f"bulk/memcpy/{size}/memcpy")
        cells = []
        for function in BULK:
            ours = m.get(f"bulk/{function}/{size}/zuldt")
            cells.append(f"{ours['bytes_per_second'] / copy['bytes_per_second']:.0%}" if ours else "")
        t.row(size_label(size), f"{copy['bytes_per_second'] / 1e9:.1f}", *cells)
    if not sizes:
        return
    t.header("function", "ns per byte, 4 KiB to 16 MiB", "")
    for function in BULK + ["memcpy"]:
        impl = "memcpy" if function == "memcpy" else "zuldt"
        per_byte = [m[f"bulk/{function}/{s}/{impl}"]["ns"] / s for s in sizes
                    if FLAT_FROM <= s <= FLAT_TO and f"bulk/{function}/{s}/{impl}" in m]
        if per_byte:
            t.row(function, f"{min(per_byte):.4f} to {max(per_byte):.4f}", "see plot")


def text_characters(function, size):
    """The characters of the text a UTF-16 pair converts (fields at 2 decimals)."""
    if function in ("bin2_to_text", "text_to_bin2"):
        return 6
    if function in ("bin4_to_text", "text_to_bin4"):
        return 11
    if function in ("packed_to_text", "text_to_packed"):
        return 2 * size + 1
    if function in ("zoned_to_text", "text_to_zoned"):
        return size + 2
    if function == "hex_to_text":
        return 2 * size
    return size  # text_to_hex: named by its characters


def wide_tables(m, load, t, title):
    t.heading(f"UTF-16 functions, {title}: fields and hex texts of up to 32 characters at most "
              "the narrow time + 1.5 x the wide floor; hex texts of 4 KiB and more at most "
              "2.5 x the narrow time")
    t.note("The packed 16-byte and zoned 31-digit fields (31 digits; 33 characters with "
           "the sign and the separator) count as fields here.")
    t.header("function", "size", "characters", "narrow ns", "UTF-16 ns", "floor ns", "bound ns",
             "/ bound", "met")
    functions = sorted({n.split("/")[1] for n in m if n.startswith("wide/")})
    for function in functions:
        for size in sizes_of(m, "wide", function):
            g = group_of(m, "wide", function, size)
            narrow, wide, floor = g["narrow"], g["wide"], g["floor"]
            if not (narrow and wide):
                continue
            mark = load.mark(f"wide/{function}/{size}")
            characters = text_characters(function, size)
            hex_text = function in ("hex_to_text", "text_to_hex")
            bound = of_bound = met = ""
            if (not hex_text or characters <= WIDE_SHORT_CHARACTERS) and floor:
                limit = narrow["ns"] + WIDE_FLOOR_FACTOR * floor["ns"]
                bound, of_bound = f"{limit:.1f}", f"{wide['ns'] / limit:.2f}{mark}"
                met = t.check(f"UTF-16, {title}, up to 32 characters: at most narrow + 1.5 x floor",
                              f"{function} {size}", wide["ns"] <= limit)
            elif hex_text and characters >= WIDE_LONG_CHARACTERS:
                limit = WIDE_LONG_FACTOR * narrow["ns"]
                bound, of_bound = f"{limit:.1f}", f"{wide['ns'] / limit:.2f}{mark}"
                met = t.check(f"UTF-16, {title}, hex texts of 4 KiB and more: at most 2.5 x narrow",
                              f"{function} {size}", wide["ns"] <= limit)
            t.row(function, size, characters, ns(narrow), ns(wide), ns(floor), bound, of_bound, met)


def thread_tables(m, load, t):
    t.heading("Threads: N threads on N cores make at least 90% of N x one thread's calls per "
              "second, read beside the machine's own register-only loop")
    shares = {}
    for name in sorted(m):
        if not name.startswith("threads/") or not name.endswith("/threads:1"):
            continue
        base = name[: -len("1")]
        for other in sorted(m):
            if other.startswith(base) and other != name:
                n = int(other[len(base):])
                one, many = m[name]["items_per_second"], m[other]["items_per_second"]
                parts = name.split("/")
                shares[(parts[1], parts[2], n)] = (one, many, many / (n * one))
    limits = ("machine_arithmetic", "machine_load_store")
    machine = {n: v for (f, _, n), v in shares.items() if f == "machine_arithmetic"}
    memory = {n: v for (f, _, n), v in shares.items() if f == "machine_load_store"}
    t.header("function", "size", "1 thread calls/s", "N", "N threads calls/s", "share", "met",
             "register-only loop's share", "load-store loop's share", "load")
    for (function, size, n), (one, many, share) in sorted(shares.items()):
        if function in limits:
            continue
        group = f"threads/{function}/{size}"
        reason = load.reason(group, n) or load.reason(group, 1)
        loop = machine.get(n)
        store = memory.get(n)
        t.row(function, size, f"{one / 1e6:.1f}M", n, f"{many / 1e6:.1f}M", f"{share:.0%}",
              t.check("threads: at least 90% of linear", function, share >= THREAD_SHARE),
              f"{loop[2]:.0%}" if loop else "", f"{store[2]:.0%}" if store else "",
              f"**loaded**: {reason}" if reason else "quiet")
    for function, label, loops in (("machine_arithmetic", "register-only loop", machine),
                                   ("machine_load_store", "load-store loop", memory)):
        for n, (one, many, share) in sorted(loops.items()):
            group = f"threads/{function}/0"
            reason = load.reason(group, n) or load.reason(group, 1)
            t.row(f"{function} (the limit)", 0, f"{one / 1e6:.1f}M", n, f"{many / 1e6:.1f}M",
                  f"{share:.0%}", "", f"{machine[n][2]:.0%}" if n in machine else "",
                  f"{memory[n][2]:.0%}" if n in memory else "",
                  f"**loaded**: {reason}" if reason else "quiet")
            if share < THREAD_SHARE:
                t.note(f"The machine's own {label} keeps {share:.0%} of linear on {n} threads: "
                       "below 90% the limit is the machine's (virtual CPUs that share cores, a "
                       "lower clock with every core busy, other work), before the library plays "
                       "any part.")


def summary(t, loaded_groups):
    s = Table()
    met = sum(1 for _, _, ok in t.targets if ok)
    s.heading(f"Targets: {met} of {len(t.targets)} checks met")
    s.header("target", "met", "not met")
    order = []
    for target, _, _ in t.targets:
        if target not in order:
            order.append(target)
    for target in order:
        items = [(item, ok) for name, item, ok in t.targets if name == target]
        s.row(target, f"{sum(1 for _, ok in items if ok)} of {len(items)}",
              ", ".join(str(item) for item, ok in items if not ok) or "none")
    if loaded_groups:
        s.note(f"**Warning**: {loaded_groups} groups ran while other work held CPUs "
               "(Machine load below); their verdicts are not a quiet machine's.")
    return s.lines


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

    context, m = load_run(args.results)
    load = Load(context)
    single_context, single = load_run(args.single_byte) if args.single_byte else ({}, {})
    single_load = Load(single_context)
    t = Table()
    load_summary(load, t, "main run")
    if single:
        load_summary(single_load, t, "single-byte run")
    writer_tables(m, load, t)
    reader_tables(m, load, t)
    short_checks(m, load, t)
    bulk_tables(m, t)
    wide_tables(m, load, t, "UTF-8 code page")
    if single:
        wide_tables(single, single_load, t, "single-byte code page")
    thread_tables(m, load, t)
    load_details(load, t, "main run")
    load_details(single_load, t, "single-byte run")
    loaded = sum(1 for g in load.groups.values() if g["reason"]) + \
        sum(1 for g in single_load.groups.values() if g["reason"])
    t.lines = summary(t, loaded) + t.lines
    text = t.text()
    print(text)
    if args.table:
        with open(args.table, "w") as f:
            f.write(text)
    if args.medians:
        keys = ("date", "num_cpus", "mhz_per_cpu", "library_build_type", "caches", "machine_load")
        kept = {"context": {k: context.get(k) for k in keys},
                "single_byte_context": {k: single_context.get(k) for k in keys},
                "utf8": m, "single_byte": single}
        with open(args.medians, "w") as f:
            json.dump(kept, f, indent=0, sort_keys=True)
    if args.plot:
        plot(m, args.plot)


if __name__ == "__main__":
    main()
