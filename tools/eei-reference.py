#!/usr/bin/env python3
"""Reference figures of an EEI analysis, for checking the program against.

Usage: tools/eei-reference.py FILE.las VP VS DEN TARGET [COLOR] [--top T] [--bottom B]
       [--slowness] [--auto-units] [--ranges] [--velocity-ratio] [--chi C ...] [--fine]
       [--spearman]

Reads an unwrapped LAS 2.0 file on its own (no code of the program), cuts the window
(Top at or above, Bottom below as the window edits do for a window spanning the whole log),
converts us/ft slownesses to m/s when --slowness is given, and evaluates EEI straight from
its definition (Whitcombe et al., 2002) in double precision with exactly rounded sums:

  EEI(chi) = a0 r0 (Vp/a0)^p (Vs/b0)^q (Den/r0)^r,
  p = cos chi + sin chi, q = -8 K sin chi, r = cos chi - 4 K sin chi,

a0, b0, r0 the window means of Vp, Vs and density over their own valid samples, K the mean of
(Vs/Vp)^2 where both velocities are valid. Samples equal to the NULL value, and velocities or
densities of 0 or below, are left out. Prints means, K, target and colour ranges, the angles of
the highest and lowest correlation, and the correlation and EEI range at each --chi.

Curves are found by mnemonic, the first one of that name (a file may hold the same mnemonic
twice, as a depth in feet and again in other units). The unit of a curve is the text of its
~Curve line between the first '.' and the next blank, compared without regard to case.

--slowness    both velocity curves hold us/ft slownesses, whatever their headers say: v = 304800/DT.
--auto-units  a velocity curve whose header gives a slowness is turned into m/s: per foot
              (US/F, US/FT, USEC/FT, US/FOOT, USPF, µs/ft) v = 304800/DT, per metre (US/M, USEC/M,
              US/METRE, US/METER, USPM, µs/m) v = 1e6/DT. --slowness, when given, takes precedence.
--ranges      samples outside the physical range of their quantity (bounds included, in the unit
              the curve has after any conversion; see RANGES) are set aside as if null, for that
              curve only, before the means are taken; one line per curve tells how many.
--velocity-ratio  after the ranges, where both velocities are in m/s and Vs/Vp is sqrt(3)/2 or
              more (a bulk modulus of 0 or below), both velocities of that depth are set aside.
--fine        the angle of strongest correlation on a 0.05-degree grid, found by trying every
              multiple of 0.05 degrees within one degree of the strongest whole angle (on round
              the ends: within a degree of +90 lie 89.05 to 90 and -89.95 to -89.05).
--spearman    the rank correlation of EEI and target at the strongest whole angle.

Always printed as well: the whole angle of strongest correlation (largest |r|, the lowest angle
on ties), with its signed correlation, and the number of samples correlated there.
"""
import argparse
import math

# Physical range of each quantity, by the unit the curve is in: (units, lowest, highest), both
# bounds kept. Wide enough for any rock and pore fluid, so that only readings no formation could
# give (tool junk at the ends of a run, values scaled wrongly) are set aside. A curve in a unit
# not listed here is not checked.
FT = 0.3048
RANGES = {
    "vp": [({"M/S"}, 300.0, 10000.0),
           ({"FT/S"}, 300.0 / FT, 10000.0 / FT),
           ({"KM/S"}, 0.3, 10.0)],
    "vs": [({"M/S"}, 50.0, 6000.0),
           ({"FT/S"}, 50.0 / FT, 6000.0 / FT),
           ({"KM/S"}, 0.05, 6.0)],
    "den": [({"G/CC", "G/C3", "GM/CC", "G/CM3", "GR/CC"}, 1.0, 3.5),
            ({"KG/M3", "K/M3"}, 1000.0, 3500.0)],
    "target": [({"V/V", "V/V_DECIMAL", "FRAC", "FRACTION", "DEC", "DECIMAL", "M3/M3", "CFCF"},
                -0.15, 1.5),
               ({"%", "PU", "P.U.", "PERCENT"}, -15.0, 150.0),
               ({"API", "GAPI"}, 0.0, 1000.0)],
}

# Slowness units a velocity curve may come in (upper case; 'µ' upper-cases to the Greek capital
# mu, as does the Greek small mu, so either spelling of micro matches).
PER_FOOT = {u.upper() for u in ("US/F", "US/FT", "USEC/FT", "US/FOOT", "USPF", "µs/ft")}
PER_METRE = {u.upper() for u in ("US/M", "USEC/M", "US/METRE", "US/METER", "USPM", "µs/m")}


