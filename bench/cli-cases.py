#!/usr/bin/env python3
"""Whether two builds of velkaro-cli behave the same for the user over a table of command lines.

Usage: bench/cli-cases.py --before OLD_CLI [--after build/src/cli/velkaro-cli]
                          [--list] [--only NAME ...]

Each case (a name, the wells and the options) runs once with each build, each run in a fresh
temporary folder that takes every file the run writes. The two runs must agree on the exit
status, on stderr, on stdout and on the written files: the same file names, and each file the
same. The temporary folder's path is written as <out> before comparing, so that messages naming
an output compare. Numbers may differ between builds by the scan's stated tolerance
(kCorrelationTolerance in src/eei/ChiScan.h, as a relative or an absolute distance, as
bench/same-results.py takes it): --json output is compared as JSON, every number within it and
everything else equal (and its layout the same); CSV, LAS and text are compared token by token,
tokens that read as numbers within it and all other text equal. Pictures must be byte for byte
the same (a PDF's creation time aside), and a picture that is not is reported as "picture
differs".

Prints a line per case, agree or differ, and for a difference what differs; exits 1 if any case
differs, else 0. --list prints the names of the cases, --only NAME runs that case alone.
"""
import argparse
import hashlib
import json
import os
import re
import runpy
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
from collections import namedtuple

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SHARED = os.path.join(ROOT, "..", "shared", "data")
FIXTURES = os.path.join(ROOT, "tests", "data")

# The JSON comparison and the tolerance are those of the bench that compares the wells' results:
# the same idea of "the same result", read from the same header.
_SAME_RESULTS = runpy.run_path(os.path.join(HERE, "same-results.py"))
json_differences = _SAME_RESULTS["differences"]
stated_tolerance = _SAME_RESULTS["stated_tolerance"]

OUT = "{out}"          # in a case's options and wells: the run's own output folder
OUT_TOKEN = b"<out>"   # what that folder's path is written as before comparing
PICTURES = (".png", ".svg", ".pdf", ".bmp", ".jpg", ".jpeg")
TIMEOUT = 300
# Qt seeds its hashes at random in each process, and the PDF writer lists the fonts it embeds in
# hash order, so two runs of one build could write different PDFs; a fixed seed makes them
# repeatable. Nothing else a run writes was seen to depend on it.
ENVIRONMENT = dict(os.environ, QT_HASH_SEED="0")

# The wells by short names; anything else in a case's wells is a path as it is. Paths are given
# from the repository's root, where the runs start, so that the reports name them as a user would.
WELLS = {
    # Synthetic well SAMPLE-1, 1800 to 2450 m: DT, DTS (us/ft), RHOB, SW, VSH, PHIE, GR.
    "sample": os.path.join(ROOT, "data", "sample-well.las"),
    # Volve 15/9-F-4, 657 to 11567.5 ft, about 21,800 samples: DT, DTS, GR, NPHI, RHOB, RD, RS, RT.
    "f4": os.path.join(SHARED, "15_9-F-4_INPUT.las"),
    # Eastrock Lauren, 197.5 to 951.9 m, about 4,950 samples: DT, DTS, NPHI_SAN, GR, RHOB...
    "p135": os.path.join(SHARED, "P-135_out.LAS"),
    # The three small LAS examples: a handful of samples each, DT in us/m and no shear log.
    "wrapped": os.path.join(SHARED, "sample_wrapped.las"),
    "tab": os.path.join(SHARED, "sample_2.0_tab_dlm.las"),
    "index-null": os.path.join(SHARED, "index_null.las"),
    # Small fixtures: OpendTect exports and LAS files with something odd about them.
    "six": os.path.join(FIXTURES, "export_six_samples.dat"),
    "feet-export": os.path.join(FIXTURES, "export_feet_long_name_uneven.dat"),
    "md-export": os.path.join(FIXTURES, "export_md_vp_vs_rho.dat"),
    "utf16-export": os.path.join(FIXTURES, "export_utf16_little_endian.dat"),
    "null-colour": os.path.join(FIXTURES, "null_colour_sample.las"),
    "upwards": os.path.join(FIXTURES, "recorded_upwards.las"),
    "wrapped-depth": os.path.join(FIXTURES, "wrapped_depth_own_line.las"),
    "utf16": os.path.join(FIXTURES, "utf16_big_endian_with_byte_order_mark.las"),
    "impossible": os.path.join(FIXTURES, "impossible_elastic_samples.las"),
    "spike": os.path.join(FIXTURES, "porosity_spike.las"),
    "latin1": os.path.join(FIXTURES, "latin1_curve_descriptions.las"),
    # A well that is not there, and files that are no well log (written by the case).
    "missing": OUT + "/no-such-well.las",
    "junk": OUT + "/junk.las",
    "empty": OUT + "/empty.las",
}

