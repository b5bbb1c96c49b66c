#!/usr/bin/env python3
"""Whether two builds of velkaro-cli give byte-identical JSON on the bundled and shared wells.

Usage: bench/same-results.py --before OLD_CLI [--after build/src/cli/velkaro-cli]
                             [--big FILE]

A change meant only to make the analysis faster must not move a single digit of its results.
This runs both programs on the sample well (with a colour log and a further target), on each
real well under ../shared/data and, given --big, on a large generated file (the whole-job
benchmark's 1,030,000-sample file, say), and compares the outputs byte for byte. Prints one line
per well and exits 1 if any differs.
"""
import argparse
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")
SHARED = os.path.join(ROOT, "..", "shared", "data")
SLOWNESS = ["--vp-unit", "us/ft:m/s", "--vs-unit", "us/ft:m/s"]

# Well, then its curves. The wells without a shear log take DT for both velocities: K is then 1,
# which still exercises every angle.
WELLS = [
    (os.path.join(ROOT, "data", "sample-well.las"),
     ["--vp", "DT", "--vs", "DTS", "--den", "RHOB", "--target", "SW", "--color", "VSH",
      "--also-target", "PHIE"] + SLOWNESS),
    (os.path.join(SHARED, "P-135_out.LAS"),
     ["--vp", "DT", "--vs", "DTS", "--den", "RHOB", "--target", "NPHI_SAN"] + SLOWNESS),
    (os.path.join(SHARED, "15_9-F-4_INPUT.las"),
     ["--vp", "DT", "--vs", "DTS", "--den", "RHOB", "--target", "NPHI", "--also-target", "GR"]
     + SLOWNESS),
    (os.path.join(SHARED, "sample_wrapped.las"),
     ["--vp", "DT", "--vs", "DT", "--den", "RHOB", "--target", "PHIE"] + SLOWNESS),
    (os.path.join(SHARED, "sample_2.0_tab_dlm.las"),
     ["--vp", "DT", "--vs", "DT", "--den", "RHOB", "--target", "NPHI"] + SLOWNESS),
    (os.path.join(SHARED, "index_null.las"),
     ["--vp", "DT", "--vs", "DT", "--den", "RHOB", "--target", "NPHI"] + SLOWNESS),
]
BIG_CURVES = ["--vp", "DT", "--vs", "DTS", "--den", "RHOB", "--target", "SW"] + SLOWNESS


def output(cli, well, curves):
    done = subprocess.run([cli, well] + curves + ["--json"], capture_output=True)
    return done.returncode, done.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--before", required=True)
    parser.add_argument("--after", default=os.path.join(ROOT, "build", "src", "cli", "velkaro-cli"))
    parser.add_argument("--big")
    args = parser.parse_args()
    wells = [w for w in WELLS if os.path.exists(w[0])]
    if args.big:
        wells.append((args.big, BIG_CURVES))
    differ = 0
    for well, curves in wells:
        before = output(args.before, well, curves)
        after = output(args.after, well, curves)
        same = before == after
        differ += 0 if same else 1
        size = len(after[1])
        print(f"{'same   ' if same else 'DIFFERS'} {os.path.basename(well)} "
              f"(exit {after[0]}, {size} bytes of JSON)")
    sys.exit(1 if differ else 0)


if __name__ == "__main__":
    main()
