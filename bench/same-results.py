#!/usr/bin/env python3
"""Whether two builds of velkaro-cli give the same JSON on the bundled and shared wells, every
number within the scan's stated tolerance.

Usage: bench/same-results.py --before OLD_CLI [--after build/src/cli/velkaro-cli]
                             [--big FILE]

A change meant only to make the analysis faster must not move its results beyond what the scan
promises on any machine (kCorrelationTolerance in src/eei/ChiScan.h, taken both as a relative and
as an absolute distance); texts, names and the shape of the output must not change at all. This
runs both programs on the sample well (with a colour log and a further target), on each real
well under ../shared/data and, given --big, on a large generated file (the whole-job benchmark's
1,030,000-sample file, say). Prints one line per well, and each value that differs, and exits 1
if any does.
"""
import argparse
import json
import math
import os
import re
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


def stated_tolerance():
    with open(os.path.join(ROOT, "src", "eei", "ChiScan.h"), encoding="utf-8") as header:
        return float(re.search(r"kCorrelationTolerance = ([0-9.eE+-]+);", header.read()).group(1))


def output(cli, well, curves):
    done = subprocess.run([cli, well] + curves + ["--json"], capture_output=True)
    return done.returncode, done.stdout


def differences(before, after, tolerance, path="$"):
    """The paths at which two JSON values differ: numbers beyond the tolerance, anything else
    at all."""
    if isinstance(before, bool) or isinstance(after, bool) or \
            not isinstance(before, (int, float)) or not isinstance(after, (int, float)):
        if isinstance(before, dict) and isinstance(after, dict):
            if before.keys() != after.keys():
                return [f"{path}: keys {sorted(before)} became {sorted(after)}"]
            return [d for key in before
                    for d in differences(before[key], after[key], tolerance, f"{path}.{key}")]
        if isinstance(before, list) and isinstance(after, list):
            if len(before) != len(after):
                return [f"{path}: {len(before)} items became {len(after)}"]
            return [d for i, (b, a) in enumerate(zip(before, after))
                    for d in differences(b, a, tolerance, f"{path}[{i}]")]
        return [] if before == after else [f"{path}: {before!r} became {after!r}"]
    if math.isclose(before, after, rel_tol=tolerance, abs_tol=tolerance):
        return []
    return [f"{path}: {before!r} became {after!r}"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--before", required=True)
    parser.add_argument("--after", default=os.path.join(ROOT, "build", "src", "cli", "velkaro-cli"))
    parser.add_argument("--big")
    args = parser.parse_args()
    wells = [w for w in WELLS if os.path.exists(w[0])]
    if args.big:
        wells.append((args.big, BIG_CURVES))
    tolerance = stated_tolerance()
    differ = 0
    for well, curves in wells:
        before = output(args.before, well, curves)
        after = output(args.after, well, curves)
        found = [f"exit {before[0]} became {after[0]}"] if before[0] != after[0] else []
        found += differences(json.loads(before[1] or b"null"), json.loads(after[1] or b"null"),
                             tolerance)
        differ += 1 if found else 0
        print(f"{'same   ' if not found else 'DIFFERS'} {os.path.basename(well)} "
              f"(exit {after[0]}, {len(after[1])} bytes of JSON, numbers within {tolerance:g})")
        for line in found[:20]:
            print(f"    {line}")
    sys.exit(1 if differ else 0)


if __name__ == "__main__":
    main()
