"""Vs estimated from Vp (vs_from=): the estimate's figures worked by hand, where each result says
its Vs came from, the estimate in the LAS file written, and the relation refused in the command
line's words."""
import pytest

import velkaro

# Well A of the command line's tests: Vp 3000, 3300, 2800, 3100 m/s (mean 3050), density,
# a saturation, and a measured VS (2000, 1800, 1500, 1700; mean 1750) that the well without a
# shear log lacks.
WELL_A = [(1000.0, 3000, 2000, 2.0, 0.9), (1000.5, 3300, 1800, 2.2, 0.5),
          (1001.0, 2800, 1500, 2.4, 0.3), (1001.5, 3100, 1700, 2.1, 0.7)]
VP = [row[1] for row in WELL_A]


def write_well(folder, name, shear):
    """Well A as a LAS 2.0 file, with its VS curve or without it."""
    curves = " DEPT.M :\n VP.M/S :\n" + (" VS.M/S :\n" if shear else "") + \
        " RHOB.G/C3 :\n SW  .V/V :\n"
    rows = "".join(" ".join(str(v) for i, v in enumerate(row) if shear or i != 2) + "\n"
                   for row in WELL_A)
    path = folder / name
    path.write_text("~V\n VERS. 2.0 :\n WRAP. NO :\n~W\n NULL. -999.25 :\n~C\n" + curves +
                    "~A\n" + rows, encoding="ascii")
    return str(path)


FIGURES = dict(den="RHOB", target="SW", k=0.25, resamples=0)


def test_a_well_without_a_shear_log_takes_the_mudrock_line_and_writes_it(tmp_path):
    path = write_well(tmp_path, "no_shear.las", shear=False)
    result = velkaro.analyse(path, vp="VP", vs_from="mudrock", **FIGURES)
    # Vs = 0.8621 Vp - 1.1724 (km/s) by hand: 3.0 -> 1.4139, 3.3 -> 1.67253, 2.8 -> 1.24148,
    # 3.1 -> 1.50011; their mean 1.457005 km/s.
    assert result.avg_vs == pytest.approx(1457.005, abs=1e-9)
    assert (result.vs_source, result.vs_estimated) == ("estimated: mudrock", True)
    assert result.vs_estimate_check is None
    assert result.vs_unit["unit"] == "M/S"

    written = tmp_path / "no_shear.eei.las"
    result.write_las(written)
    log = velkaro.read_log(written)
    estimate = log.names.index("VS_MUDROCK")
    assert log.units[estimate] == "M/S"
    assert "mudrock" in log.descriptions[estimate]
    assert log.data[:, estimate].tolist() == pytest.approx([1413.9, 1672.53, 1241.48, 1500.11],
                                                           abs=1e-3)


def test_a_field_says_which_well_took_the_estimate(tmp_path):
    pytest.importorskip("pandas")
    paths = [write_well(tmp_path, "a.las", shear=True),
             write_well(tmp_path, "c.las", shear=False)]
    frame = velkaro.analyse_field(paths, vp="VP", vs="VS", vs_from="gc-shale", **FIGURES)
    assert frame["vs_source"].tolist() == ["measured: VS", "estimated: gc-shale"]
    # Vs = 0.76969 Vp - 0.86735 (km/s) is linear, so its mean is that of the mean Vp 3.05 km/s:
    # 2.3475545 - 0.86735 = 1.4802045 km/s; the measured well keeps its own mean, 1750.
    assert frame["avg_vs"].tolist() == pytest.approx([1750.0, 1480.2045], abs=1e-9)

    # The well with VS checks the estimate against it. Linear in Vp with a positive slope, the
    # estimate has Vp's r with VS: Vp and VS less their means (-50, 250, -250, 50) and (250, 50,
    # -250, -50) give 60000 / sqrt(130000 x 130000) = 6/13; the mean difference is
    # 1480.2045 - 1750.
    measured = velkaro.analyse(paths[0], vp="VP", vs="VS", vs_from="gc-shale", **FIGURES)
    assert (measured.vs_source, measured.vs_estimated) == ("measured: VS", False)
    check = measured.vs_estimate_check
    assert (check["relation"], check["against"], check["samples"]) == ("gc-shale", "VS", 4)
    assert check["r"] == pytest.approx(6 / 13, abs=1e-12)
    assert check["mean_difference"] == pytest.approx(-269.7955, abs=1e-9)


def gc_mix(vp_km_s, shale):
    """Greenberg & Castagna's sand-shale mix, written here from the paper's rule: the mean of the
    arithmetic and harmonic averages of the sandstone and shale lines, weighted by the shale
    volume (km/s)."""
    sand_vs = 0.80416 * vp_km_s - 0.85588
    shale_vs = 0.76969 * vp_km_s - 0.86735
    arithmetic = (1 - shale) * sand_vs + shale * shale_vs
    harmonic = 1 / ((1 - shale) / sand_vs + shale / shale_vs)
    return (arithmetic + harmonic) / 2


