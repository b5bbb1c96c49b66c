#!/usr/bin/env python3
"""Writes a copy of a LAS 2.0 well (unwrapped, blank-separated) with a shale volume VSH made
from its gamma ray: a linear index between a clean and a shale GR, within 0 to 1. For trying
the sand-shale mix of the Vs estimate on a well that has no shale-volume curve.

    tools/shale-volume-from-gr.py IN.las OUT.las [--gr GR] [--clean 8] [--shale 144]
"""
import argparse


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source")
    parser.add_argument("target")
    parser.add_argument("--gr", default="GR", help="the gamma-ray curve's mnemonic")
    parser.add_argument("--clean", type=float, default=8.0, help="GR of clean sand (API)")
    parser.add_argument("--shale", type=float, default=144.0, help="GR of shale (API)")
    args = parser.parse_args()

    lines = open(args.source, encoding="latin-1").read().splitlines()
    section = ""
    curves = []
    null = -999.25
    out = []
    for line in lines:
        stripped = line.strip()
        if stripped.startswith("~"):
            if section == "C" and not stripped.upper().startswith("~C"):
                out.append("VSH .V/V : shale volume from %s (%g to %g API)" %
                           (args.gr, args.clean, args.shale))
            section = stripped[1:2].upper()
            out.append(line)
            continue
        if section == "W" and stripped.upper().startswith("NULL"):
            null = float(stripped.split(".", 1)[1].split(":")[0].split()[0])
        if section == "C" and stripped and not stripped.startswith("#"):
            curves.append(stripped.split(".", 1)[0].strip().upper())
        if section == "A" and stripped and not stripped.startswith("#"):
            values = stripped.split()
            gr = float(values[curves.index(args.gr.upper())])
            vsh = null if gr == null else min(1.0, max(0.0, (gr - args.clean) /
                                                             (args.shale - args.clean)))
            line = line + "  %.4f" % vsh
        out.append(line)
    open(args.target, "w", encoding="latin-1").write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