# Files a case writes into its output folder before the run.
JUNK = ("junk.las", "A drilling report, not a log.\nDepth; remarks\n1800; lost circulation\n")
EMPTY = ("empty.las", "")
# Formation tops of three wells: SAMPLE-1 and 15/9-F-4 by their WELL items, the Lauren well by
# its file name (a well the tops name either way is found). The Volve well's zones start where its
# sonic does (9023 ft), and only it has the Deep zone.
TOPS = ("tops.csv", """well,zone,top,base
SAMPLE-1,Upper,1800,
SAMPLE-1,"Sand A",2000,
SAMPLE-1,Lower,2200,2449
P-135_out,Upper,200,
P-135_out,"Sand A",500,
P-135_out,Lower,700,
15/9-F-4,Upper,9000,
15/9-F-4,"Sand A",9800,
15/9-F-4,Lower,10500,
15/9-F-4,Deep,11000,
""")
# A zone below the bottom of SAMPLE-1's data, whose row must fail on its own.
TOPS_BELOW = ("tops.csv", TOPS[1] + "SAMPLE-1,Basement,3000,3100\n")
# Tops without a top column: refused before any well is read.
TOPS_NO_TOP = ("tops.csv", "well,zone,depth\nSAMPLE-1,Upper,1800\n")

# The curves of each well, and the slowness conversion said outright.
SAMPLE = "--vp DT --vs DTS --den RHOB --target SW"
F4 = "--vp DT --vs DTS --den RHOB --target NPHI"
P135 = "--vp DT --vs DTS --den RHOB --target NPHI_SAN"
# The wells of a field name their targets differently: the first one each well has is used.
FIELD = "--vp DTC,DT --vs DTSM,DTS --den RHOZ,RHOB --target SW,NPHI_SAN,NPHI"
# The small LAS examples have no shear log: DT stands for both, which makes K 1.
SMALL = "--vp DT --vs DT --den RHOB --target NPHI"
SLOWNESS = "--vp-unit us/ft:m/s --vs-unit us/ft:m/s"
QUICK = "--resamples 0"  # no bootstrap intervals: most cases test something else
EXPORT = "--vp Vp --vs Vs --den Rho"

Case = namedtuple("Case", "name wells args files")


def case(name, wells, args, *files):
    """A case: its name, the wells by short name or path (separated by blanks), the options as
    typed in a shell, and the files to write into the output folder first."""
    return Case(name, wells.split(), shlex.split(args), files)


