"""How a curve is chosen: a text is always a curve's name, whatever it holds ("4" is the curve
called 4, never column 4), and a column number is an int, Python's or numpy's."""
import numpy
import pytest

import velkaro
from wells import SAMPLE_WELL

SAMPLE_CURVES = dict(vp="DT", vs="DTS", den="RHOB", target="SW")
SAMPLE_NAMES = "DEPT, DT, DTS, RHOB, SW, VSH, PHIE, GR"


def field_error(**curves):
    frame = velkaro.analyse_field([SAMPLE_WELL], **dict(SAMPLE_CURVES, **curves), resamples=0)
    return frame["error"][0]


# Texts of digits, each naming a column of the sample well were it taken as a number.
@pytest.mark.parametrize("call,error_type,words", [
    (lambda: velkaro.read_log(SAMPLE_WELL).curve("2"), velkaro.Error,
     f'The file has no curve named "2" (its curves: {SAMPLE_NAMES}).'),
    (lambda: velkaro.analyse(SAMPLE_WELL, **dict(SAMPLE_CURVES, vp="1")), velkaro.AnalysisError,
     f'The file has no curve named "1" for the Vp log (its curves: {SAMPLE_NAMES}).'),
    (lambda: velkaro.analyse(SAMPLE_WELL, **dict(SAMPLE_CURVES, target=["SWT", "4"])),
     velkaro.AnalysisError,
     f'The file has no curve named "SWT" or "4" for the target log (its curves: '
     f'{SAMPLE_NAMES}).'),
    (lambda: velkaro.analyse(SAMPLE_WELL, **SAMPLE_CURVES, also_targets="5", resamples=0)
     .also_targets[0].error, None,
     f'The file has no curve named "5" for the further target log (its curves: '
     f'{SAMPLE_NAMES}).'),
    (lambda: field_error(den="3"), None,
     f'The file has no curve named "3" for the density log (its curves: {SAMPLE_NAMES}).'),
], ids=["Log.curve", "analyse", "analyse list", "also_targets", "analyse_field"])
def test_a_text_of_digits_is_a_name(call, error_type, words):
    if error_type is None:
        assert call() == words
    else:
        with pytest.raises(error_type) as raised:
            call()
        assert str(raised.value) == words


@pytest.mark.parametrize("column", [2, numpy.int64(2), numpy.int32(2), numpy.uint8(2)],
                         ids=["int", "int64", "int32", "uint8"])
def test_a_column_number_is_an_int_of_python_or_numpy(column):
    log = velkaro.read_log(SAMPLE_WELL)
    numpy.testing.assert_array_equal(log.curve(column), log.data[:, 2])
    by_names = velkaro.analyse(SAMPLE_WELL, **SAMPLE_CURVES, also_targets="GR", resamples=0)
    by_columns = velkaro.analyse(SAMPLE_WELL, vp=1, vs=column, den=3, target=4,
                                 also_targets=[7], resamples=0)
    assert by_columns.corr.tolist() == by_names.corr.tolist()
    assert by_columns.also_targets[0].corr.tolist() == by_names.also_targets[0].corr.tolist()


@pytest.mark.parametrize("curve", [True, 2.0, None], ids=["bool", "float", "None"])
def test_log_curve_takes_only_a_name_or_a_column_number(curve):
    with pytest.raises(velkaro.SettingsError) as raised:
        velkaro.read_log(SAMPLE_WELL).curve(curve)
    assert str(raised.value) == f"name={curve!r}: expected a curve's name or a column number"


def test_curves_called_by_digits_are_found_by_those_names(tmp_path):
    """Arrays named by digits that, read as column numbers, would each point at another log:
    the analysis of the arrays and of the LAS file written from them take each by its name."""
    log = velkaro.read_log(SAMPLE_WELL)
    vp, vs = 304800.0 / log.curve("DT"), 304800.0 / log.curve("DTS")
    arrays = (log.curve("DEPT"), vp, vs, log.curve("RHOB"), log.curve("SW"))
    names = {"vp": "2", "vs": "1", "den": "4", "target": "3"}
    plain = velkaro.analyse_arrays(*arrays, resamples=0).to_dict()
    named = velkaro.analyse_arrays(*arrays, names=names, resamples=0)
    assert (named.target, named.target_curve) == ("3", "3")
    assert named.corr.tolist() == plain["corr"]
    written = tmp_path / "digits.las"
    named.write_las(written)
    assert velkaro.read_log(written).names[:5] == ["DEPTH", "2", "1", "4", "3"]
    by_names = velkaro.analyse(written, vp="2", vs="1", den="4", target="3", resamples=0)
    by_columns = velkaro.analyse(written, vp=1, vs=2, den=3, target=4, resamples=0)
    assert by_names.corr.tolist() == by_columns.corr.tolist()
    assert (by_names.target, by_names.target_curve) == ("3", "3")
