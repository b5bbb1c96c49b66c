"""Whole-process timing shared by the benchmark scripts."""
import argparse
import os
import statistics
import subprocess
import sys
import time


def run_with_processor_time(command):
    """Wall time and processor time (user and system) in seconds and peak resident memory in MB
    of one whole process: on a shared machine the processor time varies less than the wall
    time."""
    with open(os.devnull, "w") as null:
        start = time.perf_counter()
        process = subprocess.Popen(command, stdout=null)
        _, status, usage = os.wait4(process.pid, 0)
        elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"failed ({status}): {' '.join(command[:3])} ...")
    return elapsed, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


def run(command):
    """Wall time in seconds and peak resident memory in MB of one whole process."""
    elapsed, _, memory = run_with_processor_time(command)
    return elapsed, memory


def median_of(runs, command):
    """Median wall time and largest peak memory of `runs` runs."""
    results = [run(command) for _ in range(runs)]
    return statistics.median(r[0] for r in results), max(r[1] for r in results)


HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = os.path.join(HERE, "..", "build")
TMP = os.environ.get("TMPDIR", "/tmp")
BIG = os.path.join(TMP, "velkaro-read-bench-100MB.las")
SMALL = os.path.join(TMP, "velkaro-well-32768", "well-0000.las")


def ensure_wells():
    """The 1,030,000-sample, 100 MB LAS file the read benchmark generates and a 32,768-sample
    well made by make-field.py, each made under TMPDIR the first time."""
    if not os.path.exists(BIG):
        subprocess.run([os.path.join(BUILD, "bench", "velkaro-read-bench")], check=True,
                       stdout=subprocess.DEVNULL)
    if not os.path.exists(SMALL):
        subprocess.run([sys.executable, os.path.join(HERE, "make-field.py"),
                        os.path.dirname(SMALL), "1", "32768"], check=True)


def cli_and_runs():
    """The options of a script that times velkaro-cli: --cli, another build to measure the same
    way, and --runs."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", default=os.path.join(BUILD, "src", "cli", "velkaro-cli"))
    parser.add_argument("--runs", type=int, default=11)
    return parser.parse_args()
