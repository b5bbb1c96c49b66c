#!/usr/bin/env python3
"""Whole-process timings of velkaro-cli over a synthetic field, beside their goals.

Usage: bench/field-bench.py [--cli build/src/cli/velkaro-cli] [--folder DIR] [--runs 3]

Makes the field with bench/make-field.py the first time (200 LAS files of 20,000 samples and
ten curves, about 300 MB under /tmp), then times `velkaro-cli WELLS... --csv` with one target
and with three further targets, and compares the peak memory of a run over a quarter of the
wells with that over all of them: the workers bound it, not the number of wells.
Prints medians of --runs runs.
"""
import argparse
import glob
import os
import subprocess
import sys

from timing import median_of

HERE = os.path.dirname(os.path.abspath(__file__))
CURVES = ["--vp", "DT", "--vs", "DTS", "--den", "RHOB", "--target", "SW",
          "--vp-unit", "us/ft:m/s", "--vs-unit", "us/ft:m/s", "--csv"]
FURTHER = ["--also-target", "VSH", "--also-target", "PHIE", "--also-target", "NPHI"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", default=os.path.join(HERE, "..", "build", "src", "cli",
                                                      "velkaro-cli"))
    parser.add_argument("--folder", default=os.path.join(os.environ.get("TMPDIR", "/tmp"),
                                                         "velkaro-field-200x20000"))
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    wells = sorted(glob.glob(os.path.join(args.folder, "*.las")))
    if len(wells) != 200:
        print(f"making the field in {args.folder} ...", flush=True)
        subprocess.run([sys.executable, os.path.join(HERE, "make-field.py"), args.folder, "200",
                        "20000"], check=True)
        wells = sorted(glob.glob(os.path.join(args.folder, "*.las")))
    cli = [args.cli]
    one, memory = median_of(args.runs, cli + wells + CURVES)
    four, _ = median_of(args.runs, cli + wells + CURVES + FURTHER)
    _, quarterMemory = median_of(1, cli + wells[:50] + CURVES)
    print(f"{len(wells)} wells of 20,000 samples, 10 curves, {os.cpu_count()} cores; "
          f"whole-process medians of {args.runs} runs")
    print(f"  one target:           {one:6.2f} s   goal < 4 s    {'met' if one < 4 else 'MISSED'}")
    ratio = four / one
    print(f"  three more targets:   {four:6.2f} s   ratio {ratio:.2f}, goal < 1.5   "
          f"{'met' if ratio < 1.5 else 'MISSED'}")
    print(f"  peak memory:          {memory:6.1f} MB over 200 wells, {quarterMemory:.1f} MB over "
          f"50: {'bounded' if memory < 1.5 * quarterMemory else 'GROWS WITH THE WELLS'}")


if __name__ == "__main__":
    main()