def curve_unit(line):
    """Unit of a ~Curve line: from the first '.' up to the next blank, trimmed, upper case."""
    rest = line.split(".", 1)[1] if "." in line else ""
    unit = rest.split()[0] if rest[:1].strip() else ""
    try:  # a header written in UTF-8 ('µ' as two bytes) but read here byte by byte
        unit = unit.encode("latin-1").decode("utf-8")
    except (UnicodeEncodeError, UnicodeDecodeError):
        pass
    return unit.strip().upper()


def read_las(path):
    null = -999.25
    names, units, rows, section = [], [], [], None
    with open(path, encoding="latin-1") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if line.startswith("~"):
                section = line[1:2]
                continue
            if not line.strip() or line.startswith("#"):
                continue
            if section == "W" and line.split(".")[0].strip() == "NULL":
                null = float(line.split(".", 1)[1].split(":")[0])
            elif section == "C":
                names.append(line.split(".")[0].strip().upper())
                units.append(curve_unit(line))
            elif section == "A":
                rows.append([float(w) for w in line.split()])
    return names, units, rows, null


def correlation(x, y):
    n = len(x)
    mx, my = math.fsum(x) / n, math.fsum(y) / n
    sxy = math.fsum((a - mx) * (b - my) for a, b in zip(x, y))
    sxx = math.fsum((a - mx) ** 2 for a in x)
    syy = math.fsum((b - my) ** 2 for b in y)
    return sxy / math.sqrt(sxx * syy)


def ranks(xs):
    """Ranks 1..n of xs; equal values share the mean of the ranks they span."""
    order = sorted(range(len(xs)), key=lambda i: xs[i])
    result = [0.0] * len(xs)
    start = 0
    while start < len(order):
        end = start  # the tied run is order[start..end]
        while end + 1 < len(order) and xs[order[end + 1]] == xs[order[start]]:
            end += 1
        for j in range(start, end + 1):
            result[order[j]] = (start + end) / 2 + 1
        start = end + 1
    return result


