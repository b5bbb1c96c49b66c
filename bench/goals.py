#!/usr/bin/env python3
"""The speed and memory goals of a run, each figure beside its goal, in one run of this script;
exits 1 when any goal is missed.

Usage: bench/goals.py [--build build] [--before OLD_BUILD] [--runs 7] [--pause 2]
                      [--only NAME ...]

  whole job, 1,030,000 samples   velkaro-cli on the read benchmark's 100 MB LAS file with every
                                 check on (physical ranges, Spearman, the finer angle, 1,000
                                 resamples), --json: at most 0.20 s and 100 MB peak
  whole job, 32,768 samples      the same on a well of bench/make-field.py: at most 18 ms
  field, 200 x 20,000, CSV       velkaro-cli over bench/field-bench.py's field: at most 1.2 s
  tops --pool                    the processor time of `--tops --pool` over bench/zones-bench.py's
                                 field at most 2.0 times that over the whole wells; its peak
                                 memory is printed
  read                           build/bench/velkaro-read-bench's median: at least 1,000 MB/s
  read_log (Python)              velkaro.read_log of the 100 MB file, the whole call: at least
                                 700 MB/s (where the module is built)
  redraw                         build/bench/velkaro-redraw-bench, one redraw at 1,000,000
                                 samples: no slower than the build before (within 15 %), where
                                 one is given, and within its own goal of 150 ms

Times are whole-process medians of --runs runs (peak memory: the largest). With --before, the
same commands of that build run in turns with this one's, and each figure's ratio to it is
printed (below 1: this build is faster or smaller). A run of the whole job on the 100 MB file
waits --pause seconds first: on the virtual machines this is measured on, memory a process gave
back a moment ago is still backed by the host, so a run straight after another is faster than a
user's run after a pause.
"""
import argparse
import glob
import os
import re
import statistics
import subprocess
import sys
import time

from timing import BIG, SMALL, ensure_wells, run_with_processor_time

HERE = os.path.dirname(os.path.abspath(__file__))
CURVES = ["--vp", "DT", "--vs", "DTS", "--den", "RHOB", "--target", "SW",
          "--vp-unit", "us/ft:m/s", "--vs-unit", "us/ft:m/s"]
TMP = os.environ.get("TMPDIR", "/tmp")
FIELD = os.path.join(TMP, "velkaro-field-200x20000")
ZONE_STEP = 0.1524  # as make-field.py writes it
ZONES = 5


class Build:
    def __init__(self, folder):
        self.folder = os.path.abspath(folder)
        self.cli = os.path.join(self.folder, "src", "cli", "velkaro-cli")
        self.read_bench = os.path.join(self.folder, "bench", "velkaro-read-bench")
        self.redraw_bench = os.path.join(self.folder, "bench", "velkaro-redraw-bench")
        self.python = os.path.join(self.folder, "python")

    def has(self, path):
        return os.path.exists(path)


def field_wells():
    wells = sorted(glob.glob(os.path.join(FIELD, "*.las")))
    if len(wells) != 200:
        print(f"making the field in {FIELD} ...", flush=True)
        subprocess.run([sys.executable, os.path.join(HERE, "make-field.py"), FIELD, "200",
                        "20000"], check=True, stdout=subprocess.DEVNULL)
        wells = sorted(glob.glob(os.path.join(FIELD, "*.las")))
    return wells


