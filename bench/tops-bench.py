#!/usr/bin/env python3
"""Time to read a tops table of a million zones of one well, beside its goal (within 1 s).

Usage: bench/tops-bench.py [--build build] [--zones 1000000] [--rounds 5]

Writes two tops files under TMPDIR the first time (one well, zones "Layer N" one centimetre
apart; one file in depth order, as tops are mostly exported, one shuffled), then for each:
- build/bench/velkaro-tops-bench FILE ROUNDS: the median time of FormationTops::Read and of
  freeing its result, in one process;
- the whole process of `velkaro-cli MISSING.las --tops FILE ...`, which reads the tops and then
  fails its one well at once (no such file): start, tops and exit, as a run pays them. Wall and
  processor time, median of ROUNDS runs.
Build first: tools/build --target velkaro-tops-bench velkaro-cli
"""
import argparse
import os
import random
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CURVES = ["--vp", "DT", "--vs", "DTS", "--den", "RHOB", "--target", "SW", "--csv"]


def write_tops(path, zones, shuffled):
    rows = [f"W-1,Layer {z},{1000 + z * 0.01:.2f}\n" for z in range(zones)]
    if shuffled:
        random.Random(1).shuffle(rows)
    with open(path, "w") as tops:
        tops.write("well,zone,top\n")
        tops.writelines(rows)


def whole_process(command):
    """Wall and processor seconds of one run, whatever its exit status."""
    with open(os.devnull, "w") as null:
        start = time.perf_counter()
        process = subprocess.Popen(command, stdout=null, stderr=null)
        _, _, usage = os.wait4(process.pid, 0)
        return time.perf_counter() - start, usage.ru_utime + usage.ru_stime


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    parser.add_argument("--zones", type=int, default=1000000)
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    bench = os.path.join(args.build, "bench", "velkaro-tops-bench")
    cli = os.path.join(args.build, "src", "cli", "velkaro-cli")
    folder = os.environ.get("TMPDIR", "/tmp")
    for order in ("in-order", "shuffled"):
        path = os.path.join(folder, f"velkaro-tops-{args.zones}-{order}.csv")
        if not os.path.exists(path):
            write_tops(path, args.zones, order == "shuffled")
        print(f"== {args.zones} zones of one well, {order}: {path}", flush=True)
        result = subprocess.run([bench, path, str(args.rounds)], capture_output=True, text=True)
        if result.returncode != 0:
            sys.exit(result.stderr)
        print("\n".join(result.stdout.splitlines()[-3:]))
        missing = os.path.join(folder, "velkaro-tops-bench-no-such-well.las")
        runs = [whole_process([cli, missing, "--tops", path] + CURVES)
                for _ in range(args.rounds)]
        print(f"velkaro-cli run failing its one well after the tops: median wall "
              f"{statistics.median(r[0] for r in runs):.3f} s, processor "
              f"{statistics.median(r[1] for r in runs):.3f} s", flush=True)


if __name__ == "__main__":
    main()
