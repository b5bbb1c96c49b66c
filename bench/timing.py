"""Whole-process timing shared by the benchmark scripts."""
import os
import statistics
import subprocess
import sys
import time


def run(command):
    """Wall time in seconds and peak resident memory in MB of one whole process."""
    with open(os.devnull, "w") as null:
        start = time.perf_counter()
        process = subprocess.Popen(command, stdout=null)
        _, status, usage = os.wait4(process.pid, 0)
        elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"failed ({status}): {' '.join(command[:3])} ...")
    return elapsed, usage.ru_maxrss / 1024.0


def median_of(runs, command):
    """Median wall time and largest peak memory of `runs` runs."""
    results = [run(command) for _ in range(runs)]
    return statistics.median(r[0] for r in results), max(r[1] for r in results)
