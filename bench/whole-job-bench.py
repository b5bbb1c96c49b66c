#!/usr/bin/env python3
"""Whole-process figures of velkaro-cli beside their goals, in one run.

Usage: bench/whole-job-bench.py [--cli build/src/cli/velkaro-cli] [--runs 11]

  - the whole job on the 1,030,000-sample, 100 MB LAS file the read benchmark generates
    (build/bench/velkaro-read-bench makes it under /tmp the first time): under 0.35 s and
    under 150 MB peak memory;
  - the whole job on a 32,768-sample well (made by bench/make-field.py): under 25 ms;
  - velkaro-cli --help: under 10 ms.
Each figure is the median of --runs runs (peak memory: the largest), process start included.
Give another --cli to measure an earlier build the same way. Exits 1 when a goal is missed;
bench/goals.py holds the goals of today.
"""
import os
import sys

from timing import BIG, SMALL, cli_and_runs, ensure_wells, median_of

CURVES = ["--vp", "DT", "--vs", "DTS", "--den", "RHOB", "--target", "SW",
          "--vp-unit", "us/ft:m/s", "--vs-unit", "us/ft:m/s", "--json"]


def verdict(met):
    return "met" if met else "MISSED"


def main():
    args = cli_and_runs()
    ensure_wells()
    cli = [args.cli]
    big_time, big_memory = median_of(max(3, args.runs // 2), cli + [BIG] + CURVES)
    small_time, _ = median_of(args.runs, cli + [SMALL] + CURVES)
    help_time, _ = median_of(args.runs, cli + ["--help"])
    print(f"{args.cli}: whole-process medians ({os.cpu_count()} cores)")
    print(f"  1,030,000 samples, 100 MB:  {big_time:6.3f} s    goal < 0.35 s    {verdict(big_time < 0.35)}")
    print(f"                   peak memory {big_memory:6.1f} MB   goal < 150 MB    {verdict(big_memory < 150)}")
    print(f"  32,768 samples:             {small_time * 1000:6.1f} ms   goal < 25 ms     {verdict(small_time < 0.025)}")
    print(f"  --help:                     {help_time * 1000:6.1f} ms   goal < 10 ms     {verdict(help_time < 0.010)}")
    if not (big_time < 0.35 and big_memory < 150 and small_time < 0.025 and help_time < 0.010):
        sys.exit(1)


if __name__ == "__main__":
    main()
