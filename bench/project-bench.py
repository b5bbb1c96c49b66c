#!/usr/bin/python3
"""velkaro-project's throughput beside that of copying the same bytes, in one run; exits 1 when a
goal is missed.

Usage: /usr/bin/python3 bench/project-bench.py [--project build/src/cli/velkaro-project]
                                               [--folder DIR] [--gigabytes 2.1] [--runs 3]

Makes, the first time, an intercept and a gradient volume of --gigabytes each with segyio
(Debian 12's python3-segyio): 1,500 IEEE samples a trace, inlines by crosslines, smooth random
amplitudes. Then times, in turns:
  - the copy: `cat P.sgy G.sgy > /dev/null`, then writing as many bytes as the output takes
    (from /dev/zero, through a file on the same disk, flushed);
  - `velkaro-project --intercept P.sgy --gradient G.sgy --chi 18 --out eei18.sgy`.
Both read the inputs from the page cache (they are read once before), and both write one
output. Goals: the projection's throughput at least 70 % of the copy's (the ratio of their
times), and its peak memory at most 64 MB whatever the volume's size. Prints the medians of
--runs runs.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = 1500
TRACE_BYTES = 240 + 4 * SAMPLES


def make_volume(path, traces, seed):
    import numpy
    import segyio
    crosslines = 600
    inlines = (traces + crosslines - 1) // crosslines
    spec = segyio.spec()
    spec.sorting = 2
    spec.format = 5
    spec.samples = [4.0 * i for i in range(SAMPLES)]
    spec.ilines = list(range(1, inlines + 1))
    spec.xlines = list(range(1, crosslines + 1))
    random = numpy.random.default_rng(seed)
    base = numpy.cumsum(random.standard_normal(SAMPLES)).astype(numpy.float32)
    with segyio.create(path + ".partial", spec) as f:
        trace = 0
        for inline in spec.ilines:
            for crossline in spec.xlines:
                f.header[trace] = {segyio.su.iline: inline, segyio.su.xline: crossline}
                f.trace[trace] = numpy.roll(base, trace % SAMPLES)
                trace += 1
        f.bin.update(hdt=4000, hns=SAMPLES)
    os.rename(path + ".partial", path)


def timed(command, **kwargs):
    start = time.perf_counter()
    process = subprocess.Popen(command, **kwargs)
    _, status, usage = os.wait4(process.pid, 0)
    if status != 0:
        sys.exit(f"failed ({status}): {' '.join(command[:3])} ...")
    return time.perf_counter() - start, usage.ru_maxrss / 1024.0


def copy_seconds(inputs, output, size):
    seconds, _ = timed(["cat"] + inputs, stdout=subprocess.DEVNULL)
    start = time.perf_counter()
    with open("/dev/zero", "rb") as zero, open(output, "wb") as out:
        left = size
        while left > 0:
            chunk = zero.read(min(left, 4 << 20))
            out.write(chunk)
            left -= len(chunk)
        out.flush()
        os.fsync(out.fileno())
    return seconds + time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--project", default=os.path.join(HERE, "..", "build", "src", "cli",
                                                          "velkaro-project"))
    parser.add_argument("--folder", default=os.path.join(os.environ.get("TMPDIR", "/tmp"),
                                                         "velkaro-volumes"))
    parser.add_argument("--gigabytes", type=float, default=2.1)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    os.makedirs(args.folder, exist_ok=True)
    traces = int(args.gigabytes * 1e9 / TRACE_BYTES)
    inputs = [os.path.join(args.folder, name) for name in ("P.sgy", "G.sgy")]
    for seed, path in enumerate(inputs):
        if not os.path.exists(path) or os.path.getsize(path) < traces * TRACE_BYTES:
            print(f"making {path} ({traces:,} traces) ...", flush=True)
            make_volume(path, traces, seed)
    size = os.path.getsize(inputs[0])
    output = os.path.join(args.folder, "eei18.sgy")
    scratch = os.path.join(args.folder, "copy.bin")
    subprocess.run(["cat"] + inputs, stdout=subprocess.DEVNULL, check=True)  # into the page cache
    copies, projections, memory = [], [], 0.0
    for _ in range(args.runs):
        copies.append(copy_seconds(inputs, scratch, size))
        os.remove(scratch)
        seconds, peak = timed([args.project, "--intercept", inputs[0], "--gradient", inputs[1],
                               "--chi", "18", "--out", output])
        projections.append(seconds)
        memory = max(memory, peak)
        os.remove(output)
    copy, project = statistics.median(copies), statistics.median(projections)
    share = copy / project
    moved = 3 * size / 1e9
    print(f"two inputs of {size / 1e9:.2f} GB, one output; medians of {args.runs} runs, "
          f"{os.cpu_count()} cores")
    print(f"  copy (cat inputs, write output): {copy:6.2f} s   {moved / copy:5.2f} GB/s")
    print(f"  velkaro-project:                 {project:6.2f} s   {moved / project:5.2f} GB/s   "
          f"{share:.2f} of the copy's throughput, goal 0.70   {'met' if share >= 0.7 else 'MISSED'}")
    print(f"  peak memory:                     {memory:6.1f} MB   goal 64 MB   "
          f"{'met' if memory <= 64 else 'MISSED'}")
    if share < 0.7 or memory > 64:
        sys.exit(1)


if __name__ == "__main__":
    main()
