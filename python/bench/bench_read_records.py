#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Throughput of zuldt.read_records beside the zuldt command, and of the
Dask read on two local workers beside one. A benchmark, not a test: it
prints ratios and the machine's load, and judges nothing.

    PYTHONPATH=<prefix>/lib/python3/dist-packages \\
        /usr/bin/python3 python/bench/bench_read_records.py --zuldt <prefix>/bin/zuldt

Targets: read_records(decimals="float", threads=1) at least half the
command's throughput (`zuldt decode --threads 1 -o /dev/null`), and two Dask
workers 1.6 times one.
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

import zuldt
import zuldt.dask

# 90 bytes, 12 fields of every kind: the shape of a transactions file.
COPYBOOK = """\
      * Card transactions, for the benchmark.
       01  TXN.
           05  TXN-ID        PIC S9(9) COMP.
           05  ACCOUNT       PIC S9(18) COMP.
           05  CUSTOMER      PIC X(24).
           05  AMOUNT        PIC S9(9)V99 COMP-3.
           05  FEE           PIC S9(5)V99 COMP-3.
           05  BALANCE       PIC S9(11)V99 COMP-3.
           05  QUANTITY      PIC S9(7).
           05  BRANCH        PIC 9(5).
           05  TXN-DATE      PIC 9(8).
           05  CHANNEL       PIC X(8).
           05  RATE          PIC S9(3)V9(4).
           05  STORE         PIC S9(4) COMP.
"""
RECORD_LENGTH = 90
DISTINCT = 20000


def packed(value, length):
    digits = str(abs(value)).rjust(length * 2 - 1, "0")
    return bytes.fromhex(digits + ("D" if value < 0 else "C"))


def zoned(value, length, signed=True):
    digits = str(abs(value)).rjust(length, "0")
    zone = (0xD0 if value < 0 else 0xC0) if signed else 0xF0
    return bytes(0xF0 | int(d) for d in digits[:-1]) + bytes([zone | int(digits[-1])])


def record(n):
    sign = -1 if n % 4 == 0 else 1
    data = (struct.pack(">iq", n * 2654435761 % 2**31, n * 11400714819323198485 % 2**62) +
            f"CUSTOMER {n % 7919:05d} {'ABCDEFGH'[n % 8]}".ljust(24).encode("cp037") +
            packed(sign * (n * 7 % 10**11), 6) + packed(n % 10**7, 4) +
            packed(sign * (n * 13 % 10**13), 7) + zoned(sign * (n % 10**7), 7) +
            zoned(n % 10**5, 5, signed=False) + zoned(20240101 + n % 300, 8, signed=False) +
            ("WEB" if n % 3 else "BRANCH").ljust(8).encode("cp037") +
            zoned(sign * (n * 31 % 10**7), 7) + struct.pack(">h", n % 30000))
    assert len(data) == RECORD_LENGTH
    return data


def make_file(path, mib):
    block = b"".join(record(n) for n in range(DISTINCT))
    repeats = max(1, (mib << 20) // len(block))
    with open(path, "wb") as file:
        for _ in range(repeats):
            file.write(block)
    return repeats * DISTINCT


def best_of(repeat, run):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return min(times)


def dask_read(layout, path, workers, blocksize):
    import distributed
    with distributed.LocalCluster(n_workers=workers, processes=True, threads_per_worker=1,
                                  dashboard_address=None) as cluster:
        with distributed.Client(cluster):
            frame = zuldt.dask.read_records(layout, path, blocksize=blocksize, decimals="float")
            # Counts only come back: the partitions stay on the workers.
            count = lambda: frame.map_partitions(len).compute().sum()  # noqa: E731
            count()  # workers warm: modules imported, file in the page cache
            return best_of(3, count)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--zuldt", default=shutil.which("zuldt"), help="the zuldt command")
    parser.add_argument("--mib", type=int, default=128, help="size of the generated file")
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--blocksize", default="8MiB", help="Dask partition size")
    arguments = parser.parse_args()
    if not arguments.zuldt:
        sys.exit("bench_read_records: no zuldt command: give --zuldt PATH")

    with tempfile.TemporaryDirectory(prefix="zuldt-bench-") as folder:
        copybook = os.path.join(folder, "txn.cpy")
        with open(copybook, "w") as file:
            file.write(COPYBOOK)
        data = os.path.join(folder, "txn.dat")
        records = make_file(data, arguments.mib)
        size = os.path.getsize(data)
        layout = zuldt.Layout.from_copybook(copybook)
        load_before = os.getloadavg()

        command = [arguments.zuldt, "decode", copybook, data, "--threads", "1", "-o", "/dev/null"]
        subprocess.run(command, check=True)  # the file into the page cache
        cli = best_of(arguments.repeat, lambda: subprocess.run(command, check=True))
        frame_read = lambda: zuldt.read_records(layout, data, decimals="float", threads=1)  # noqa
        python = best_of(arguments.repeat, frame_read)
        one = dask_read(layout, data, 1, arguments.blocksize)
        two = dask_read(layout, data, 2, arguments.blocksize)
        load_after = os.getloadavg()

    mib = size / (1 << 20)
    print(f"file: {records} records of {RECORD_LENGTH} bytes, {mib:.0f} MiB, 12 fields")
    print(f"machine: {os.cpu_count()} cores; load average (1, 5, 15 min) before "
          f"{load_before[0]:.2f} {load_before[1]:.2f} {load_before[2]:.2f}, after "
          f"{load_after[0]:.2f} {load_after[1]:.2f} {load_after[2]:.2f}")
    print(f"zuldt decode --threads 1 -o /dev/null: {mib / cli:7.1f} MiB/s")
    print(f"read_records(decimals='float', threads=1): {mib / python:7.1f} MiB/s"
          f"  ratio to the command {cli / python:.2f} (target at least 0.50)")
    print(f"Dask, 1 worker:  {mib / one:7.1f} MiB/s")
    print(f"Dask, 2 workers: {mib / two:7.1f} MiB/s  ratio {one / two:.2f} (target 1.60)")


if __name__ == "__main__":
    main()
