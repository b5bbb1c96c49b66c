"""A masked sample of a numpy masked array is absent, as NaN is, in every array the module takes:
the value under the mask (a spike, a null marker, an infinity) is never read. The mask was
dropped, and the hidden values correlated."""
import numpy
import pytest

import velkaro

# A well of 30 samples every half metre, its logs varying smoothly; spikes are hidden under the
# mask at samples 7 and 19.
SAMPLES = numpy.arange(30)
DEPTH = 1000.0 + 0.5 * SAMPLES
LOGS = dict(vp=3000.0 + 40.0 * SAMPLES + 150.0 * numpy.sin(SAMPLES),
            vs=1500.0 + 25.0 * SAMPLES + 90.0 * numpy.cos(SAMPLES),
            den=2.2 + 0.01 * SAMPLES + 0.03 * numpy.sin(2.0 * SAMPLES),
            target=0.3 - 0.006 * SAMPLES + 0.02 * numpy.cos(3.0 * SAMPLES))
SPIKES = [7, 19]
# Values a masked sample may hide: a spike ten times the log's largest value, an infinity
# (refused where it is not masked), and a null marker.
SPIKE = "spike"
HIDDEN = [SPIKE, numpy.inf, -999.25]


def hiding(log, hidden):
    """The log with `hidden` at the spikes, masked there."""
    values = log.copy()
    values[SPIKES] = 10.0 * log.max() if hidden is SPIKE else hidden
    mask = numpy.zeros(len(log), dtype=bool)
    mask[SPIKES] = True
    return numpy.ma.masked_array(values, mask=mask)


def with_nan(log):
    values = log.copy()
    values[SPIKES] = numpy.nan
    return values


def analysis(part, log):
    """The fixture's analysis with `log` in place of one part ("also": a further target beside
    the target), the range check off so that no spike would be set aside as impossible."""
    arrays = dict(LOGS, depth=DEPTH)
    further = {}
    if part == "also":
        further["PHI"] = log
    else:
        arrays[part] = log
    return velkaro.analyse_arrays(**arrays, also_targets=further, range_check=False,
                                  resamples=0)


def correlated(result, part):
    return (result.also_targets[0] if part == "also" else result).correlated_samples


@pytest.mark.parametrize("hidden", HIDDEN, ids=["spike", "infinity", "null marker"])
@pytest.mark.parametrize("part", ["vp", "vs", "den", "target", "also"])
def test_a_masked_sample_is_analysed_as_an_absent_one(part, hidden):
    log = LOGS["target"] if part == "also" else LOGS[part]
    masked = analysis(part, hiding(log, hidden))
    assert masked.to_dict() == analysis(part, with_nan(log)).to_dict()
    # The two masked samples are left out of the 30, and the values under the mask are not.
    assert correlated(masked, part) == 28
    if hidden is SPIKE:
        # Unmasked, the spikes are correlated: the mask is what keeps them out.
        spiked = analysis(part, hiding(log, hidden).data)
        assert correlated(spiked, part) == 30
        assert spiked.to_dict() != masked.to_dict()


def test_a_masked_depth_is_refused_as_a_missing_one():
    with pytest.raises(velkaro.AnalysisError) as raised:
        velkaro.analyse_arrays(hiding(DEPTH, 1000.0), **LOGS, resamples=0)
    assert str(raised.value) == \
        "The depth array holds NaN at index 7: every depth must be a number."


@pytest.mark.parametrize("hidden", HIDDEN, ids=["spike", "infinity", "null marker"])
def test_eei_of_masked_logs_is_eei_of_absent_samples(hidden):
    """The masked samples are NaN, and the constants, the logs' means, leave them out."""
    chis = numpy.array([-45.0, 0.0, 30.0])
    masked = velkaro.eei(hiding(LOGS["vp"], hidden), LOGS["vs"], hiding(LOGS["den"], hidden),
                         chis)
    expected = velkaro.eei(with_nan(LOGS["vp"]), LOGS["vs"], with_nan(LOGS["den"]), chis)
    numpy.testing.assert_array_equal(masked, expected)
    assert numpy.isnan(masked[:, SPIKES]).all()
    assert numpy.isfinite(numpy.delete(masked, SPIKES, axis=1)).all()


@pytest.mark.parametrize("dtype", [numpy.float32, numpy.float64])
def test_a_masked_seismic_sample_is_absent(dtype):
    intercept = numpy.linspace(-0.1, 0.1, 30).astype(dtype)
    gradient = numpy.linspace(0.2, -0.2, 30).astype(dtype)
    projected = velkaro.project(hiding(intercept, SPIKE).astype(dtype), gradient, 30.0)
    assert projected.dtype == dtype
    numpy.testing.assert_array_equal(projected, velkaro.project(with_nan(intercept), gradient,
                                                                30.0))
    assert numpy.isnan(projected[SPIKES]).all()
    # Cast back: under numpy 2's promotion rules a float32 array times numpy's float64 scalar is
    # float64, where numpy 1 kept float32.
    stacks = [(intercept + gradient * numpy.sin(numpy.radians(a)) ** 2).astype(dtype)
              for a in (5.0, 15.0, 25.0)]
    fitted = velkaro.fit_intercept_gradient(
        [stacks[0], hiding(stacks[1], SPIKE).astype(dtype), stacks[2]], [5.0, 15.0, 25.0])
    expected = velkaro.fit_intercept_gradient([stacks[0], with_nan(stacks[1]), stacks[2]],
                                              [5.0, 15.0, 25.0])
    for got, wanted in zip(fitted, expected):
        assert got.dtype == dtype
        numpy.testing.assert_array_equal(got, wanted)
