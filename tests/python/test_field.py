"""velkaro.analyse_field gives the rows of velkaro-cli --csv for the same wells and settings, as a
data frame with the same columns in the same order and the same values; and the notebook's
faults found on real wells stay fixed."""
import csv
import inspect
import io
import math
import os
import pathlib
import re
import subprocess

import numpy
import pytest

import velkaro
from wells import CLI, ROOT, SAMPLE_WELL, cli_arguments, fixture_path, run_cli, shared_well

SLOWNESSES = {"vp_unit": "us/ft:m/s", "vs_unit": "us/ft:m/s"}
SAMPLE_CURVES = dict(vp="DT", vs="DTS", den="RHOB", target="SW")


def tops_file(folder):
    """Zones of the sample well (by its WELL item) and of 15/9-F-4 (by its own), and a zone only
    one well has, so that a pooled zone is made of one well and another of two."""
    path = os.path.join(folder, "tops.csv")
    with open(path, "w", encoding="utf-8") as tops:
        tops.write("well,zone,top,base\n"
                   "SAMPLE-1,Upper,1900,\n"
                   "SAMPLE-1,Lower,2150,2400\n"
                   "15/9-F-4,Upper,9100,\n"
                   "15/9-F-4,Lower,9500,10000\n"
                   "15/9-F-4,Deep only,10000,10500\n")
    return path


def cli_csv(paths, options, extra=()):
    """velkaro-cli --csv's header and rows for the same wells and settings."""
    args = cli_arguments(paths[0], **options)
    args.remove("--json")
    args[2:2] = [str(p) for p in paths[1:]]
    run = subprocess.run(args + ["--csv"] + list(extra), capture_output=True, text=True)
    rows = list(csv.reader(io.StringIO(run.stdout)))
    return rows[0], rows[1:]


def same(cell, value):
    """A CSV field and the frame's value: empty for none, numbers within the scan's tolerance."""
    if cell == "":
        return value is None or (isinstance(value, float) and math.isnan(value))
    if isinstance(value, (bool, numpy.bool_)):
        return cell == ("true" if value else "false")
    if isinstance(value, (int, float, numpy.integer, numpy.floating)) and \
            not isinstance(value, bool):
        return math.isclose(float(cell), float(value), rel_tol=1e-12, abs_tol=1e-12)
    return cell == value


def assert_frame_is_csv(frame, header, rows):
    assert list(frame.columns) == header
    assert len(frame) == len(rows)
    for i, row in enumerate(rows):
        for name, cell in zip(header, row):
            assert same(cell, frame[name].iloc[i]), (i, name, cell, frame[name].iloc[i])


def case_wells(case, folder):
    """(paths, settings, further options of the command line) of a case."""
    if case == "sample":
        return [SAMPLE_WELL], dict(SAMPLE_CURVES, also_targets=["VSH", "NONE"], resamples=50), {}
    if case == "export":
        return ([fixture_path("export_six_samples.dat")],
                dict(vp="Vp", vs="Vs", den="Rho", target="Sw", vp_unit="none", vs_unit="none",
                     resamples=0), {})
    if case == "upwards":
        return ([fixture_path("recorded_upwards.las")],
                dict(vp="GR", vs="GR", den="GR", target="GR", resamples=0), {})
    if case == "failing":
        return ([SAMPLE_WELL, os.path.join(folder, "missing.las"), fixture_path(
            "export_six_samples.dat")], dict(SAMPLE_CURVES, resamples=20), {})
    f4 = shared_well("15_9-F-4_INPUT.las")
    curves = dict(vp="DT", vs="DTS", den="RHOB", target="NPHI", resamples=30, **SLOWNESSES)
    if case == "real":
        return [f4], dict(curves, also_targets="GR"), {}
    if case == "zoned":
        return [SAMPLE_WELL, f4], dict(curves, target=["NPHI", "PHIE"], resamples=20), {
            "tops": tops_file(folder), "pool": True}
    if case == "normalised":
        return [SAMPLE_WELL, f4], dict(curves, target=["NPHI", "PHIE"], resamples=0), {
            "norm_from_wells": True}
    raise AssertionError(case)


