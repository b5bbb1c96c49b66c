#!/usr/bin/env python3
"""Reference figures of an EEI analysis, for checking the program against.

Usage: tools/eei-reference.py FILE.las VP VS DEN TARGET [COLOR] [--top T] [--bottom B]
       [--slowness] [--chi C ...]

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
"""
import argparse
import math


def read_las(path):
    null = -999.25
    names, rows, section = [], [], None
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
            elif section == "A":
                rows.append([float(w) for w in line.split()])
    return names, rows, null


def correlation(x, y):
    n = len(x)
    mx, my = math.fsum(x) / n, math.fsum(y) / n
    sxy = math.fsum((a - mx) * (b - my) for a, b in zip(x, y))
    sxx = math.fsum((a - mx) ** 2 for a in x)
    syy = math.fsum((b - my) ** 2 for b in y)
    return sxy / math.sqrt(sxx * syy)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("file")
    ap.add_argument("curves", nargs="+")
    ap.add_argument("--top", type=float)
    ap.add_argument("--bottom", type=float)
    ap.add_argument("--slowness", action="store_true")
    ap.add_argument("--chi", type=int, action="append", default=[])
    a = ap.parse_args()
    names, rows, null = read_las(a.file)
    col = [names.index(c.upper()) for c in a.curves]
    top = a.top if a.top is not None else rows[0][0]
    bottom = a.bottom if a.bottom is not None else rows[-1][0]
    rows = [r for r in rows if top <= r[0] <= bottom]

    def log(i, convert=False):
        values = []
        for r in rows:
            v = r[col[i]]
            if v == null:
                values.append(None)
            else:
                v = 304800.0 / v if (convert and a.slowness and v != 0) else v
                values.append(v if v > 0 and math.isfinite(v) else None)
        return values

    vp, vs, den = log(0, True), log(1, True), log(2)
    target = [None if r[col[3]] == null else r[col[3]] for r in rows]
    color = [None if r[col[4]] == null else r[col[4]] for r in rows] if len(col) > 4 else []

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

    def eei(chi):
        x = math.radians(chi)
        p, q, r = math.cos(x) + math.sin(x), -8 * k * math.sin(x), math.cos(x) - 4 * k * math.sin(x)
        return [None if None in (v, s, d) else
                a0 * r0 * (v / a0) ** p * (s / b0) ** q * (d / r0) ** r
                for v, s, d in zip(vp, vs, den)]

    corr, lo, hi = {}, math.inf, -math.inf
    for chi in range(-90, 91):
        e = eei(chi)
        pairs = [(x, t) for x, t in zip(e, target) if x is not None and t is not None]
        corr[chi] = correlation([p[0] for p in pairs], [p[1] for p in pairs])
        lo = min(lo, min(p[0] for p in pairs))
        hi = max(hi, max(p[0] for p in pairs))
    best = max(corr, key=lambda c: corr[c])
    lowest = min(corr, key=lambda c: corr[c])
    print(f"highest correlation at chi {best}: {corr[best]!r}")
    print(f"lowest correlation at chi {lowest}: {corr[lowest]!r}")
    print(f"EEI range over all angles {lo!r} .. {hi!r}")
    for chi in a.chi:
        e = [x for x, t in zip(eei(chi), target) if x is not None and t is not None]
        print(f"chi {chi}: correlation {corr[chi]!r}, EEI {min(e)!r} .. {max(e)!r}")


if __name__ == "__main__":
    main()
