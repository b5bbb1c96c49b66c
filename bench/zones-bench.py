#!/usr/bin/env python3
"""Whole-process cost of analysing a field zone by zone, beside its goals.

Usage: bench/zones-bench.py [--cli build/src/cli/velkaro-cli] [--folder DIR] [--samples N]
                            [--runs 3]

The field is that of bench/field-bench.py (200 LAS files of 20,000 samples, made by
bench/make-field.py under /tmp the first time; --samples 100000 makes wells of 100,000 samples,
five zones of 20,000 each, in a folder of their own). Each well gets five zones of equal depth
in a tops file. Times, interleaved run by run, `velkaro-cli WELLS --csv` over the whole wells,
the same with `--tops`, and with `--tops --pool`, and prints the medians and their ratios to the
run without tops: goals below 1.3 with --tops and 1.5 with --pool.
"""
import argparse
import glob
import os
import statistics
import subprocess
import sys

from timing import run_with_processor_time as run

HERE = os.path.dirname(os.path.abspath(__file__))
CURVES = ["--vp", "DT", "--vs", "DTS", "--den", "RHOB", "--target", "SW",
          "--vp-unit", "us/ft:m/s", "--vs-unit", "us/ft:m/s", "--csv"]
STEP = 0.1524  # as make-field.py writes it
ZONES = 5


def write_tops(wells, samples, path):
    """Five zones per well, each a fifth of its depth range; well i starts at 1500 + 10 i."""
    with open(path, "w") as tops:
        tops.write("well,zone,top\n")
        for index, _ in enumerate(wells):
            start = 1500.0 + 10.0 * index
            for zone in range(ZONES):
                top = start + zone * (samples // ZONES) * STEP
                tops.write(f"FIELD-{index:04d},Zone {zone + 1},{top:.4f}\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", default=os.path.join(HERE, "..", "build", "src", "cli",
                                                      "velkaro-cli"))
    parser.add_argument("--samples", type=int, default=20000)
    parser.add_argument("--folder")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    folder = args.folder or os.path.join(os.environ.get("TMPDIR", "/tmp"),
                                         f"velkaro-field-200x{args.samples}")
    wells = sorted(glob.glob(os.path.join(folder, "*.las")))
    if len(wells) != 200:
        print(f"making the field in {folder} ...", flush=True)
        subprocess.run([sys.executable, os.path.join(HERE, "make-field.py"), folder, "200",
                        str(args.samples)], check=True)
        wells = sorted(glob.glob(os.path.join(folder, "*.las")))
    tops = os.path.join(folder, "tops.csv")
    write_tops(wells, args.samples, tops)
    commands = {
        "whole wells": [args.cli] + wells + CURVES,
        "--tops": [args.cli] + wells + CURVES + ["--tops", tops],
        "--tops --pool": [args.cli] + wells + CURVES + ["--tops", tops, "--pool"],
    }
    times = {name: [] for name in commands}
    cpu = {name: [] for name in commands}
    memory = {name: 0.0 for name in commands}
    for _ in range(args.runs):
        for name, command in commands.items():
            seconds, processor, mb = run(command)
            times[name].append(seconds)
            cpu[name].append(processor)
            memory[name] = max(memory[name], mb)
    median = {name: statistics.median(values) for name, values in times.items()}
    cpuMedian = {name: statistics.median(values) for name, values in cpu.items()}
    base = median["whole wells"]
    print(f"200 wells of {args.samples:,} samples, {ZONES} zones each of "
          f"{args.samples // ZONES:,}; {os.cpu_count()} cores; whole-process medians of "
          f"{args.runs} interleaved runs (wall, and processor time beside it)")
    print(f"  whole wells:    {base:6.2f} s   cpu {cpuMedian['whole wells']:6.2f} s   "
          f"{memory['whole wells']:7.1f} MB")
    for name, goal in (("--tops", 1.3), ("--tops --pool", 1.5)):
        ratio = median[name] / base
        cpuRatio = cpuMedian[name] / cpuMedian["whole wells"]
        print(f"  {name + ':':15} {median[name]:6.2f} s   cpu {cpuMedian[name]:6.2f} s   "
              f"{memory[name]:7.1f} MB   ratio {ratio:.2f} (cpu {cpuRatio:.2f}), goal < {goal}   "
              f"{'met' if ratio < goal else 'MISSED'}")

if __name__ == "__main__":
    main()