def cli_extra(field):
    extra = []
    if "tops" in field:
        extra += ["--tops", field["tops"]]
    if field.get("pool"):
        extra.append("--pool")
    if field.get("norm_from_wells"):
        extra.append("--norm-from-wells")
    return extra


@pytest.mark.parametrize("case", ["sample", "export", "upwards", "failing", "real", "zoned",
                                  "normalised"])
def test_analyse_field_is_the_command_line_csv(tmp_path, case):
    pandas = pytest.importorskip("pandas")
    paths, settings, field = case_wells(case, str(tmp_path))
    header, rows = cli_csv(paths, settings, cli_extra(field))
    frame = velkaro.analyse_field(paths, **settings, **field)
    assert isinstance(frame, pandas.DataFrame)
    assert_frame_is_csv(frame, header, rows)
    if case == "zoned":
        # Rows of each zone of each well, a zone one well lacks, and the pooled zones.
        assert list(frame["zone"]) == ["Upper", "Lower", "Upper", "Lower", "Deep only",
                                       "Upper", "Lower", "Deep only"]
        assert list(frame["file"][-3:]) == ["(pooled)"] * 3
        assert frame["pool_wells"].iloc[-3:].tolist() == [2, 2, 1]


def test_analyse_field_without_pandas_gives_numpy_columns(tmp_path, monkeypatch):
    import builtins

    real_import = builtins.__import__

    def no_pandas(name, *args, **kwargs):
        if name == "pandas":
            raise ImportError("no pandas here")
        return real_import(name, *args, **kwargs)

    monkeypatch.setattr(builtins, "__import__", no_pandas)
    table = velkaro.analyse_field([SAMPLE_WELL], **SAMPLE_CURVES, resamples=0)
    assert isinstance(table, dict)
    assert table["samples"].dtype == numpy.int64 and table["samples"][0] > 1000
    assert table["peak_corr"].dtype == numpy.float64
    # A column no row fills is numbers, none of them there, as pandas reads an empty column.
    assert numpy.isnan(table["error"][0])


@pytest.mark.parametrize("one_path", [str, pathlib.Path, os.fsencode],
                         ids=["str", "pathlib.Path", "bytes"])
def test_one_path_is_one_well_not_a_list_of_its_letters(one_path):
    """A str was walked letter by letter, each letter a "file" ("/" a folder): one path given
    alone, in any of the forms open() takes, is the one well it names."""
    pytest.importorskip("pandas")
    settings = dict(SAMPLE_CURVES, resamples=0)
    frame = velkaro.analyse_field(one_path(SAMPLE_WELL), **settings)
    assert list(frame["file"]) == [SAMPLE_WELL]
    assert_frame_is_csv(frame, *cli_csv([SAMPLE_WELL], settings))


def test_analyse_field_refuses_by_keyword(tmp_path):
    tops = tops_file(str(tmp_path))
    with pytest.raises(velkaro.SettingsError, match=r"^zones=\['Middle'\]: the tops file .* "
                                                    r"lists no zone Middle \(its zones: Upper, "
                                                    r"Lower, Deep only\)$"):
        velkaro.analyse_field([SAMPLE_WELL], **SAMPLE_CURVES, tops=tops, zones="Middle")
    with pytest.raises(velkaro.SettingsError, match="^pool=True: zones come from formation tops"):
        velkaro.analyse_field([SAMPLE_WELL], **SAMPLE_CURVES, pool=True)
    with pytest.raises(velkaro.SettingsError, match=r"^also_targets=\{'GR': 1\}: .*not a dict$"):
        velkaro.analyse_field([SAMPLE_WELL], **SAMPLE_CURVES, also_targets={"GR": 1})


FEET_WELL = fixture_path("depth_in_feet.las")
FEET_CURVES = dict(vp="VP", vs="VS", den="RHOB", target="SW", resamples=0)


def written(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)
    return path


def zones_of(table):
    return list(zip(table["zone"], table["samples"], table["top"], table["bottom"]))


