#!/usr/bin/env python3
"""Writes data/sample-well.las: a synthetic but realistic well for trying Velkaro.

The well is a sand-shale sequence from 1800 to 2450 m, sampled every 0.1524 m (half a foot).
Each layer gets a shale volume (Vsh); porosity falls with depth (compaction) and with shale.
Brine-saturated velocities come from Han et al. (1986, 40 MPa fit):
    Vp = 5.59 - 6.93 phi - 2.18 C      (km/s, C = clay fraction, here Vsh)
and the shear velocity from Vp by the Greenberg and Castagna (1992) brine lines for sandstone
and shale, mixed by Vsh with the average of the Voigt and Reuss bounds:
    Vs_sand = 0.80416 Vp - 0.85588     Vs_shale = 0.76969 Vp - 0.86735   (km/s)
Two traps hold hydrocarbons in their sands (light oil above, gas below), placed by Gassmann's
(1951) fluid substitution with the pore fluid mixed by Wood's (Reuss) average. Mineral moduli
and densities are those of Mavko, Mukerji and Dvorkin, The Rock Physics Handbook: quartz
K = 36.6 GPa, rho = 2.65 g/cm3; clay K = 20.9 GPa, rho = 2.58 g/cm3.

Logs written: DEPT (m), DT and DTS (us/ft), RHOB (g/cm3), SW, VSH, PHIE (v/v) and GR (gAPI), with
1 % measurement noise on the elastic logs, a few null samples (-999.25) as real logs have them,
a washed-out interval without density and no shear log over the top 5 m.

The output depends only on the seed, so running this again rewrites the same file.
"""

import math
import os
import random

SEED = 20261215
TOP, BOTTOM, STEP = 1800.0, 2450.0, 0.1524
NULL = -999.25

K_QUARTZ, RHO_QUARTZ = 36.6, 2.65
K_CLAY, RHO_CLAY = 20.9, 2.58
K_BRINE, RHO_BRINE = 2.60, 1.05
FLUIDS = {"oil": (1.00, 0.75), "gas": (0.10, 0.25)}
# Traps: (top, bottom, fluid, irreducible water saturation of a clean sand)
TRAPS = [(1950.0, 2030.0, "oil", 0.22), (2190.0, 2265.0, "gas", 0.18), (2345.0, 2380.0, "oil", 0.25)]


def layers(rng):
    """Layer tops with their shale volume: sands and shales of 1.5 to 14 m."""
    depth, sand = TOP, False
    while depth < BOTTOM + 15:
        thickness = rng.uniform(1.5, 14.0)
        vsh = rng.uniform(0.03, 0.25) if sand else rng.uniform(0.65, 0.95)
        yield depth, depth + thickness, vsh
        depth += thickness
        sand = not sand if rng.random() < 0.85 else sand


def mineral_modulus(vsh):
    """Voigt-Reuss-Hill average of quartz and clay bulk moduli (GPa)."""
    voigt = (1 - vsh) * K_QUARTZ + vsh * K_CLAY
    reuss = 1 / ((1 - vsh) / K_QUARTZ + vsh / K_CLAY)
    return 0.5 * (voigt + reuss)


def brine_velocities(phi, vsh):
    """Han (1986) Vp and Greenberg-Castagna Vs for brine-saturated rock, km/s."""
    vp = 5.59 - 6.93 * phi - 2.18 * vsh
    vs_sand = 0.80416 * vp - 0.85588
    vs_shale = 0.76969 * vp - 0.86735
    voigt = (1 - vsh) * vs_sand + vsh * vs_shale
    reuss = 1 / ((1 - vsh) / vs_sand + vsh / vs_shale)
    return vp, 0.5 * (voigt + reuss)


def gassmann(vp, vs, phi, vsh, sw, fluid):
    """Replaces brine by a brine-hydrocarbon mix of water saturation sw (Gassmann, 1951)."""
    k_min = mineral_modulus(vsh)
    rho_min = (1 - vsh) * RHO_QUARTZ + vsh * RHO_CLAY
    rho_brine_rock = rho_min * (1 - phi) + RHO_BRINE * phi
    mu = rho_brine_rock * vs * vs
    k_sat = rho_brine_rock * vp * vp - 4.0 / 3.0 * mu
    a = phi * k_min / K_BRINE + 1 - phi
    k_dry = (k_sat * a - k_min) / (phi * k_min / K_BRINE + k_sat / k_min - 1 - phi)
    if fluid is None:
        k_fluid, rho_fluid = K_BRINE, RHO_BRINE
    else:
        k_h, rho_h = FLUIDS[fluid]
        k_fluid = 1 / (sw / K_BRINE + (1 - sw) / k_h)
        rho_fluid = sw * RHO_BRINE + (1 - sw) * rho_h
    k_new = k_dry + (1 - k_dry / k_min) ** 2 / (phi / k_fluid + (1 - phi) / k_min - k_dry / k_min**2)
    rho = rho_min * (1 - phi) + rho_fluid * phi
    return math.sqrt((k_new + 4.0 / 3.0 * mu) / rho), math.sqrt(mu / rho), rho


