"""velkaro.read_log against a plain reading of the same files written here, line by line, as
the LAS 2.0 text and the OpendTect export describe them."""
import concurrent.futures
import math
import re
import threading

import numpy
import pytest

import velkaro
from wells import SAMPLE_WELL, fixture_path, well_path


def item(line):
    """A LAS header item "MNEM.UNIT  VALUE : DESCRIPTION": the unit runs from the first dot to
    the first blank, the value up to the first colon after it."""
    mnemonic, rest = line.split(".", 1)
    unit = "" if rest[:1].isspace() else rest.split(None, 1)[0].split(":", 1)[0]
    rest = rest[len(unit):]
    value, _, description = rest.partition(":")
    return mnemonic.strip(), unit, value.strip(), description.strip()


def text_of(path):
    with open(path, "rb") as file:
        raw = file.read()
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return raw.decode("latin-1")


def plain_las(path):
    """Names, units, descriptions, well items, null and rows of a LAS file. A wrapped file's
    values are one stream, cut into records of as many values as there are curves; a log
    recorded upwards is turned round; the null marker stands for an absent value of any curve
    but the depth, which is always a depth."""
    section, wrap, null = None, False, -999.25
    curves, well, values = [], {}, []
    for line in text_of(path).splitlines():
        stripped = line.strip()
        if not stripped or stripped.startswith("#"):
            continue
        if stripped.startswith("~"):
            section = stripped[1:2].upper()
            continue
        if section == "A":
            values.append(stripped.split())
            continue
        if section not in ("V", "W", "C"):
            continue
        mnemonic, unit, value, description = item(line)
        if section == "V" and mnemonic.upper() == "WRAP":
            wrap = value.upper() == "YES"
        elif section == "W":
            well[mnemonic] = value
            if mnemonic.upper() == "NULL":
                null = float(value)
        elif section == "C":
            curves.append((mnemonic, unit, description))
    count = len(curves)
    if wrap:
        stream = [v for line in values for v in line]
        values = [stream[i:i + count] for i in range(0, len(stream), count)]
    assert all(len(record) == count for record in values), "a plain record per depth"
    rows = [[float(v) for v in record] for record in values]
    rows = [[r[0]] + [math.nan if v == null else v for v in r[1:]] for r in rows]
    upwards = len(rows) > 1 and rows[-1][0] < rows[0][0]
    if upwards:
        rows.reverse()
    # STRT and STOP are the two ends of the declared depth range (of the records, where the
    # header declares none), the first in the order the records run.
    first, last = (rows[-1][0], rows[0][0]) if upwards else (rows[0][0], rows[-1][0])
    low, high = sorted([float(well.get("STRT", first)), float(well.get("STOP", last))])
    well["STRT"], well["STOP"] = (high, low) if upwards else (low, high)
    names, units, descriptions = (list(column) for column in zip(*curves))
    return {"names": names, "units": units, "descriptions": descriptions, "well": well,
            "null": null, "format": "las", "data": numpy.array(rows, dtype=float)}


def plain_export(path):
    """An OpendTect log export: tab-separated column names on the first line, a unit in
    parentheses at the end of a name, tab-separated values below, 1e30 for an absent value."""
    lines = [line for line in text_of(path).splitlines() if line.strip()]
    names = lines[0].split("\t")
    units = [(re.search(r"\(([^()]*)\)\s*$", n) or [None, ""])[1] for n in names]
    rows = [[float(v) for v in line.split("\t")] for line in lines[1:]]
    rows = [[r[0]] + [math.nan if v == 1e30 else v for v in r[1:]] for r in rows]
    if len(rows) > 1 and rows[-1][0] < rows[0][0]:
        rows.reverse()
    return {"names": names, "units": units, "descriptions": [""] * len(names), "well": {},
            "null": 1e30, "format": "export", "data": numpy.array(rows, dtype=float)}


WRAPPED_UPWARDS_WITH_NULLS = """~VERSION INFORMATION
 VERS.   2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0
 WRAP.   YES : Multiple lines per depth step
~WELL INFORMATION
 STRT.M   2001.0 : START DEPTH
 STOP.M   2000.0 : STOP DEPTH
 STEP.M   -0.5 : STEP
 NULL.   -999.25 : NULL VALUE
 WELL.   WRAPPED-UP : WELL
~CURVE INFORMATION
 DEPT.M     : Depth
 DT  .US/F  : Sonic
 DTS .US/F  : Shear sonic
 RHOB.G/C3  : Density
 GR  .GAPI  : Gamma ray
~A
2001.0
  100.0  -999.25
  2.30  75.5
2000.5
  101.0  181.0  2.31
  -999.2500
2000.0
  102.0  182.0
  -999.250  80.25
"""