CASES = [
    case("help", "", "--help"),

    # One well, each form of the report.
    case("sample-text", "sample", SAMPLE),
    case("sample-json", "sample", SAMPLE + " --json"),
    case("sample-csv", "sample", SAMPLE + " --csv"),
    case("sample-csv-no-header", "sample", SAMPLE + " --csv --no-header"),
    case("sample-colour", "sample", SAMPLE + " --color VSH --resamples 50"),
    case("sample-colour-json", "sample", SAMPLE + " --color GR --json " + QUICK),
    case("sample-also-targets", "sample",
         SAMPLE + " --also-target VSH --also-target PHIE --json --resamples 50"),
    # A further target the well lacks fails its own row; the well's others are reported.
    case("sample-also-target-lacking-csv", "sample",
         SAMPLE + " --also-target PHIE --also-target NPHI --csv " + QUICK),
    case("sample-also-target-lacking-text", "sample",
         SAMPLE + " --also-target NPHI --also-target GR " + QUICK),
    case("sample-window", "sample", SAMPLE + " --top 1900.5 --bottom 2300.25 --resamples 50"),
    case("sample-window-json", "sample",
         SAMPLE + " --top 2000 --bottom 2200 --json --resamples 200 --seed 11"),
    case("sample-window-top-only", "sample", SAMPLE + " --top 2300 --csv " + QUICK),
    case("sample-window-outside-data", "sample", SAMPLE + " --top 3000 --bottom 3100 " + QUICK),

    # Units of the velocities, and the physical ranges.
    case("sample-unit-auto", "sample", SAMPLE + " --vp-unit auto --vs-unit auto --json " + QUICK),
    case("sample-unit-none", "sample", SAMPLE + " --vp-unit none --vs-unit none --json " + QUICK),
    case("sample-unit-none-text", "sample", SAMPLE + " --vp-unit none --vs-unit none " + QUICK),
    case("sample-unit-slowness", "sample", SAMPLE + " " + SLOWNESS + " --csv " + QUICK),
    case("sample-no-range-check", "sample", SAMPLE + " --no-range-check --json --resamples 50"),

    # The bootstrap intervals, the EEI angle and the constants.
    case("sample-resamples-0", "sample", SAMPLE + " --resamples 0"),
    case("sample-resamples-50-json", "sample", SAMPLE + " --resamples 50 --json"),
    case("sample-seed", "sample", SAMPLE + " --resamples 200 --seed 7 --json"),
    case("sample-chi", "sample", SAMPLE + " --chi 20 --json " + QUICK),
    case("sample-chi-negative-text", "sample", SAMPLE + " --chi -45 " + QUICK),
    case("sample-k", "sample", SAMPLE + " --k 0.25 --json " + QUICK),
    case("sample-norm", "sample", SAMPLE + " --norm 3000,1600,2.3 --json " + QUICK),
    case("sample-norm-k-chi-csv", "sample",
         SAMPLE + " --norm 3000,1600,2.3 --k 0.3 --chi 0 --csv " + QUICK),

    # Choosing curves: alternatives in order, any case, column numbers, and one the well lacks.
    case("sample-curve-alternatives", "sample",
         "--vp DTC,DT --vs DTSM,DTS --den RHOZ,RHOB --target sw --json " + QUICK),
    case("sample-curve-columns", "sample", "--vp 1 --vs 2 --den 3 --target 6 " + QUICK),
    case("sample-missing-curve", "sample", "--vp DTC --vs DTS --den RHOB --target SW " + QUICK),

    # Files of one well.
    case("sample-las", "sample", SAMPLE + " --chi 20 --las {out}/sample.eei.las " + QUICK),
    case("sample-las-strongest-angle", "sample",
         SAMPLE + " --color VSH --las {out}/eei.las --json " + QUICK),
    case("sample-corr-csv", "sample",
         SAMPLE + " --also-target VSH --corr-csv {out}/corr.csv " + QUICK),
    case("sample-image-png", "sample", SAMPLE + " --image {out}/eei.png --resamples 50"),
    case("sample-image-svg", "sample", SAMPLE + " --color VSH --image {out}/eei.svg " + QUICK),
    case("sample-image-pdf", "sample", SAMPLE + " --chi -30 --image {out}/eei.pdf " + QUICK),
    case("sample-image-unknown-format", "sample", SAMPLE + " --image {out}/eei.xyz " + QUICK),
    case("sample-las-dir", "sample", SAMPLE + " --las-dir {out}/las --csv " + QUICK),
    case("sample-image-dir", "sample", SAMPLE + " --image-dir {out}/pictures " + QUICK),
    case("sample-summary-png", "sample",
         SAMPLE + " --also-target VSH --summary-image {out}/summary.png --resamples 50"),
    case("sample-every-file", "sample",
         SAMPLE + " --also-target PHIE --las-dir {out}/las --image-dir {out}/pictures"
         " --corr-csv {out}/corr.csv --summary-image {out}/summary.svg --json --resamples 50"),

    # The real wells: two with the default 1000 resamples, the rest without intervals.
    case("p135-text", "p135", P135),
    case("p135-json-window", "p135",
         P135 + " " + SLOWNESS + " --top 259.2 --bottom 918.8 --also-target GR --json"
         " --resamples 100"),
    case("f4-json", "f4", F4 + " --also-target GR --json"),
    case("f4-csv-no-range-check", "f4", F4 + " --no-range-check --csv " + QUICK),
    case("f4-unit-none", "f4", F4 + " --vp-unit none --vs-unit none --csv " + QUICK),
    case("f4-window-feet", "f4", F4 + " --top 8500 --bottom 9500 --chi 45 " + QUICK),
    case("f4-las-image", "f4",
         F4 + " --color GR --las {out}/f4.las --image {out}/f4.png " + QUICK),
    case("wrapped", "wrapped", SMALL),
    case("wrapped-other-curves", "wrapped",
         "--vp RHGF --vs RHGA --den RHOB --target PHIE --vp-unit none --vs-unit none"
         " --no-range-check --json " + QUICK),
    case("tab-delimited-json", "tab", SMALL + " --json"),
    case("tab-delimited-no-checks", "tab",
         SMALL + " --vp-unit none --vs-unit none --no-range-check " + QUICK),
    case("index-null-csv", "index-null", SMALL + " --csv"),
    case("index-null-no-checks", "index-null",
         SMALL + " --vp-unit none --vs-unit none --no-range-check --json " + QUICK),

    # Several wells at once, reported in the order given.
    case("field-csv", "sample p135 f4", FIELD + " --csv " + QUICK),
    case("field-json", "sample p135 f4", FIELD + " --also-target GR --json --resamples 20"),
    case("field-text", "p135 sample f4", FIELD + " --resamples 20"),
    case("field-norm-from-wells-text", "sample p135 f4", FIELD + " --norm-from-wells " + QUICK),
    case("field-norm-from-wells-csv", "sample p135 f4",
         FIELD + " --norm-from-wells --also-target GR --csv " + QUICK),
    case("field-norm-from-wells-failing", "sample missing p135 junk",
         FIELD + " --norm-from-wells --json " + QUICK, JUNK),
    case("field-failing-wells-csv", "sample missing junk wrapped p135 empty",
         FIELD + " --csv " + QUICK, JUNK, EMPTY),
    case("field-failing-wells-text", "sample missing junk p135",
         FIELD + " " + QUICK, JUNK),
    case("field-failing-wells-json", "junk sample missing", FIELD + " --json " + QUICK, JUNK),
    # The small examples lack DTS: their rows fail, the sample well's does not.
    case("field-missing-curve", "sample tab index-null",
         "--vp DT --vs DTS --den RHOB --target SW,NPHI " + QUICK),
    case("field-k-norm", "sample p135", FIELD + " --k 0.28 --norm 3500,1900,2.4 --csv " + QUICK),
    case("field-files", "sample p135",
         FIELD + " --also-target GR --las-dir {out}/las --image-dir {out}/pictures"
         " --corr-csv {out}/corr.csv --summary-image {out}/field.png --csv " + QUICK),
    # With several wells, each named output gets its well's file name before the extension.
    case("field-named-files", "sample p135",
         FIELD + " --las {out}/eei.las --image {out}/eei.svg --csv " + QUICK),
    case("field-summary-svg-failing", "sample p135 missing",
         FIELD + " --also-target GR --also-target VSH --summary-image {out}/field.svg"
         " --resamples 20"),

    # Zone by zone, from formation tops.
    case("tops-text", "sample p135 f4", FIELD + " --tops {out}/tops.csv " + QUICK, TOPS),
    case("tops-json", "sample p135 f4", FIELD + " --tops {out}/tops.csv --json --resamples 20",
         TOPS),
    case("tops-csv", "sample p135 f4", FIELD + " --tops {out}/tops.csv --csv " + QUICK, TOPS),
    case("tops-zone", "sample p135 f4",
         FIELD + " --tops {out}/tops.csv --zone 'Sand A' --csv", TOPS),
    case("tops-zones-two", "sample p135 f4",
         FIELD + " --tops {out}/tops.csv --zone Lower --zone 'sand a' --json " + QUICK, TOPS),
    case("tops-pool", "sample p135 f4",
         FIELD + " --tops {out}/tops.csv --pool --csv " + QUICK, TOPS),
    case("tops-pool-text", "sample p135 f4",
         FIELD + " --tops {out}/tops.csv --pool --resamples 20", TOPS),
    # VSH is in the sample well alone: the other wells' rows for it fail, the pool keeps it.
    case("tops-pool-also-target", "sample p135 f4",
         FIELD + " --tops {out}/tops.csv --pool --also-target GR --also-target VSH --csv "
         + QUICK, TOPS),
    case("tops-pool-norm-from-wells", "sample p135 f4",
         FIELD + " --tops {out}/tops.csv --pool --norm-from-wells --json " + QUICK, TOPS),
    case("tops-pool-summary", "sample p135 f4",
         FIELD + " --tops {out}/tops.csv --zone 'Sand A' --pool --csv"
         " --summary-image {out}/sand-a.png " + QUICK, TOPS),
    # Only the Volve well has the Deep zone: the other wells' rows for it fail.
    case("tops-zone-lacking", "sample p135 f4",
         FIELD + " --tops {out}/tops.csv --zone Deep --pool --csv " + QUICK, TOPS),
    case("tops-well-not-named", "sample six p135",
         FIELD + " --tops {out}/tops.csv --csv " + QUICK, TOPS),
    case("tops-zone-below-data", "sample",
         SAMPLE + " --tops {out}/tops.csv " + QUICK, TOPS_BELOW),
    case("tops-files", "sample p135",
         FIELD + " --tops {out}/tops.csv --zone 'Sand A' --las-dir {out}/las"
         " --image-dir {out}/pictures " + QUICK, TOPS),
    # A zone's files go into folders only: a single named file is refused.
    case("tops-named-file", "sample", SAMPLE + " --tops {out}/tops.csv --las {out}/eei.las", TOPS),
    case("tops-corr-csv", "sample", SAMPLE + " --tops {out}/tops.csv --corr-csv {out}/c.csv",
         TOPS),
    case("tops-without-top-column", "sample", SAMPLE + " --tops {out}/tops.csv", TOPS_NO_TOP),
    case("tops-file-missing", "sample", SAMPLE + " --tops {out}/no-tops.csv"),

    # OpendTect exports and the odd LAS fixtures.
    case("export-six-json", "six",
         EXPORT + " --target Sw --vp-unit none --vs-unit none --resamples 100 --seed 3 --json"),
    case("export-six-las", "six", EXPORT + " --target Sw --chi 0 --las {out}/six.las"),
    case("export-feet-text", "feet-export", EXPORT + " --target 4 --chi 0"),
    case("export-constant-eei", "md-export", EXPORT + " --target Rho --csv"),
    case("export-utf16", "utf16-export", "--vp Vp --vs Vp --den Rho --target Rho --json"),
    case("export-read-as-las", "six", EXPORT + " --target Sw --format las"),
    case("las-read-as-export", "sample", SAMPLE + " --format export"),
    case("null-colour-window-las", "null-colour",
         "--vp VP --vs VS --den RHOB --target SW --color GR --top 1000.5 --bottom 1002.5"
         " --chi 0 --las {out}/null-colour.las"),
    case("recorded-upwards", "upwards",
         "--vp GR --vs GR --den GR --target GR --format las --resamples 0 --las {out}/up.las"),
    case("wrapped-depth-las", "wrapped-depth",
         "--vp DT --vs DTS --den RHOB --target RHOB --chi -45 --las {out}/wrapped.las"),
    case("utf16-column-out-of-range", "utf16", "--vp 1 --vs 1 --den 2 --target 3"),
    case("impossible-samples-json", "impossible",
         "--vp VP --vs VS --den RHOB --target PHIE --json"),
    case("porosity-spike", "spike", "--vp VP --vs VS --den RHOB --target PHI"),
    case("porosity-spike-kept", "spike",
         "--vp VP --vs VS --den RHOB --target PHI --no-range-check --csv"),
    case("latin1-las", "latin1",
         "--vp VP --vs VS --den RHOB --target PHIE --las {out}/latin1.las --json"),

    # Usage errors: refused before any well is read.
    case("no-well", "", SAMPLE),
    case("no-target", "sample", "--vp DT --vs DTS --den RHOB"),
    case("unknown-option", "sample", SAMPLE + " --colour VSH"),
    case("json-and-csv", "sample", SAMPLE + " --json --csv"),
    case("no-header-without-csv", "sample", SAMPLE + " --json --no-header"),
    case("chi-not-whole", "sample", SAMPLE + " --chi 18.7"),
    case("chi-beyond-90", "sample", SAMPLE + " --chi 91"),
    case("norm-two-numbers", "sample", SAMPLE + " --norm 3000,1600"),
    case("norm-not-numbers", "sample", SAMPLE + " --norm fast,slow,heavy"),
    case("k-negative", "sample", SAMPLE + " --k -0.2"),
    case("k-not-number", "sample", SAMPLE + " --k quarter"),
    case("seed-negative", "sample", SAMPLE + " --seed -3"),
    case("seed-not-whole", "sample", SAMPLE + " --seed 1.5"),
    case("resamples-negative", "sample", SAMPLE + " --resamples -1"),
    case("zone-without-tops", "sample", SAMPLE + " --zone 'Sand A'"),
    case("pool-without-tops", "sample", SAMPLE + " --pool"),
    case("format-las-and-export", "sample", SAMPLE + " --format las --format export"),
    case("format-unknown", "sample", SAMPLE + " --format dlis"),
    case("las-and-las-dir", "sample", SAMPLE + " --las {out}/a.las --las-dir {out}/las"),
    case("summary-unknown-format", "sample", SAMPLE + " --summary-image {out}/summary.xyz"),
]


