#!/usr/bin/env python3
"""Whole-process timings of velkaro-cli for one well, start-up included, beside their goals.

Usage: bench/cli-start-bench.py [--cli build/src/cli/velkaro-cli] [--runs 50]

Times `velkaro-cli --help`, the analysis of the bundled sample well and of a well of 32,768
samples (made with bench/make-field.py under /tmp the first time), each with JSON output, and
the sample well with a picture of its plots. A batch of single-well runs across nodes pays the
program's start once per well, so the start counts as much as the analysis. Prints the median
and the fastest of --runs runs; the first run of each command is not counted (a cold file cache
says nothing of the program).
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
CURVES = ["--vp", "DT", "--vs", "DTS", "--den", "RHOB", "--target", "SW",
          "--vp-unit", "us/ft:m/s", "--vs-unit", "us/ft:m/s", "--json"]
LONG_WELL_SAMPLES = 32768


def seconds_of(command):
    start = time.perf_counter()
    status = subprocess.run(command, stdout=subprocess.DEVNULL).returncode
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"failed ({status}): {' '.join(command)}")
    return elapsed


def long_well():
    folder = os.path.join(tempfile.gettempdir(), f"velkaro-well-{LONG_WELL_SAMPLES}")
    path = os.path.join(folder, "well-0000.las")
    if not os.path.exists(path):
        subprocess.run([sys.executable, os.path.join(HERE, "make-field.py"), folder, "1",
                        str(LONG_WELL_SAMPLES)], check=True)
    return path


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", default=os.path.join(ROOT, "build/src/cli/velkaro-cli"))
    parser.add_argument("--runs", type=int, default=50)
    args = parser.parse_args()
    sample = os.path.join(ROOT, "data/sample-well.las")
    picture = os.path.join(tempfile.mkdtemp(prefix="velkaro-bench-"), "plots.png")
    cases = [
        ("--help", [args.cli, "--help"], 10),
        ("sample well (4,266 samples)", [args.cli, sample] + CURVES, None),
        (f"well of {LONG_WELL_SAMPLES:,} samples", [args.cli, long_well()] + CURVES, 25),
        ("sample well with --image", [args.cli, sample] + CURVES + ["--image", picture], None),
    ]
    print(f"{args.cli}, {args.runs} runs each")
    for name, command, goal in cases:
        seconds_of(command)
        times = [seconds_of(command) for _ in range(args.runs)]
        median_ms = statistics.median(times) * 1000
        line = f"{name:45} median {median_ms:7.1f} ms   fastest {min(times) * 1000:7.1f} ms"
        if goal is not None:
            line += f"   goal < {goal} ms: {'met' if median_ms < goal else 'NOT met'}"
        print(line)


if __name__ == "__main__":
    main()