# Two curves of one mnemonic, as a service company writes a log run twice; both are kept, in
# their own columns and under their own (equal) names.
DUPLICATE_MNEMONICS = """~V
 VERS. 2.0 :
 WRAP. NO :
~W
 STRT.FT 5000 :
 STOP.FT 5001 :
 STEP.FT 0.5 :
 NULL. -999.25 :
~C
 DEPT.FT : depth
 GR  .GAPI : first run
 RHOB.G/C3 : density
 GR  .GAPI : second run
~A
5000.0  40.0  2.30  41.5
5000.5  50.0  2.31  -999.25
5001.0  -999.25  2.32  62.5
"""

# Only the null marker itself is absent, in any of its written forms; neighbouring values,
# the customary -999.25 of other files and the marker's own magnitude stay values. A depth
# equal to the marker is still a depth.
NULL_MARKER_ONLY = """~V
 VERS. 2.0 :
 WRAP. NO :
~W
 STRT.M 999.0 :
 STOP.M 1000.0 :
 STEP.M 0.25 :
 NULL. 999.25 :
~C
 DEPT.M :
 A   .  :
 B   .  :
~A
999.00   999.25     -999.25
999.25   999.2500   999.0
999.50   999.250    0
999.75   -999.25    999.26
1000.00  9.9925e2   -0.0
"""

UPWARDS_EXPORT = "MD (m)\tVp (m/s)\tVs\tRho\n" \
                 "1502.0\t3100\t1550\t2.31\n" \
                 "1501.5\t1e30\t1800\t2.20\n" \
                 "\n" \
                 "1501.0\t2900\t1e+30\t2.35\n" \
                 "1500.5\t3200\t1700\t1E30\n"

WRITTEN = {"wrapped_upwards_with_nulls.las": WRAPPED_UPWARDS_WITH_NULLS,
           "duplicate_mnemonics.las": DUPLICATE_MNEMONICS,
           "null_marker_only.las": NULL_MARKER_ONLY,
           "upwards_export.dat": UPWARDS_EXPORT}


@pytest.fixture
def well_file(request, tmp_path):
    """The file a case names: written here, a fixture of tests/data, the sample well or a
    shared real well."""
    where, name = request.param
    if where != "written":
        return well_path(where, name)
    path = tmp_path / name
    path.write_text(WRITTEN[name])
    return str(path)


FILES = [("written", name) for name in WRITTEN] + [
    ("tests", "wrapped_depth_own_line.las"), ("tests", "recorded_upwards.las"),
    ("tests", "null_colour_sample.las"), ("tests", "latin1_curve_descriptions.las"),
    ("tests", "export_six_samples.dat"), ("tests", "export_feet_long_name_uneven.dat"),
    ("sample", "sample-well.las"), ("shared", "P-135_out.LAS"), ("shared", "15_9-F-4_INPUT.las"),
    ("shared", "sample_wrapped.las"), ("shared", "sample_2.0_tab_dlm.las"),
    ("shared", "index_null.las")]


def as_numbers(well):
    """The ~Well items, the depth range, step and null compared as the numbers they are."""
    numeric = {"STRT", "STOP", "STEP", "NULL"}
    return {k: float(v) if k.upper() in numeric else v for k, v in well.items()}


@pytest.mark.parametrize("well_file", FILES, indirect=True, ids=[name for _, name in FILES])
def test_read_log_gives_what_a_plain_reading_of_the_file_gives(well_file):
    expected = (plain_export if well_file.endswith(".dat") else plain_las)(well_file)
    log = velkaro.read_log(well_file)
    assert log.format == expected["format"]
    assert log.names == expected["names"]
    assert log.units == expected["units"]
    assert log.descriptions == expected["descriptions"]
    assert as_numbers(log.well) == as_numbers(expected["well"])
    assert log.null == expected["null"]
    assert log.data.dtype == numpy.float64 and log.data.flags.f_contiguous
    # Exactly the values of the file, NaN exactly where it says a value is absent.
    numpy.testing.assert_array_equal(log.data, expected["data"])
    assert numpy.all(numpy.diff(log.data[:, 0]) > 0), "depth increases down the hole"