Run = namedtuple("Run", "status stdout stderr files seconds")


def well_path(well):
    """A well as the command line gives it: from the repository's root when it is inside it or
    beside it, so that the reports name it as a user typing there would."""
    path = WELLS.get(well, well)
    return path if path.startswith(OUT) else os.path.relpath(path, ROOT)


def run(cli, c):
    """One run of a case in a fresh output folder: its exit status, its stdout and stderr with
    the folder's path as <out>, and every file left in the folder (by path within it)."""
    out = tempfile.mkdtemp(prefix="cli-case-")
    try:
        for name, text in c.files:
            with open(os.path.join(out, name), "w", encoding="utf-8") as f:
                f.write(text)
        argv = [cli] + [well_path(w).replace(OUT, out) for w in c.wells] + \
               [a.replace(OUT, out) for a in c.args]
        started = time.monotonic()
        try:
            done = subprocess.run(argv, cwd=ROOT, env=ENVIRONMENT, capture_output=True,
                                  timeout=TIMEOUT)
            status, stdout, stderr = done.returncode, done.stdout, done.stderr
        except subprocess.TimeoutExpired as expired:
            status, stdout, stderr = f"timed out after {TIMEOUT} s", expired.stdout or b"", \
                expired.stderr or b""
        seconds = time.monotonic() - started
        files = {}
        for folder, _, names in os.walk(out):
            for name in names:
                path = os.path.join(folder, name)
                with open(path, "rb") as f:
                    files[os.path.relpath(path, out)] = f.read()
        hide = out.encode()
        return Run(status, stdout.replace(hide, OUT_TOKEN), stderr.replace(hide, OUT_TOKEN),
                   {name: data if name.lower().endswith(PICTURES) else
                    data.replace(hide, OUT_TOKEN) for name, data in files.items()}, seconds)
    finally:
        shutil.rmtree(out, ignore_errors=True)


NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")


def same_number(before, after, tolerance):
    """Whether two tokens are numbers within the tolerance, relative or absolute."""
    if not (NUMBER.fullmatch(before) and NUMBER.fullmatch(after)):
        return False
    b, a = float(before), float(after)
    return abs(b - a) <= max(tolerance, tolerance * max(abs(b), abs(a)))


def text_differences(before, after, tolerance, limit=5):
    """Where two texts differ, token by token: a token that reads as a number may move within
    the tolerance, and the blanks beside it with it (a LAS column is padded to a number's
    width); any other text must be the same."""
    before_lines = before.decode("utf-8", "replace").split("\n")
    after_lines = after.decode("utf-8", "replace").split("\n")
    found = []
    if len(before_lines) != len(after_lines):
        found.append(f"{len(before_lines)} lines became {len(after_lines)}")
    for n, (bl, al) in enumerate(zip(before_lines, after_lines), 1):
        if bl == al:
            continue
        bt, at = re.split(r"(\s+|[,;])", bl), re.split(r"(\s+|[,;])", al)
        same = len(bt) == len(at)
        for i in range(len(bt) if same else 0):
            if bt[i] == at[i]:
                continue
            if i % 2 == 0:
                same = same_number(bt[i], at[i], tolerance)
            else:
                moved = (i > 0 and bt[i - 1] != at[i - 1]) or \
                        (i + 1 < len(bt) and bt[i + 1] != at[i + 1])
                same = bt[i].isspace() and at[i].isspace() and moved
            if not same:
                break
        if not same:
            found.append(f"line {n}: {bl.strip()[:160]!r} became {al.strip()[:160]!r}")
        if len(found) > limit:
            found[-1] = "and more"
            break
    return found


