#!/usr/bin/env python3
"""What the intervals of the strongest angle cost: whole-process times of velkaro-cli with the
default 1,000 bootstrap resamples against --resamples 0, beside their goals.

Usage: bench/interval-cost-bench.py [--cli build/src/cli/velkaro-cli] [--runs 11]

  - the whole job on the 1,030,000-sample, 100 MB LAS file the read benchmark generates:
    with intervals at most 1.6 times the time without;
  - the whole job on a 32,768-sample well (made by bench/make-field.py): at most 3 times.
The two commands are run alternately, so that a slow phase of the machine weighs on both; each
figure is the median of --runs runs, process start included.
"""
import os
import statistics

from timing import BIG, SMALL, cli_and_runs, ensure_wells, run

CURVES = ["--vp", "DT", "--vs", "DTS", "--den", "RHOB", "--target", "SW", "--json"]


def alternated(runs, with_intervals, without):
    timed = {"with": [], "without": []}
    for _ in range(runs):
        timed["with"].append(run(with_intervals)[0])
        timed["without"].append(run(without)[0])
    return statistics.median(timed["with"]), statistics.median(timed["without"])


def main():
    args = cli_and_runs()
    ensure_wells()
    print(f"{args.cli}: whole-process medians ({os.cpu_count()} cores), "
          "1,000 resamples against none")
    for name, path, goal, runs in (("1,030,000 samples", BIG, 1.6, max(3, args.runs // 2)),
                                   ("32,768 samples", SMALL, 3.0, args.runs)):
        command = [args.cli, path] + CURVES
        with_time, without_time = alternated(runs, command, command + ["--resamples", "0"])
        ratio = with_time / without_time
        print(f"  {name:18} {with_time * 1000:7.1f} ms against {without_time * 1000:7.1f} ms: "
              f"{ratio:4.2f} x   goal <= {goal} x   {'met' if ratio <= goal else 'MISSED'}")


if __name__ == "__main__":
    main()
