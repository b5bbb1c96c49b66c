"""The curve names and header units analyse_arrays gives its arrays: `names` by part, `units` by
part or by curve name, a frame's own units (df.attrs["units"]) by its columns' names. A key that
would be passed over is refused: the velocities would be left in us/ft, read as m/s, and the
answer would be another well's."""
import numpy
import pytest

import velkaro
from wells import SAMPLE_WELL, shared_well

F4 = "15_9-F-4_INPUT.las"
F4_CURVES = dict(vp="DT", vs="DTS", den="RHOB", target="NPHI")


def frame_of(path):
    pytest.importorskip("pandas")
    return velkaro.read_log(path).to_pandas()


# (top, bottom, the strongest chi and its r that velkaro-cli gives for the file, or None): the
# whole well, and a window of it in feet, the file's depth unit.
F4_WINDOWS = [(None, None, -42, -0.819), (10200.0, 10400.0, None, None),
              (9065.0, 11392.0, None, None)]


@pytest.mark.parametrize("top,bottom,peak_chi,peak_corr", F4_WINDOWS,
                         ids=["whole well", "10200-10400 ft", "9065-11392 ft"])
def test_a_frames_columns_with_its_own_units_are_the_analysis_of_the_file(top, bottom, peak_chi,
                                                                        peak_corr):
    """Volve 15/9-F-4 through read_log, to_pandas and analyse_arrays with the frame's units: the
    slownesses in US/F are converted as the file's header has them converted. The units were
    passed over, and the whole well gave chi -1, r +0.464, K 3.6 instead of the file's chi -42,
    r -0.819, K 0.284 (tools/eei-reference.py --auto-units --ranges --velocity-ratio)."""
    path = shared_well(F4)
    frame = frame_of(path)
    window = dict(top=top, bottom=bottom, resamples=0)
    from_file = velkaro.analyse(path, **F4_CURVES, **window)
    result = velkaro.analyse_arrays(frame.index, frame["DT"], frame["DTS"], frame["RHOB"],
                                    frame["NPHI"], units=frame.attrs["units"], **window)
    if peak_chi is not None:
        assert from_file.peak_chi == peak_chi and round(from_file.peak_corr, 3) == peak_corr
    expected = from_file.to_dict()
    got = result.to_dict()
    assert got.pop("file") == "(arrays)"
    expected.pop("file")
    # The columns go by their own names: the result's are the file's.
    assert got == expected
    assert (result.target, result.vs_source) == ("NPHI", "measured: DTS")


SAMPLE_PARTS = dict(depth="DEPT", vp="DT", vs="DTS", den="RHOB", target="SW")
SAMPLE_UNITS = dict(DEPT="M", DT="US/F", DTS="US/F", RHOB="G/C3", SW="V/V")
SAMPLE_LOGS = dict(vp="DT", vs="DTS", den="RHOB", target="SW")


def sample_call(named, keywords):
    """The arguments of analyse_arrays for the sample well's logs: named pandas Series (a frame's
    columns) or bare numpy arrays, with the keywords of a case. In them, units="frame" is the
    frame's own units; also_targets="VSH" adds that curve as a further target, a Series in a
    list (it goes by its own name) or a bare array under its name in a dict; bare="vp" gives
    that log (bare="also_targets": the further targets) as a bare array among Series."""
    keywords = dict(keywords)
    log = velkaro.read_log(SAMPLE_WELL)
    if named:
        frame = frame_of(SAMPLE_WELL)
        arrays = {part: frame[name] for part, name in SAMPLE_LOGS.items()}
        arrays["depth"] = frame.index
    else:
        arrays = {part: log.curve(name) for part, name in SAMPLE_PARTS.items()}
    if keywords.get("units") == "frame":
        keywords["units"] = frame_of(SAMPLE_WELL).attrs["units"]
    further = keywords.get("also_targets")
    if further:
        keywords["also_targets"] = ([frame_of(SAMPLE_WELL)[further]] if named else
                                    {further: log.curve(further)})
    bare = keywords.pop("bare", None)
    if bare == "also_targets":
        keywords[bare] = [numpy.asarray(array) for array in keywords[bare]]
    elif bare:
        arrays[bare] = numpy.asarray(arrays[bare])
    return dict(arrays, **keywords, resamples=0)