def field_tops(wells):
    """Five zones per well, each a fifth of its depth; well i starts at 1500 + 10 i."""
    path = os.path.join(FIELD, "tops.csv")
    with open(path, "w") as tops:
        tops.write("well,zone,top\n")
        for index, _ in enumerate(wells):
            start = 1500.0 + 10.0 * index
            for zone in range(ZONES):
                top = start + zone * (20000 // ZONES) * ZONE_STEP
                tops.write(f"FIELD-{index:04d},Zone {zone + 1},{top:.4f}\n")
    return path


def alternate(builds, runs, command_of, pause=0.0):
    """Runs each build's command in turns, `runs` times: per build, the median wall time, the
    median processor time and the largest peak memory (MB)."""
    results = {build: [] for build in builds}
    for _ in range(runs):
        for build in builds:
            if pause > 0:
                time.sleep(pause)
            results[build].append(run_with_processor_time(command_of(build)))
    return {build: (statistics.median(r[0] for r in rs), statistics.median(r[1] for r in rs),
                    max(r[2] for r in rs)) for build, rs in results.items()}


def in_turns(builds, runs, figure_of):
    """figure_of(build) `runs` times for each build in turns: the median per build."""
    figures = {build: [] for build in builds}
    for _ in range(runs):
        for build in builds:
            figures[build].append(figure_of(build))
    return {build: statistics.median(values) for build, values in figures.items()}


def read_rate(build):
    """velkaro-read-bench's median rate, MB/s."""
    out = subprocess.run([build.read_bench], check=True, capture_output=True, text=True).stdout
    return float(re.search(r"^median: (\d+) MB/s", out, re.M).group(1))


def redraw_ms(build):
    """One redraw at 1,000,000 samples, ms."""
    out = subprocess.run([build.redraw_bench], check=True, capture_output=True, text=True).stdout
    return float(re.search(r"^1000000 samples: one redraw\s+([0-9.]+) ms", out, re.M).group(1))


READ_LOG = """
import statistics, sys, time
import velkaro
velkaro.read_log(sys.argv[1])  # the first call of the process, not timed
times = []
for _ in range(int(sys.argv[2])):
    start = time.perf_counter()
    velkaro.read_log(sys.argv[1])
    times.append(time.perf_counter() - start)
print(statistics.median(times))
"""


def read_log_rate(build, runs):
    """MB/s of velkaro.read_log on the 100 MB file (the median of `runs` calls in one
    interpreter), or None where the module is not built."""
    if not glob.glob(os.path.join(build.python, "velkaro", "*.so")):
        return None
    env = dict(os.environ, PYTHONPATH=build.python)
    out = subprocess.run(["/usr/bin/python3", "-c", READ_LOG, BIG, str(runs)], check=True,
                         capture_output=True, text=True, env=env).stdout
    return os.path.getsize(BIG) / 1e6 / float(out.strip())


class Report:
    def __init__(self):
        self.missed = []

    def line(self, name, value, unit, goal_text, met, before=None):
        ratio = f"   {value / before:5.2f} x before" if before else ""
        print(f"  {name:34} {value:9.3f} {unit:5} goal {goal_text:14} "
              f"{'met' if met else 'MISSED'}{ratio}", flush=True)
        if not met:
            self.missed.append(name)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    parser.add_argument("--before", help="a build folder of the code before, measured alike")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--pause", type=float, default=2.0)
    parser.add_argument("--only", nargs="*", help="big small field pool read python redraw")
    args = parser.parse_args()
    now = Build(args.build)
    before = Build(args.before) if args.before else None
    builds = [now] + ([before] if before else [])
    wanted = set(args.only or ["big", "small", "field", "pool", "read", "python", "redraw"])
    ensure_wells()
    report = Report()
    print(f"{now.folder}" + (f" against {before.folder}" if before else "") +
          f": {os.cpu_count()} cores, medians of {args.runs} runs")

    if "big" in wanted:
        big = alternate(builds, args.runs, lambda b: [b.cli, BIG] + CURVES + ["--json"],
                        args.pause)
        old = big.get(before) if before else None
        report.line("whole job, 1,030,000 samples", big[now][0], "s", "<= 0.20 s",
                    big[now][0] <= 0.20, old and old[0])
        report.line("  its peak memory", big[now][2], "MB", "<= 100 MB", big[now][2] <= 100,
                    old and old[2])
    if "small" in wanted:
        small = alternate(builds, 2 * args.runs + 1,
                          lambda b: [b.cli, SMALL] + CURVES + ["--json"])
        old = small.get(before) if before else None
        report.line("whole job, 32,768 samples", small[now][0] * 1000, "ms", "<= 18 ms",
                    small[now][0] <= 0.018, old and old[0] * 1000)
    if "field" in wanted or "pool" in wanted:
        wells = field_wells()
    if "field" in wanted:
        field = alternate(builds, max(3, args.runs // 2),
                          lambda b: [b.cli] + wells + CURVES + ["--csv"])
        old = field.get(before) if before else None
        report.line("field, 200 x 20,000 samples, CSV", field[now][0], "s", "<= 1.2 s",
                    field[now][0] <= 1.2, old and old[0])
    if "pool" in wanted:
        tops = field_tops(wells)
        runs = max(3, args.runs // 2)
        whole = alternate(builds, runs, lambda b: [b.cli] + wells + CURVES + ["--csv"])
        pooled = alternate(builds, runs, lambda b: [b.cli] + wells + CURVES +
                           ["--csv", "--tops", tops, "--pool"])
        ratio = pooled[now][1] / whole[now][1]
        old = pooled[before][1] / whole[before][1] if before else None
        report.line("tops --pool / whole wells, cpu", ratio, "x", "<= 2.0", ratio <= 2.0, old)
        report.line("  tops --pool peak memory", pooled[now][2], "MB", "(stated)", True,
                    before and pooled[before][2])
    if "read" in wanted:
        rates = in_turns(builds, 3, read_rate)
        report.line("read, velkaro-read-bench", rates[now], "MB/s", ">= 1000 MB/s",
                    rates[now] >= 1000, before and rates[before])
    if "python" in wanted:
        rates = {b: read_log_rate(b, args.runs) for b in builds}
        if rates[now] is None:
            print("  read_log (Python)                  not built: skipped")
        else:
            report.line("read_log (Python)", rates[now], "MB/s", ">= 700 MB/s",
                        rates[now] >= 700, before and rates[before])
    if "redraw" in wanted:
        times = in_turns(builds, 5, redraw_ms)
        ms = times[now]
        old = times.get(before)
        met = ms <= 150 and (old is None or ms <= 1.15 * old)
        report.line("redraw, 1,000,000 samples", ms, "ms",
                    "<= before" if before else "<= 150 ms", met, old)

    if report.missed:
        print(f"MISSED: {', '.join(report.missed)}")
        sys.exit(1)
    print("every goal met")


if __name__ == "__main__":
    main()
