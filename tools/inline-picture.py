#!/usr/bin/python3
"""One inline of SEG-Y volumes side by side, as a picture.

Usage: PYTHONPATH=build/python /usr/bin/python3 tools/inline-picture.py A.sgy [B.sgy ...]
           --inline N --out inline.png [--title TEXT ...]

Reads the volumes with velkaro.read_segy, takes the traces of inline N (by the inline number of
their trace headers) in crossline order, and draws each volume as a panel: crosslines across, two-way
time down, blue for negative and red for positive amplitudes, each panel clipped at the 99th
percentile of its own absolute amplitudes. A title per volume, in order, or its file name.
"""
import argparse
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy  # noqa: E402

import velkaro  # noqa: E402


def inline_of(path, number):
    traces, headers = velkaro.read_segy(path)
    chosen = numpy.flatnonzero(headers["inlines"] == number)
    if chosen.size == 0:
        sys.exit(f'"{path}" has no trace of inline {number}.')
    order = chosen[numpy.argsort(headers["crosslines"][chosen], kind="stable")]
    return traces[order].T, headers["crosslines"][order], headers["sample_interval_us"] / 1000.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("volumes", nargs="+")
    parser.add_argument("--inline", type=int, required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--title", action="append", default=[])
    parser.add_argument("--dpi", type=int, default=80)
    args = parser.parse_args()
    if args.title and len(args.title) != len(args.volumes):
        parser.error("give one --title per volume, or none")

    figure, axes = plt.subplots(1, len(args.volumes), figsize=(4.2 * len(args.volumes), 4.6),
                                squeeze=False, sharey=True)
    for n, path in enumerate(args.volumes):
        section, crosslines, step_ms = inline_of(path, args.inline)
        clip = numpy.percentile(numpy.abs(section), 99) or 1.0
        ax = axes[0][n]
        ax.imshow(section, cmap="seismic", vmin=-clip, vmax=clip, aspect="auto",
                  interpolation="bilinear",
                  extent=(crosslines[0] - 0.5, crosslines[-1] + 0.5,
                          section.shape[0] * step_ms, 0))
        ax.set_title(args.title[n] if args.title else os.path.basename(path), fontsize=10)
        ax.set_xlabel("crossline")
        if n == 0:
            ax.set_ylabel("two-way time (ms)")
    figure.suptitle(f"inline {args.inline}", fontsize=11)
    figure.tight_layout()
    # The picture takes its name only when whole.
    root, extension = os.path.splitext(args.out)
    partial = root + ".part" + extension
    try:
        figure.savefig(partial, dpi=args.dpi, format=extension[1:].lower() or "png")
    except BaseException:
        if os.path.exists(partial):
            os.remove(partial)
        raise
    os.replace(partial, args.out)


if __name__ == "__main__":
    main()
