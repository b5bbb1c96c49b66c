#!/usr/bin/python3
"""A synthetic seismic survey of a well: its AVO intercept and gradient volumes in SEG-Y.

Usage: PYTHONPATH=build/python /usr/bin/python3 tools/synthetic-volume.py WELL.las --json WELL.json
           [--vp DT --vs DTS --den RHOB] [--inlines 5] [--crosslines 200] [--out-dir vol]

Takes the window and K of a `velkaro-cli --json` result of the well (its first), the well's
velocity and density logs over that window (a slowness in us/ft or us/m, by its header unit, as
m/s), and puts them in two-way time at 2 ms. Each trace of an inline by crossline grid takes the
well's layers under a gentle anticline that thickens them towards the high crosslines. At each
2 ms step, the two-term intercept and gradient of the change of the logs,
  A = (dln Vp + dln Den) / 2,  B = dln Vp / 2 - 2K (2 dln Vs + dln Den),
are convolved with a 30 Hz Ricker wavelet, with a little noise. Writes P.sgy and G.sgy: SEG-Y
revision 1, IEEE floats, inline and crossline in bytes 189 and 193 of each trace header. Plain
numpy and the standard library, so that it runs where segyio is missing.
"""
import argparse
import json
import os
import struct

import numpy

import velkaro

INTERVAL_S = 0.002
RICKER_HZ = 30.0


def unit_of(log, name):
    """The header unit of a curve found by its name, whatever its case (as log.curve finds it)."""
    names = [n.upper() for n in log.names]
    return log.units[names.index(name.upper())].upper().replace(" ", "")


def velocity(log, name):
    """A velocity log in m/s: a slowness in us/ft or us/m inverted, ft/s and km/s scaled."""
    values = log.curve(name).astype(numpy.float64)
    unit = unit_of(log, name)
    if unit in ("US/F", "US/FT", "USEC/FT"):
        return 304800.0 / values
    if unit in ("US/M", "USEC/M"):
        return 1.0e6 / values
    if unit in ("FT/S", "F/S"):
        return 0.3048 * values
    if unit == "KM/S":
        return 1000.0 * values
    return values


def logs_in_time(args, result):
    log = velkaro.read_log(args.well)
    depth = log.data[:, 0]
    window = numpy.array([result["top_depth"], result["bottom_depth"]])
    keep = (depth >= window[0]) & (depth <= window[1])
    # Depths in feet make times from metres per second through metres.
    to_metres = 0.3048 if log.units[0].upper().replace(" ", "") in ("F", "FT", "FEET") else 1.0
    vp, vs = velocity(log, args.vp), velocity(log, args.vs)
    den = log.curve(args.den).astype(numpy.float64)
    keep &= numpy.isfinite(vp) & numpy.isfinite(vs) & numpy.isfinite(den)
    keep &= (vp > 0) & (vs > 0) & (den > 0)
    depth, vp, vs, den = depth[keep], vp[keep], vs[keep], den[keep]
    # Two-way time down the well, from the interval velocity of each step.
    steps = numpy.diff(depth, prepend=depth[0]) * to_metres
    time = numpy.cumsum(2 * steps / vp)
    return time, numpy.log(vp), numpy.log(vs), numpy.log(den)


def ricker(hz):
    t = numpy.arange(-0.06, 0.06 + INTERVAL_S / 2, INTERVAL_S)
    a = (numpy.pi * hz * t) ** 2
    return (1 - 2 * a) * numpy.exp(-a)


def text_header(lines):
    text = "".join(f"C{n + 1:2d} {line}"[:80].ljust(80) for n, line in enumerate(lines))
    return text.ljust(3200).encode("ascii")


def binary_header(samples):
    header = bytearray(400)
    struct.pack_into(">h", header, 16, int(INTERVAL_S * 1e6))  # sample interval, microseconds
    struct.pack_into(">h", header, 20, samples)  # samples per trace
    struct.pack_into(">h", header, 24, 5)  # IEEE floats
    struct.pack_into(">H", header, 300, 0x0100)  # revision 1
    struct.pack_into(">h", header, 302, 1)  # fixed trace length
    return bytes(header)