# (case, Series or numpy arrays, keywords besides the arrays): each way of giving the units
# gives the file's analysis.
ACCEPTED_UNITS = [
    ("by part", False,
     dict(units=dict(depth="M", vp="US/F", vs="US/F", den="G/C3", target="V/V"))),
    ("by the names given", False, dict(names=SAMPLE_PARTS, units=SAMPLE_UNITS)),
    ("by the Series' own names", True, dict(units=SAMPLE_UNITS)),
    ("a frame's units, its other curves aside", True, dict(units="frame")),
    ("by part and a further target's name", False,
     dict(units=dict(vp="US/F", vs="US/F", den="G/C3", target="V/V", VSH="V/V"),
          also_targets="VSH")),
    ("a frame's units and a further target by its own name", True,
     dict(units="frame", also_targets="VSH")),
]


@pytest.mark.parametrize("named,keywords", [c[1:] for c in ACCEPTED_UNITS],
                         ids=[c[0] for c in ACCEPTED_UNITS])
def test_units_by_part_or_by_curve_name_give_the_analysis_of_the_file(named, keywords):
    further = keywords.get("also_targets")
    from_file = velkaro.analyse(SAMPLE_WELL, **SAMPLE_LOGS, resamples=0,
                                also_targets=[further] if further else ())
    result = velkaro.analyse_arrays(**sample_call(named, keywords))
    numpy.testing.assert_array_equal(result.corr, from_file.corr)
    assert (result.avg_vp, result.avg_vs, result.k) == (from_file.avg_vp, from_file.avg_vs,
                                                        from_file.k)
    assert result.vp_unit == from_file.vp_unit
    assert len(result.also_targets) == len(from_file.also_targets)
    for got, expected in zip(result.also_targets, from_file.also_targets):
        assert got.target == further
        numpy.testing.assert_array_equal(got.corr, expected.corr)


# (case, Series or numpy arrays, keywords, words the refusal must hold): what is wrong, the
# key, and what to do.
REFUSED = [
    ("names by curve name", False, dict(names={"DT": "DT"}),
     ["names: 'DT' is not a part", "the parts: depth, vp, vs, den, target, color",
      "names={'vp': 'DT'}"]),
    ("names by a part in capitals", False, dict(names={"vp": "DT", "VS": "DTS"}),
     ["names: 'VS' is not a part"]),
    ("units by a name no array goes by", False, dict(units={"vp": "US/F", "DTX": "US/F"}),
     ["units: 'DTX' names no part and no array given", "the parts: depth, vp, vs, den, target",
      "the arrays' names: DEPT, VP, VS, DEN, TARGET)",
      "key each unit by part or by the array's curve name"]),
    ("a frame's units for bare arrays", False, dict(units=dict(DEPTH="M", DT="US/F", GR="API")),
     ["units: 'DEPTH', 'DT', 'GR' name no part and no array given",
      "give its columns as they are (pandas Series, named), or name the arrays with names="]),
    # The bare depth goes by DEPT, a name of the sample well's frame: the frame's other curves
    # are left aside, and the bare logs have no unit there.
    ("the sample frame's units for bare arrays", False, dict(units="frame"),
     ["units is a frame's", "has no unit for the vp array VP"]),
    ("a frame's units and a bare vp", True, dict(units="frame", bare="vp"),
     ["units is a frame's", "has no unit for the vp array VP", "names=", "add the unit of VP"]),
    ("a frame's units and a bare further target", True,
     dict(units="frame", also_targets="VSH", bare="also_targets"),
     ["has no unit for the array TARGET_1", "add the unit of TARGET_1"]),
    ("one array's unit by part and by name", False,
     dict(names={"vp": "DT"}, units={"vp": "US/F", "DT": "US/F"}),
     ["units: the vp array DT is given a unit twice, by its part ('US/F') and by its name "
      "('US/F'); give it once"]),
]


@pytest.mark.parametrize("named,keywords,words", [c[1:] for c in REFUSED],
                         ids=[c[0] for c in REFUSED])
def test_a_key_that_would_be_passed_over_is_refused(named, keywords, words):
    with pytest.raises(velkaro.SettingsError) as raised:
        velkaro.analyse_arrays(**sample_call(named, keywords))
    assert isinstance(raised.value, ValueError)
    message = str(raised.value)
    for word in words:
        assert word in message, (word, message)