def test_two_curves_of_one_name_are_kept_apart(tmp_path):
    path = tmp_path / "duplicate_mnemonics.las"
    path.write_text(DUPLICATE_MNEMONICS)
    log = velkaro.read_log(path)
    assert log.names == ["DEPT", "GR", "RHOB", "GR"]
    assert log.descriptions[1::2] == ["first run", "second run"]
    numpy.testing.assert_array_equal(log.data[:, 1], [40.0, 50.0, math.nan])
    numpy.testing.assert_array_equal(log.data[:, 3], [41.5, math.nan, 62.5])
    # By name, the first of them; by column, either.
    numpy.testing.assert_array_equal(log.curve("gr"), log.data[:, 1])
    numpy.testing.assert_array_equal(log.curve(3), log.data[:, 3])


def test_to_pandas_is_indexed_by_depth_with_every_other_column_and_absent_values():
    pandas = pytest.importorskip("pandas")
    path = fixture_path("null_colour_sample.las")
    plain = plain_las(path)
    frame = velkaro.read_log(path).to_pandas()
    assert isinstance(frame, pandas.DataFrame)
    assert frame.index.name == plain["names"][0]
    numpy.testing.assert_array_equal(frame.index.to_numpy(), plain["data"][:, 0])
    assert list(frame.columns) == plain["names"][1:]
    numpy.testing.assert_array_equal(frame.to_numpy(), plain["data"][:, 1:])
    assert frame["GR"].isna().sum() == 1
    assert frame.attrs["units"] == dict(zip(plain["names"], plain["units"]))


# A depth written twice, in feet and in inches, as the Volve wells write it, and a curve of one
# name from two runs: the frame tells them apart as lasio does, the Log keeps the names.
DEPTH_TWICE = """~Version
 VERS. 2.0 :
 WRAP. NO :
~Well
 NULL. -999.25 :
~Curve
 DEPTH.F :
 DEPTH..1IN :
 GR   .API : first run
 GR   .GAPI : second run
~A
 1000.0 12000 40.0 41.5
 1000.5 12006 -999.25 42.5
"""


def test_to_pandas_tells_names_written_twice_apart_and_keeps_their_units(tmp_path):
    pandas = pytest.importorskip("pandas")
    path = tmp_path / "depth_twice.las"
    path.write_text(DEPTH_TWICE)
    log = velkaro.read_log(path)
    frame = log.to_pandas()
    assert log.names == ["DEPTH", "DEPTH", "GR", "GR"]
    assert frame.index.name == "DEPTH"
    assert list(frame.index) == [1000.0, 1000.5]
    assert list(frame.columns) == ["DEPTH:1", "GR", "GR:1"]
    assert list(frame["DEPTH:1"]) == [12000.0, 12006.0]
    assert frame.loc[1000.5, "GR:1"] == 42.5
    assert math.isnan(frame.loc[1000.5, "GR"])
    assert frame.attrs["units"] == {"DEPTH": "F", "DEPTH:1": ".1IN", "GR": "API", "GR:1": "GAPI"}


@pytest.mark.parametrize("column", [numpy.int64(2), numpy.int8(2), numpy.uint16(2), 2])
def test_a_curve_is_found_by_a_column_number_of_any_integer_type(tmp_path, column):
    path = tmp_path / "depth_twice.las"
    path.write_text(DEPTH_TWICE)
    log = velkaro.read_log(path)
    numpy.testing.assert_array_equal(log.curve(column), [40.0, math.nan])


def test_wells_read_in_threads_at_once_are_read_as_one_at_a_time():
    paths = [SAMPLE_WELL, fixture_path("null_colour_sample.las"),
             fixture_path("export_six_samples.dat")]
    alone = [velkaro.read_log(p) for p in paths]
    start = threading.Barrier(len(paths))

    def read(path):
        start.wait()
        return velkaro.read_log(path)

    for _ in range(3):
        with concurrent.futures.ThreadPoolExecutor(len(paths)) as pool:
            together = list(pool.map(read, paths))
        for one, other in zip(alone, together):
            assert other.names == one.names
            numpy.testing.assert_array_equal(other.data, one.data)