def json_text_differences(before, after, tolerance):
    """Where two JSON texts differ: structurally, every number within the tolerance; and if
    they agree so, in their layout and the order of their keys, numbers aside."""
    try:
        b = json.loads(before.decode("utf-8"))
        a = json.loads(after.decode("utf-8"))
    except ValueError:
        # Not JSON on both sides (a usage error, say): compared as text.
        return text_differences(before, after, tolerance)
    found = json_differences(b, a, tolerance)
    if not found and NUMBER.sub("#", before.decode("utf-8")) != \
            NUMBER.sub("#", after.decode("utf-8")):
        found = ["the JSON is laid out differently (numbers aside)"]
    return found[:5] + (["and more"] if len(found) > 5 else [])


def picture_digest(name, data):
    """The md5 of a picture. A PDF carries the time it was written, which no two runs share;
    that alone is left out."""
    if name.lower().endswith(".pdf"):
        data = re.sub(rb"/CreationDate \(D:[^)]*\)", b"", data)
    return hashlib.md5(data).hexdigest()


def differences(c, before, after, tolerance):
    """What differs between the two runs of a case, as lines to print."""
    found = []
    if before.status != after.status:
        found.append(f"exit status {before.status} became {after.status}")
    if before.stderr != after.stderr:
        found += [f"stderr: {d}" for d in text_differences(before.stderr, after.stderr, tolerance)]
    if before.stdout != after.stdout:
        compare = json_text_differences if "--json" in c.args else text_differences
        found += [f"stdout: {d}" for d in compare(before.stdout, after.stdout, tolerance)]
    for name in sorted(set(before.files) - set(after.files)):
        found.append(f"file {name} not written")
    for name in sorted(set(after.files) - set(before.files)):
        found.append(f"file {name} written besides")
    for name in sorted(set(before.files) & set(after.files)):
        b, a = before.files[name], after.files[name]
        if hashlib.md5(b).digest() == hashlib.md5(a).digest():
            continue
        if name.lower().endswith(PICTURES):
            if picture_digest(name, b) != picture_digest(name, a):
                found.append(f"picture differs: {name}")
        else:
            found += [f"{name}: {d}" for d in text_differences(b, a, tolerance)]
    return found