def test_arrays_take_the_mix_shale_volume_from_the_array_named(tmp_path):
    depth = [row[0] for row in WELL_A]
    shale = [0.5, 0.0, 1.0, 0.25]
    result = velkaro.analyse_arrays(
        depth, VP, den=[row[3] for row in WELL_A], target=[row[4] for row in WELL_A],
        curves={"VSH": shale}, units={"vp": "M/S", "den": "G/C3", "VSH": "V/V"},
        vs_from="gc-mix:VSH", k=0.25, resamples=0)
    assert (result.vs_source, result.vs_estimated) == ("estimated: gc-mix:VSH", True)
    written = tmp_path / "arrays.las"
    result.write_las(written)
    log = velkaro.read_log(written)
    vs = log.curve("VS_GC")
    # The first sample, Vp 3 km/s and half shale, by hand: sandstone 2.41248 - 0.85588 = 1.5566,
    # shale 2.30907 - 0.86735 = 1.44172; arithmetic 1.49916, harmonic 2 x 1.5566 x 1.44172 /
    # 2.99832 = 1.4969592; their mean 1.4980596 km/s.
    assert vs[0] == pytest.approx(1498.0596, abs=1e-3)
    # The others, pure sandstone, pure shale and a quarter shale, by the rule written above.
    assert vs.tolist() == pytest.approx(
        [1000 * gc_mix(vp / 1000, x) for vp, x in zip(VP, shale)], abs=1e-3)
    assert result.avg_vs == pytest.approx(sum(vs) / 4, abs=1e-3)


def test_arrays_refuse_a_mix_by_a_shale_volume_that_is_no_fraction():
    """Arrays are held to the rule a file is: a shale volume in percent without its unit (every
    value above 1) would be clamped to pure shale, the answer gc-shale's under the mix's name."""
    depth = [row[0] for row in WELL_A]
    with pytest.raises(velkaro.AnalysisError) as refused:
        velkaro.analyse_arrays(
            depth, VP, den=[row[3] for row in WELL_A], target=[row[4] for row in WELL_A],
            curves={"VSH": [50.0, 10.0, 100.0, 25.0]}, units={"vp": "M/S", "den": "G/C3"},
            vs_from="gc-mix:VSH", k=0.25, resamples=0)
    assert str(refused.value) == (
        "The shale volume of the Vs estimate, VSH, is above 1 in 4 of 4 samples: the mix weighs "
        "by a fraction of shale, 0 to 1. Choose a shale volume in V/V, or give the curve its "
        "unit (%) in the header.")


def test_vs_may_be_left_out_only_where_it_is_estimated(tmp_path):
    path = write_well(tmp_path, "a.las", shear=True)
    with pytest.raises(TypeError, match="'vs' \\(or vs_from="):
        velkaro.analyse(path, vp="VP", **FIGURES)
    with pytest.raises(TypeError, match="missing required argument: 'den'"):
        velkaro.analyse(path, "VP", vs_from="mudrock", target="SW")
    with pytest.raises(TypeError, match="missing required argument: 'target'"):
        velkaro.analyse_arrays([1.0, 2.0], [3000.0, 3100.0], den=[2.0, 2.1], vs_from="mudrock")
    with pytest.raises(TypeError, match="'vs' \\(or vs_from="):
        velkaro.analyse_field([path], "VP", den="RHOB", target="SW")


CHOICES = "mudrock, gc-sandstone, gc-limestone, gc-dolomite, gc-shale or gc-mix:CURVE"


@pytest.mark.parametrize("given", ["castagna", "gc-mix", "mudrock:VSH", "", 3])
def test_an_unknown_relation_is_refused_in_the_command_lines_words(tmp_path, given):
    path = write_well(tmp_path, "c.las", shear=False)
    with pytest.raises(ValueError) as refused:
        velkaro.analyse(path, vp="VP", vs_from=given, **FIGURES)
    # velkaro-cli --vs-from castagna: "--vs-from castagna: expected " and the same list.
    assert str(refused.value) == f"vs_from={given!r}: expected {CHOICES}"
    assert isinstance(refused.value, velkaro.SettingsError)


def test_warnings_of_an_estimate_reach_python_as_the_command_line_gives_them(tmp_path):
    """A mix weighed by the target itself is partly circular, and a field's warnings column
    carries each row's warnings, a pooled zone's of wells that mix measured and estimated Vs
    among them."""
    from wells import SAMPLE_WELL
    result = velkaro.analyse(SAMPLE_WELL, vp="DT", vs_from="gc-mix:VSH", den="RHOB",
                             target="VSH", resamples=0)
    circular = ("Vs is estimated by a mix weighed by VSH, which is also a target: EEI then "
                "carries the target itself, and its correlation with VSH is partly circular. "
                "Use a measured Vs or another relation to judge it.")
    assert circular in result.warnings

    pytest.importorskip("pandas")
    paths = [write_well(tmp_path, "a.las", shear=True),
             write_well(tmp_path, "c.las", shear=False)]
    tops = tmp_path / "tops.csv"
    tops.write_text("well,zone,top\na,All,1000\nc,All,1000\n", encoding="ascii")
    frame = velkaro.analyse_field(paths, vp="VP", vs="VS", vs_from="gc-shale", tops=tops,
                                  pool=True, **FIGURES)
    pooled = frame[frame["file"] == "(pooled)"]
    assert len(pooled) == 1
    assert ("The wells pooled mix measured and estimated Vs (measured in " + paths[0] +
            "; estimated in " + paths[1] + ")") in pooled["warnings"].iloc[0]
