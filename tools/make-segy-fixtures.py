#!/usr/bin/python3
"""Small SEG-Y files written by segyio (Debian 12's python3-segyio), the independent writer the
SEG-Y tests read: tests/data/segy/<name>.sgy.

Usage: /usr/bin/python3 tools/make-segy-fixtures.py [FOLDER]

Each volume has 5 inlines (100 to 104) by 4 crosslines (20 to 23) of 50 samples 4 ms apart,
sample i of the trace at (inline, crossline) holding
    (inline - 100) * 1000 + (crossline - 20) * 10 + i * 0.5 - 7.25
(negative, positive, whole and halves: every one an IBM value as well as a float):
  ieee.sgy  samples as IEEE floats (format 5)
  ibm.sgy   samples as IBM floats (format 1)
"""
import os
import sys

import numpy
import segyio

INLINES = list(range(100, 105))
CROSSLINES = list(range(20, 24))
SAMPLES = 50


def value(inline, crossline, i):
    return (inline - 100) * 1000 + (crossline - 20) * 10 + i * 0.5 - 7.25


def write(path, format_code):
    spec = segyio.spec()
    spec.sorting = 2
    spec.format = format_code
    spec.samples = [4.0 * i for i in range(SAMPLES)]
    spec.ilines = INLINES
    spec.xlines = CROSSLINES
    with segyio.create(path, spec) as f:
        trace = 0
        for inline in INLINES:
            for crossline in CROSSLINES:
                f.header[trace] = {segyio.su.iline: inline, segyio.su.xline: crossline,
                                   segyio.su.cdpx: inline * 25, segyio.su.cdpy: crossline * 25}
                f.trace[trace] = numpy.array([value(inline, crossline, i)
                                              for i in range(SAMPLES)], dtype=numpy.float32)
                trace += 1
        f.bin.update(hdt=4000, hns=SAMPLES)
        f.text[0] = segyio.tools.wrap("Velkaro test volume: 5 inlines 100-104, 4 crosslines "
                                      "20-23, 50 samples of 4 ms, written by segyio")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "segy")
    os.makedirs(folder, exist_ok=True)
    write(os.path.join(folder, "ieee.sgy"), 5)
    write(os.path.join(folder, "ibm.sgy"), 1)


if __name__ == "__main__":
    main()