def spearman(x, y):
    """Spearman's rank correlation: the Pearson correlation of the two rank vectors."""
    return correlation(ranks(x), ranks(y))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("file")
    ap.add_argument("curves", nargs="+")
    ap.add_argument("--top", type=float)
    ap.add_argument("--bottom", type=float)
    ap.add_argument("--slowness", action="store_true")
    ap.add_argument("--auto-units", action="store_true")
    ap.add_argument("--ranges", action="store_true")
    ap.add_argument("--velocity-ratio", action="store_true")
    ap.add_argument("--chi", type=int, action="append", default=[])
    ap.add_argument("--fine", action="store_true")
    ap.add_argument("--spearman", action="store_true")
    a = ap.parse_args()
    names, units, rows, null = read_las(a.file)
    col = [names.index(c.upper()) for c in a.curves]
    top = a.top if a.top is not None else rows[0][0]
    bottom = a.bottom if a.bottom is not None else rows[-1][0]
    rows = [r for r in rows if top <= r[0] <= bottom]

    def velocity_factor(i):
        """v = factor / value when curve i holds a slowness to be turned into m/s, else None."""
        if a.slowness:
            return 304800.0
        if a.auto_units and units[col[i]] in PER_FOOT:
            return 304800.0
        if a.auto_units and units[col[i]] in PER_METRE:
            return 1e6
        return None

    def physical_range(quantity, unit):
        """(lowest, highest) kept for a quantity in a unit, or None when it is not checked."""
        for unit_names, lo, hi in RANGES[quantity]:
            if unit in unit_names:
                return lo, hi
        return None

    def set_aside_by_range(values, quantity, unit, i):
        """Values outside their physical range become null; says how many there were."""
        bounds = physical_range(quantity, unit) if a.ranges else None
        if bounds is None:
            return values
        lo, hi = bounds
        outside = sum(1 for v in values if v is not None and not lo <= v <= hi)
        if outside:
            print(f"range: {names[col[i]]} {outside} samples outside {lo!r} to {hi!r} set aside")
        return [v if v is None or lo <= v <= hi else None for v in values]

    def log(i, convert=False):
        factor = velocity_factor(i) if convert else None
        values = []
        for r in rows:
            v = r[col[i]]
            if v == null:
                values.append(None)
            else:
                v = factor / v if (factor is not None and v != 0) else v
                values.append(v if v > 0 and math.isfinite(v) else None)
        return values

    def unit_in_force(i, convert=False):
        return "M/S" if convert and velocity_factor(i) is not None else units[col[i]]

    vp = set_aside_by_range(log(0, True), "vp", unit_in_force(0, True), 0)
    vs = set_aside_by_range(log(1, True), "vs", unit_in_force(1, True), 1)
    den = set_aside_by_range(log(2), "den", unit_in_force(2), 2)
    target = [None if r[col[3]] == null else r[col[3]] for r in rows]
    target = set_aside_by_range(target, "target", unit_in_force(3), 3)
    color = [None if r[col[4]] == null else r[col[4]] for r in rows] if len(col) > 4 else []

    if a.velocity_ratio and unit_in_force(0, True) == "M/S" and unit_in_force(1, True) == "M/S":
        impossible = [p is not None and s is not None and s / p >= math.sqrt(3) / 2
                      for p, s in zip(vp, vs)]
        if any(impossible):
            print(f"velocity ratio: {sum(impossible)} samples at or above sqrt(3)/2 set aside")
        vp = [None if bad else p for p, bad in zip(vp, impossible)]
        vs = [None if bad else s for s, bad in zip(vs, impossible)]

    def mean(xs):
        xs = [x for x in xs if x is not None]
        return math.fsum(xs) / len(xs)

    a0, b0, r0 = mean(vp), mean(vs), mean(den)
    ratios = [(s / p) ** 2 for p, s in zip(vp, vs) if p is not None and s is not None]
    k = math.fsum(ratios) / len(ratios)
    print(f"samples {len(rows)}  avg Vp {a0!r}  avg Vs {b0!r}  avg Den {r0!r}  K {k!r}")
    valid_t = [t for t in target if t is not None]
    print(f"target range {min(valid_t)!r} .. {max(valid_t)!r}")
    if color:
        valid_c = [c for c in color if c is not None]
        print(f"colour range {min(valid_c)!r} .. {max(valid_c)!r}")

    def eei_radians(x):
        p, q, r = math.cos(x) + math.sin(x), -8 * k * math.sin(x), math.cos(x) - 4 * k * math.sin(x)
        return [None if None in (v, s, d) else
                a0 * r0 * (v / a0) ** p * (s / b0) ** q * (d / r0) ** r
                for v, s, d in zip(vp, vs, den)]

    def eei(chi):
        return eei_radians(math.radians(chi))

    def paired(e):
        """(EEI, target) at the samples where both are valid."""
        pairs = [(x, t) for x, t in zip(e, target) if x is not None and t is not None]
        return [p[0] for p in pairs], [p[1] for p in pairs]

    corr, lo, hi = {}, math.inf, -math.inf
    for chi in range(-90, 91):
        e, t = paired(eei(chi))
        corr[chi] = correlation(e, t)
        lo = min(lo, min(e))
        hi = max(hi, max(e))
    best = max(corr, key=lambda c: corr[c])
    lowest = min(corr, key=lambda c: corr[c])
    print(f"highest correlation at chi {best}: {corr[best]!r}")
    print(f"lowest correlation at chi {lowest}: {corr[lowest]!r}")
    print(f"EEI range over all angles {lo!r} .. {hi!r}")
    for chi in a.chi:
        e = [x for x, t in zip(eei(chi), target) if x is not None and t is not None]
        print(f"chi {chi}: correlation {corr[chi]!r}, EEI {min(e)!r} .. {max(e)!r}")

    # Strongest whether positive or negative; max keeps the first of equals, and the angles
    # run upwards from -90, so a tie goes to the lowest angle.
    strongest = max(corr, key=lambda c: abs(corr[c]))
    print(f"strongest correlation at chi {strongest}: {corr[strongest]!r}")
    print(f"correlated samples {len(paired(eei(strongest))[0])}")

    if a.fine:
        # Every multiple of 0.05 degrees from one degree below to one degree above, each
        # grid angle formed exactly as a whole number of twentieths. chi and chi + 180 are one
        # line, so beyond +90 the grid goes on from -90 (and below -90 from +90).
        fine = {}
        for i in range(41):
            twentieths = 20 * (strongest - 1) + i
            twentieths += -3600 if twentieths > 1800 else 3600 if twentieths < -1800 else 0
            chi = twentieths / 20
            fine[chi] = correlation(*paired(eei_radians(chi * math.pi / 180)))
        fine_best = max(fine, key=lambda c: abs(fine[c]))
        print(f"fine strongest angle {fine_best:.2f}: {fine[fine_best]!r}")

    if a.spearman:
        print(f"spearman at chi {strongest}: {spearman(*paired(eei(strongest)))!r}")


if __name__ == "__main__":
    main()
