#!/usr/bin/python3
"""Analyses every LAS file of a folder with velkaro and draws each well's correlation of EEI
with the target against the chi angle in one picture.

Usage: analyse-folder.py [FOLDER] [--vp DT] [--vs DTS] [--den RHOB] [--target SW]
                         [--picture docs/python-rchi.png]

FOLDER defaults to the repository's data/ (the sample well). A curve is a name or names tried in
order ("NPHI_SAN,NPHI"); sonic slownesses are converted to velocities by their header units. A
well that cannot be analysed (a curve missing, a file that cannot be read) is reported and
passed over. Needs the velkaro module (built into build/python, found from here when it is not
installed) and matplotlib.
"""
import argparse
import glob
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
try:
    import velkaro
except ImportError:
    sys.path.insert(0, os.path.join(ROOT, "build", "python"))
    import velkaro

import matplotlib

matplotlib.use("Agg")  # pictures written to files, no window
import matplotlib.pyplot as plt  # noqa: E402

CHI = list(range(-90, 91))  # the angles of a result's "corr", one degree apart


def arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder", nargs="?", default=os.path.join(ROOT, "data"))
    parser.add_argument("--vp", default="DT", help="P-wave velocity or slowness curve")
    parser.add_argument("--vs", default="DTS", help="S-wave velocity or slowness curve")
    parser.add_argument("--den", default="RHOB", help="density curve")
    parser.add_argument("--target", default="SW", help="the log EEI is correlated with")
    parser.add_argument("--resamples", type=int, default=1000,
                        help="bootstrap resamples for the 90 %% interval of the best angle")
    parser.add_argument("--picture", default=os.path.join(ROOT, "docs", "python-rchi.png"))
    return parser.parse_args()


def las_files(folder):
    return sorted(p for p in glob.glob(os.path.join(folder, "*")) if p.lower().endswith(".las"))


def main():
    args = arguments()
    wells = []
    print(f"{'well':<22} {'target':<9} {'samples':>7}  {'best chi':>8} {'90% interval':>15}"
          f"  {'r':>6}  {'Spearman':>8}")
    for path in las_files(args.folder):
        name = os.path.splitext(os.path.basename(path))[0]
        try:
            result = velkaro.analyse(path, vp=args.vp.split(","), vs=args.vs.split(","),
                                     den=args.den.split(","), target=args.target.split(","),
                                     resamples=args.resamples)
        except (velkaro.Error, OSError) as error:
            print(f"{name:<22} passed over: {error}")
            continue
        low, high = result.peak_chi_interval or (float("nan"), float("nan"))
        print(f"{name:<22} {result.target_curve:<9} {result.samples:>7}  "
              f"{result.peak_chi_fine:>7.1f}° [{low:5.1f}°, {high:5.1f}°]  "
              f"{result.peak_corr_fine:>6.3f}  {result.peak_spearman:>8.3f}")
        wells.append((name, result))
    if not wells:
        sys.exit(f"no well of {args.folder} could be analysed")
    draw(wells, args.picture)
    print(f"picture: {args.picture}")


def draw(wells, picture):
    """Pearson's r of EEI and the target at every chi, a line per well, its best angle marked."""
    figure, axes = plt.subplots(figsize=(8, 5.6), layout="constrained")
    axes.axhline(0, color="0.6", linewidth=0.8)
    for name, result in wells:
        label = (f"{name} ({result.target_curve}): best χ {result.peak_chi_fine:.1f}°, "
                 f"r = {result.peak_corr_fine:.2f}")
        line, = axes.plot(CHI, result.corr, linewidth=1.8, label=label)
        axes.plot(result.peak_chi_fine, result.peak_corr_fine, "o", color=line.get_color(),
                  markersize=6)
        low, high = result.peak_chi_interval or (None, None)
        if low is not None:
            # The bootstrap's 90 % interval of the best angle, at the height of its correlation.
            axes.plot([low, high], [result.peak_corr_fine] * 2, color=line.get_color(),
                      linewidth=4, alpha=0.3, solid_capstyle="butt")
    axes.set_xlim(-90, 90)
    axes.set_ylim(-1, 1)
    axes.set_xticks(range(-90, 91, 30))
    axes.set_xlabel("χ (degrees)")
    axes.set_ylabel("Pearson's r of EEI(χ) and the target")
    axes.set_title("Correlation of EEI(χ) with each well's target\n", fontsize=12)
    axes.text(0.5, 1.02, "dot: the strongest correlation; band: the bootstrap's 90 % interval "
              "of its χ", transform=axes.transAxes, ha="center", va="bottom", fontsize=9,
              color="0.35")
    axes.grid(True, color="0.9")
    # Below the plot, where it hides no curve.
    axes.legend(loc="upper center", bbox_to_anchor=(0.5, -0.13), fontsize=9, frameon=False)
    os.makedirs(os.path.dirname(os.path.abspath(picture)), exist_ok=True)
    figure.savefig(picture, dpi=150)


if __name__ == "__main__":
    main()