def test_tops_unit_gives_the_zones_of_the_same_tops_in_feet(tmp_path):
    pytest.importorskip("pandas")
    # FEET-1 runs from 2000 to 2011.5 ft every 0.5 ft. Worked out by hand: 609.6 m = 2000 ft,
    # 610.6668 m = 2003.5 ft, 612.1908 m = 2008.5 ft (x 0.3048); a sample at a top is in both
    # zones it parts, and the deepest zone runs to the end of the data.
    in_feet = [("Upper", 8, 2000, 2003.5), ("Sand", 11, 2003.5, 2008.5),
               ("Deep", 7, 2008.5, 2011.5)]
    feet = written(str(tmp_path), "feet.csv",
                   "well,zone,top\nFEET-1,Upper,2000\nFEET-1,Sand,2003.5\nFEET-1,Deep,2008.5\n")
    metres = written(str(tmp_path), "metres.csv", "well,zone,top\nFEET-1,Upper,609.6\n"
                                                  "FEET-1,Sand,610.6668\nFEET-1,Deep,612.1908\n")
    assert zones_of(velkaro.analyse_field([FEET_WELL], **FEET_CURVES, tops=feet)) == in_feet
    for unit in ("M", "metres"):
        table = velkaro.analyse_field([FEET_WELL], **FEET_CURVES, tops=metres, tops_unit=unit)
        assert zones_of(table) == in_feet, unit


def test_tops_unit_is_refused_by_keyword(tmp_path):
    feet = written(str(tmp_path), "feet.csv", "well,zone,top,unit\nFEET-1,Upper,2000,FT\n")
    with pytest.raises(velkaro.SettingsError,
                       match=r"^tops_unit='yd': expected 'M' \(metres\) or 'FT' \(feet\)$"):
        velkaro.analyse_field([FEET_WELL], **FEET_CURVES, tops=feet, tops_unit="yd")
    with pytest.raises(velkaro.FileFormatError,
                       match=r"line 2: the row gives its depths in FT, but tops_unit='M' gives "
                             r"every top in M: correct the row's unit, or leave out "
                             r"tops_unit='M' to take the file's own\.$"):
        velkaro.analyse_field([FEET_WELL], **FEET_CURVES, tops=feet, tops_unit="M")
    with pytest.raises(velkaro.SettingsError,
                       match="^tops_unit='M': zones come from formation tops; give tops= as well"):
        velkaro.analyse_field([FEET_WELL], **FEET_CURVES, tops_unit="M")


def test_format_is_taken_in_any_case():
    expected, _ = run_cli(cli_arguments(SAMPLE_WELL, **SAMPLE_CURVES, resamples=0, format="las"))
    for name in ("LAS", "las", "Las"):
        assert velkaro.analyse(SAMPLE_WELL, **SAMPLE_CURVES, resamples=0,
                               format=name).to_dict() == expected
    assert velkaro.read_log(fixture_path("export_six_samples.dat"), format="EXPORT").format == \
        "export"


def test_one_text_is_one_further_target():
    result = velkaro.analyse(SAMPLE_WELL, **SAMPLE_CURVES, also_targets="GR", resamples=0)
    assert [t.target for t in result.also_targets] == ["GR"]
    assert result.also_targets[0].error is None


def test_arrays_keep_their_names_when_two_parts_share_one():
    log = velkaro.read_log(SAMPLE_WELL)
    gr = log.curve("GR")
    result = velkaro.analyse_arrays(log.curve("DEPT"), log.curve("DT"), log.curve("DTS"),
                                    log.curve("RHOB"), log.curve("SW"), color=gr,
                                    also_targets={"GR": gr}, names={"color": "GR"},
                                    units={"vp": "US/F", "vs": "US/F"}, resamples=0)
    assert (result.target, result.target_curve) == ("TARGET", "TARGET")
    assert [(t.target, t.target_curve) for t in result.also_targets] == [("GR", "GR")]