def main():
    parser = argparse.ArgumentParser(
        description="Run a table of velkaro-cli command lines with two builds and compare.")
    parser.add_argument("--before", help="the velkaro-cli to compare against")
    parser.add_argument("--after", default=os.path.join(ROOT, "build", "src", "cli", "velkaro-cli"))
    parser.add_argument("--list", action="store_true", help="print the names of the cases")
    parser.add_argument("--only", action="append", metavar="NAME", help="run this case alone")
    args = parser.parse_args()
    names = [c.name for c in CASES]
    assert len(set(names)) == len(names), "two cases share a name"
    if args.list:
        print("\n".join(names))
        return 0
    if not args.before:
        parser.error("--before is required")
    cases = CASES
    if args.only:
        unknown = [n for n in args.only if n not in names]
        if unknown:
            parser.error(f"no case named {', '.join(unknown)} (--list names them)")
        cases = [c for c in CASES if c.name in args.only]
    before_cli, after_cli = os.path.abspath(args.before), os.path.abspath(args.after)
    tolerance = stated_tolerance()
    width = max(len(c.name) for c in cases)
    differing = 0
    started = time.monotonic()
    for c in cases:
        before, after = run(before_cli, c), run(after_cli, c)
        found = differences(c, before, after, tolerance)
        differing += bool(found)
        print(f"{c.name:<{width}}  {'differ' if found else 'agree '}  (exit {after.status}, "
              f"{len(after.files)} files, {before.seconds + after.seconds:.2f} s)", flush=True)
        for line in found:
            print(f"    {line}", flush=True)
    print(f"{len(cases)} cases, {differing} differ; numbers within {tolerance:g}; "
          f"{time.monotonic() - started:.1f} s")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