def trace_header(number, inline, crossline, samples):
    header = bytearray(240)
    struct.pack_into(">i", header, 0, number)
    struct.pack_into(">i", header, 180, crossline * 25)  # CDP X, metres
    struct.pack_into(">i", header, 184, inline * 25)  # CDP Y
    struct.pack_into(">i", header, 188, inline)
    struct.pack_into(">i", header, 192, crossline)
    struct.pack_into(">h", header, 114, samples)
    struct.pack_into(">h", header, 116, int(INTERVAL_S * 1e6))
    return bytes(header)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("well")
    parser.add_argument("--json", required=True, help="velkaro-cli --json result of the well")
    parser.add_argument("--vp", default="DT")
    parser.add_argument("--vs", default="DTS")
    parser.add_argument("--den", default="RHOB")
    parser.add_argument("--inlines", type=int, default=5)
    parser.add_argument("--crosslines", type=int, default=200)
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--out-dir", default="vol")
    args = parser.parse_args()

    with open(args.json, encoding="utf-8") as f:
        result = json.load(f)[0]
    k = result["k"]
    time, ln_vp, ln_vs, ln_den = logs_in_time(args, result)
    span = time[-1]
    samples = int(numpy.ceil((1.35 * span + 0.2) / INTERVAL_S))
    grid = numpy.arange(samples) * INTERVAL_S
    # The logs integrated over time, so that any stretch of them is averaged exactly.
    integrals = [numpy.concatenate(([0.0], numpy.cumsum((ln[1:] + ln[:-1]) / 2 * numpy.diff(time))))
                 for ln in (ln_vp, ln_vs, ln_den)]
    wavelet = ricker(RICKER_HZ)
    rng = numpy.random.default_rng(args.seed)

    os.makedirs(args.out_dir, exist_ok=True)
    names = {"P": "AVO intercept", "G": "AVO gradient"}
    paths = {key: os.path.join(args.out_dir, key + ".sgy") for key in names}
    # Each volume takes its name only when both are whole.
    files = {}
    try:
        for key, path in paths.items():
            files[key] = open(path + ".part", "wb")
        for key, out in files.items():
            out.write(text_header([
                f"SYNTHETIC {names[key].upper()} OF THE WELL {os.path.basename(args.well)}",
                f"{args.inlines} INLINES BY {args.crosslines} CROSSLINES, 2 MS",
                "INLINE BYTES 189-192, CROSSLINE BYTES 193-196",
            ]))
            out.write(binary_header(samples))
        number = 0
        for inline in range(1, args.inlines + 1):
            for crossline in range(1, args.crosslines + 1):
                across = (crossline - 1) / max(1, args.crosslines - 1)
                # The layers' top rises over the anticline's crest and they thicken to the east.
                top = 0.12 - 0.05 * numpy.cos(numpy.pi * (across - 0.45)) ** 2 + 0.01 * inline / args.inlines
                stretch = 1 + 0.3 * across
                well_time = (grid - top) / stretch
                inside = (well_time >= 0) & (well_time <= span)
                # Each log averaged over the 2 ms of each sample (seen through the stretch), not
                # picked at its middle: the well's thin beds would alias into the traces.
                half = INTERVAL_S / 2 / stretch
                lo = numpy.clip(well_time - half, 0, span)
                hi = numpy.clip(well_time + half, 0, span)
                width = hi - lo
                outside = width <= 0
                width[outside] = 1
                logs = [numpy.where(outside, numpy.interp(lo, time, ln),
                                    (numpy.interp(hi, time, c) - numpy.interp(lo, time, c)) / width)
                        for c, ln in zip(integrals, (ln_vp, ln_vs, ln_den))]
                d_vp, d_vs, d_den = (numpy.diff(ln, prepend=ln[0]) * inside for ln in logs)
                a = (d_vp + d_den) / 2
                b = d_vp / 2 - 2 * k * (2 * d_vs + d_den)
                number += 1
                for key, reflectivity in (("P", a), ("G", b)):
                    trace = numpy.convolve(reflectivity, wavelet, mode="same")
                    trace += rng.normal(0, 0.002, samples)
                    files[key].write(trace_header(number, inline, crossline, samples))
                    files[key].write(trace.astype(">f4").tobytes())
        for out in files.values():
            out.close()
    except BaseException:
        for key, out in files.items():
            out.close()
            os.remove(paths[key] + ".part")
        raise
    for key in files:
        os.replace(paths[key] + ".part", paths[key])
    print(f"{args.out_dir}/P.sgy and {args.out_dir}/G.sgy: {number} traces of {samples} samples")


if __name__ == "__main__":
    main()
