#!/usr/bin/env python3
"""Writes a synthetic field for the batch benchmark: WELLS LAS 2.0 files of SAMPLES depths and
ten curves each (DEPT, DT, DTS, RHOB, SW, VSH, PHIE, GR, NPHI, RT), into FOLDER.

Usage: bench/make-field.py FOLDER [WELLS [SAMPLES]]   (defaults: 200 wells of 20000 samples)

Each well is a sand-shale sequence whose shale volume wanders with depth; porosity falls with
shale and depth, Vp follows Han et al. (1986), Vs the Greenberg-Castagna (1992) lines, density
the mineral and brine mix, with 1 % noise and a few null samples. Well i starts 10 m deeper
than well i - 1 and has its own seed, so the wells differ as a field's do. The output depends
only on the arguments: running it again writes the same files.
"""
import math
import os
import random
import sys

NULL = -999.25
STEP = 0.1524


def well_lines(index, samples):
    rng = random.Random(1000 + index)
    top = 1500.0 + 10.0 * index
    yield "~Version information"
    yield " VERS.                  2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0"
    yield " WRAP.                   NO : ONE LINE PER DEPTH STEP"
    yield "~Well information"
    yield f" STRT.M {top:.4f} : START DEPTH"
    yield f" STOP.M {top + STEP * (samples - 1):.4f} : STOP DEPTH"
    yield f" STEP.M {STEP:.4f} : STEP"
    yield f" NULL.  {NULL} : NULL VALUE"
    yield f" WELL.  FIELD-{index:04d} : WELL"
    yield "~Curve information"
    for mnemonic, unit in [("DEPT", "M"), ("DT", "US/F"), ("DTS", "US/F"), ("RHOB", "G/C3"),
                           ("SW", "V/V"), ("VSH", "V/V"), ("PHIE", "V/V"), ("GR", "GAPI"),
                           ("NPHI", "V/V"), ("RT", "OHMM")]:
        yield f" {mnemonic:<4}.{unit:<5} : {mnemonic}"
    yield "~A"
    shale = 0.5
    for j in range(samples):
        depth = top + STEP * j
        shale = min(1.0, max(0.0, shale + 0.08 * (rng.random() - 0.5)))
        porosity = max(0.02, 0.32 - 0.18 * shale - 0.00004 * (depth - 1500) + 0.02 * rng.random())
        sw = min(1.0, 0.25 + 0.75 * shale + 0.1 * rng.random())
        vp = (5.59 - 6.93 * porosity - 2.18 * shale) * (1 + 0.01 * rng.gauss(0, 1))
        vs_sand = 0.80416 * vp - 0.85588
        vs_shale = 0.76969 * vp - 0.86735
        vs = ((1 - shale) * vs_sand + shale * vs_shale) * (1 + 0.01 * rng.gauss(0, 1))
        rho = (1 - porosity) * (2.65 - 0.07 * shale) + porosity * 1.05
        gr = 20 + 110 * shale + 5 * rng.random()
        nphi = porosity + 0.25 * shale
        rt = 0.08 / (porosity ** 2 * sw ** 2)
        values = [depth, 304.8 / vp, 304.8 / vs, rho, sw, shale, porosity, gr, nphi, rt]
        if rng.random() < 0.002:
            values[rng.randrange(1, 10)] = NULL
        yield " ".join(f"{v:.4f}" for v in values)


def main():
    folder = sys.argv[1]
    wells = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    samples = int(sys.argv[3]) if len(sys.argv) > 3 else 20000
    os.makedirs(folder, exist_ok=True)
    for index in range(wells):
        path = os.path.join(folder, f"well-{index:04d}.las")
        with open(path + ".part", "w") as f:
            f.write("\n".join(well_lines(index, samples)) + "\n")
        os.replace(path + ".part", path)


if __name__ == "__main__":
    main()