def main():
    rng = random.Random(SEED)
    layer_list = list(layers(rng))
    count = int(round((BOTTOM - TOP) / STEP)) + 1
    rows = []
    layer_index = 0
    wobble = 0.0
    for i in range(count):
        z = TOP + i * STEP
        while layer_list[layer_index][1] <= z:
            layer_index += 1
        vsh_layer = layer_list[layer_index][2]
        wobble = 0.9 * wobble + rng.gauss(0, 0.015)
        vsh = min(0.98, max(0.0, vsh_layer + wobble))
        phi_clean = 0.30 - 0.00010 * (z - TOP)
        phi = max(0.03, phi_clean * (1 - 0.7 * vsh) + rng.gauss(0, 0.004))
        sw, fluid = 1.0, None
        for trap_top, trap_bottom, trap_fluid, swirr in TRAPS:
            if trap_top <= z <= trap_bottom and vsh < 0.5:
                fluid = trap_fluid
                sw = min(1.0, swirr + 0.9 * vsh + 0.15 * (z - trap_top) / (trap_bottom - trap_top))
        vp, vs = brine_velocities(phi, vsh)
        vp, vs, rho = gassmann(vp, vs, phi, vsh, sw, fluid)
        vp *= 1 + rng.gauss(0, 0.01)
        vs *= 1 + rng.gauss(0, 0.01)
        rho *= 1 + rng.gauss(0, 0.005)
        sw_log = min(1.0, max(0.0, sw + rng.gauss(0, 0.015)))
        gr = 25 + 110 * vsh + rng.gauss(0, 3)
        dt = 304800.0 / (vp * 1000)
        dts = 304800.0 / (vs * 1000)
        if z < TOP + 5.0 or rng.random() < 0.004:
            dts = NULL  # shear not logged at the top, and a few dropouts
        if 2102.0 <= z <= 2104.5 or rng.random() < 0.004:
            rho = NULL  # washout
        if rng.random() < 0.003:
            sw_log = NULL
        rows.append((z, dt, dts, rho, sw_log, vsh, phi, gr))

    header = f"""~VERSION INFORMATION
 VERS.                 2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0
 WRAP.                  NO : ONE LINE PER DEPTH STEP
~WELL INFORMATION
#MNEM.UNIT      DATA                   DESCRIPTION
 STRT.M         {TOP:.4f}              : START DEPTH
 STOP.M         {rows[-1][0]:.4f}              : STOP DEPTH
 STEP.M         {STEP:.4f}                 : STEP
 NULL.          {NULL:.2f}                : NULL VALUE
 COMP.          VELKARO SYNTHETICS     : COMPANY
 WELL.          SAMPLE-1               : WELL
 FLD .          ROCK PHYSICS MODEL     : FIELD
 SRVC.          tools/make-sample-well.py : SERVICE COMPANY
 DATE.          2026-12-15             : LOG DATE
~CURVE INFORMATION
#MNEM.UNIT      API CODE               DESCRIPTION
 DEPT.M                                : Measured depth
 DT  .US/F                             : Compressional slowness
 DTS .US/F                             : Shear slowness
 RHOB.G/C3                             : Bulk density
 SW  .V/V                              : Water saturation
 VSH .V/V                              : Shale volume
 PHIE.V/V                              : Effective porosity
 GR  .GAPI                             : Gamma ray
~PARAMETER INFORMATION
 SEED.                  {SEED} : Random seed of the generator
 KQTZ.GPA               36.6 : Quartz bulk modulus
 KCLY.GPA               20.9 : Clay bulk modulus
 KBRN.GPA               2.60 : Brine bulk modulus
~A  DEPT        DT         DTS        RHOB       SW         VSH        PHIE       GR
"""
    lines = [header.rstrip("\n")]
    for row in rows:
        lines.append("".join(f"{v:11.4f}" for v in row))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "sample-well.las")
    with open(path, "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")
    print(f"wrote {os.path.normpath(path)}: {len(rows)} samples")


if __name__ == "__main__":
    main()
