#!/usr/bin/python3
"""The Python module's figures beside their goals, in one run.

Usage: /usr/bin/python3 bench/python-bench.py [--cli build/src/cli/velkaro-cli] [--runs 7]

The module is taken from build/python (beside this folder); run it with the interpreter it is
built for (Debian's /usr/bin/python3, which has numpy). The file is the 1,030,000-sample, 100 MB
LAS file the read benchmark generates (build/bench/velkaro-read-bench makes it under /tmp the
first time).

  - read_log, the whole call (opening, header, reading every curve, the copy into one float64
    array with nulls as NaN, the Log): at least 500 MB/s, and at most 1.3 times the command
    line's read of the same file.
    velkaro-cli has no mode that only reads: each run analyses, so its process time is not the
    read. "The command line's read" is therefore taken from build/bench/velkaro-read-bench: it
    reads the file with the reader and the file access the analysis uses (the file read in
    whole, the text copied out and its pages given back, both cores), keeping all seven curves
    as read_log does, and prints each round's time. Its header scan (some 30 microseconds) is
    left out of a round's time; its first round is the cold one, so its later four are taken,
    as read_log is timed after one call that warms the process.
  - analyse with the options bench/whole-job-bench.py gives velkaro-cli for its whole job, the
    whole call (JSON parsed into a dict included), at most 1.2 times velkaro-cli's whole
    process for the same options (process start included).
  - the peak memory of read_log, ru_maxrss of a fresh interpreter that imports the module and
    reads the file (the interpreter and numpy included; measured first, as a new process starts
    with the peak of the one that starts it): at most the file size plus 1.5 times the array's
    bytes.
Times are medians of --runs runs, the Python call and the program it is measured against
taking turns; the peak memory is the largest of three processes.
"""
import os
import re
import statistics
import subprocess
import sys
import time

from timing import BIG, BUILD, HERE, cli_and_runs, ensure_wells, run

PYTHON_DIR = os.path.normpath(os.path.join(BUILD, "python"))
sys.path.insert(0, PYTHON_DIR)
try:
    import velkaro
except ImportError as error:
    sys.exit(f"cannot import velkaro from {PYTHON_DIR} ({error}): build the _velkaro target and "
             f"run this script with the interpreter it is built for, /usr/bin/python3")

READ_BENCH = os.path.join(BUILD, "bench", "velkaro-read-bench")


def whole_job_options():
    """velkaro-cli's options of the whole job in bench/whole-job-bench.py, and the same as
    keyword arguments of velkaro.analyse."""
    path = os.path.join(HERE, "whole-job-bench.py")
    import runpy

    whole_job = type("WholeJob", (), runpy.run_path(path, run_name="whole_job"))
    options = [o for o in whole_job.CURVES if o != "--json"]
    keywords = {name[2:].replace("-", "_"): value
                for name, value in zip(options[::2], options[1::2])}
    return whole_job.CURVES, keywords


def timed(call):
    start = time.perf_counter()
    result = call()
    return time.perf_counter() - start, result


def reader_round_seconds():
    """The median time of velkaro-read-bench's warm rounds on the benchmark file."""
    output = subprocess.run([READ_BENCH, BIG], check=True, capture_output=True, text=True).stdout
    rounds = [float(s) for s in re.findall(r"^round \d+: read and parsed .* MB in ([0-9.]+) s",
                                           output, re.MULTILINE)]
    if len(rounds) < 2:
        sys.exit(f"unexpected output of {READ_BENCH}:\n{output}")
    return statistics.median(rounds[1:])


def read_log_seconds():
    seconds, log = timed(lambda: velkaro.read_log(BIG))
    del log  # dropped before the next read, as a script reading one well after another does
    return seconds


PEAK = """
import resource, sys, numpy, velkaro
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
log = velkaro.read_log(sys.argv[1])
after = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
print(before, after, log.data.nbytes)
"""


def read_log_peak_memory():
    """Largest peak resident memory of three fresh interpreters reading the file, in bytes,
    the peak before the read (the interpreter, numpy and the module), and the array's bytes."""
    environment = dict(os.environ, PYTHONPATH=PYTHON_DIR)
    results = []
    for _ in range(3):
        output = subprocess.run([sys.executable, "-c", PEAK, BIG], check=True, env=environment,
                                capture_output=True, text=True).stdout
        results.append([int(v) for v in output.split()])
    return (max(r[1] for r in results) * 1024, max(r[0] for r in results) * 1024,
            results[0][2])


def verdict(met):
    return "met" if met else "MISSED"


def main():
    args = cli_and_runs()
    runs = max(3, args.runs)
    ensure_wells()
    cli_options, keywords = whole_job_options()
    megabytes = os.path.getsize(BIG) / 1e6

    # Measured first: a new process starts with the peak memory of the one that starts it
    # (Linux keeps ru_maxrss across exec), and this one is small only until it reads the file.
    peak, imported, array_bytes = read_log_peak_memory()

    read_log_seconds()  # the first call of the process, not timed
    python_reads, reader_reads = [], []
    for _ in range(runs):
        python_reads.append(read_log_seconds())
        reader_reads.append(reader_round_seconds())

    velkaro.analyse(BIG, **keywords)
    python_jobs, cli_jobs = [], []
    for _ in range(runs):
        python_jobs.append(timed(lambda: velkaro.analyse(BIG, **keywords))[0])
        cli_jobs.append(run([args.cli, BIG] + cli_options)[0])

    read_time, reader_time = statistics.median(python_reads), statistics.median(reader_reads)
    job_time, cli_time = statistics.median(python_jobs), statistics.median(cli_jobs)
    rate = megabytes / read_time
    limit = os.path.getsize(BIG) + 1.5 * array_bytes
    print(f"velkaro from {PYTHON_DIR}, Python {sys.version.split()[0]}: medians of {runs} runs "
          f"({os.cpu_count()} cores)")
    print(f"  {os.path.basename(BIG)}, {megabytes:.1f} MB")
    print(f"  read_log:      {read_time:6.3f} s = {rate:5.0f} MB/s   goal >= 500 MB/s   "
          f"{verdict(rate >= 500)}")
    read_ratio, job_ratio = read_time / reader_time, job_time / cli_time
    print(f"  reader alone:  {reader_time:6.3f} s (velkaro-read-bench); read_log / reader "
          f"{read_ratio:4.2f}   goal <= 1.3   {verdict(read_ratio <= 1.3)}")
    print(f"  analyse:       {job_time:6.3f} s; velkaro-cli whole process {cli_time:6.3f} s; "
          f"ratio {job_ratio:4.2f}   goal <= 1.2   {verdict(job_ratio <= 1.2)}")
    print(f"  read_log peak memory {peak / 1e6:6.1f} MB ({imported / 1e6:.1f} MB before the read) "
          f"goal <= {limit / 1e6:.1f} MB (file + 1.5 x the {array_bytes / 1e6:.1f} MB array)   "
          f"{verdict(peak <= limit)}")


if __name__ == "__main__":
    main()