def test_write_las_writes_what_the_command_line_writes(tmp_path):
    options = dict(SAMPLE_CURVES, top=1900.0, bottom=2100.0, resamples=0)
    by_cli = tmp_path / "cli.las"
    args = cli_arguments(SAMPLE_WELL, **options, chi=-30) + ["--las", str(by_cli)]
    assert subprocess.run(args, capture_output=True).returncode == 0
    result = velkaro.analyse(SAMPLE_WELL, **options)
    by_python = tmp_path / "python.las"
    velkaro.write_las(by_python, result, chi=-30)
    assert by_python.read_bytes() == by_cli.read_bytes()
    # Never over the well analysed.
    with pytest.raises(OSError):
        result.write_las(SAMPLE_WELL)
    with pytest.raises(TypeError):
        velkaro.write_las(tmp_path / "log.las", velkaro.read_log(SAMPLE_WELL))


def test_the_version_is_the_programs():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as cmake:
        version = re.search(r"project\(Velkaro VERSION ([0-9.]+)", cmake.read()).group(1)
    assert velkaro.__version__ == version


@pytest.mark.parametrize("name", [n for n in velkaro.__all__ if callable(getattr(velkaro, n))
                                  and inspect.isfunction(getattr(velkaro, n))])
def test_every_public_function_tells_its_signature(name):
    function = getattr(velkaro, name)
    assert function.__doc__ and len(function.__doc__) > 40
    signature = inspect.signature(function)
    assert signature.return_annotation is not inspect.Signature.empty
    assert all(p.annotation is not inspect.Parameter.empty
               for p in signature.parameters.values()), name


# (name, keywords, what the analysis with them shows beside the one without): each keyword
# reaches the scan through the binding, one at a time.
SETTING_CASES = [
    ("seed", dict(seed=7),
     lambda w, wo: w["peak_corr_interval"] != wo["peak_corr_interval"]
     and w["peak_chi"] == wo["peak_chi"]),
    ("resamples", dict(resamples=60), lambda w, wo: w["bootstrap"]["resamples"] == 60),
    ("ranges off", dict(range_check=False),
     lambda w, wo: w["range_check"] is False and wo["range_check"] is True),
    ("k", dict(k=0.3), lambda w, wo: w["k"] == 0.3 and w["constants"]["k_from"] == "given"),
    ("norms", dict(norms=(3000, 1500, 2.3)),
     lambda w, wo: (w["avg_vp"], w["avg_vs"], w["avg_den"]) == (3000, 1500, 2.3)
     and w["constants"]["from"] == "given"),
    ("chi", dict(chi=-17), lambda w, wo: w["chi"] == -17 and wo["chi"] == wo["peak_chi"]),
    ("units", dict(vp_unit="us/ft:ft/s", vs_unit="us/ft:ft/s"),
     lambda w, wo: math.isclose(w["avg_vp"], wo["avg_vp"] / 0.3048, rel_tol=1e-9)
     and w["vp_unit"]["conversion"] == "us/ft → ft/s"),
]


@pytest.mark.parametrize("name,keywords,changed", SETTING_CASES,
                         ids=[c[0] for c in SETTING_CASES])
def test_each_keyword_reaches_the_scan(name, keywords, changed):
    usual = dict(SAMPLE_CURVES, resamples=200)
    without = velkaro.analyse(SAMPLE_WELL, **usual).to_dict()
    with_setting = velkaro.analyse(SAMPLE_WELL, **dict(usual, **keywords)).to_dict()
    assert changed(with_setting, without)
    # The field's rows take the same keywords to the same figures.
    row = velkaro.analyse_field([SAMPLE_WELL], **dict(usual, **keywords)).iloc[0]
    assert math.isclose(row["avg_vp"], with_setting["avg_vp"], rel_tol=1e-12)
    assert row["k"] == with_setting["k"] and row["peak_chi"] == with_setting["peak_chi"]
    low = with_setting["peak_corr_interval"]
    assert (math.isnan(row["peak_corr_low"]) if low is None else
            math.isclose(row["peak_corr_low"], low[0], rel_tol=1e-12))
