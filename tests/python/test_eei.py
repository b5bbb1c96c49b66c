"""velkaro.eei against Whitcombe et al. (2002) evaluated here with numpy:
EEI(chi) = vp0 den0 (vp/vp0)^p (vs/vs0)^q (den/den0)^r, with p = cos chi + sin chi,
q = -8 K sin chi, r = cos chi - 4 K sin chi, chi in degrees, velocities in m/s."""
import numpy
import pytest

import velkaro
from wells import SAMPLE_WELL

CHIS = numpy.array([-90.0, -51.3, -12.0, 0.0, 18.0, 45.0, 77.7, 90.0])
NORMS = (3000.0, 1600.0, 2.3)


def valid(log):
    return numpy.isfinite(log) & (log > 0)


def formula(vp, vs, den, chi, norms, k):
    """EEI at each angle of `chi` (one row per angle); the constants default to the means of
    each log over its own valid samples, and K to the mean of (Vs/Vp)^2 where both are valid."""
    if norms is None:
        norms = tuple(log[valid(log)].mean() for log in (vp, vs, den))
    if k is None:
        both = valid(vp) & valid(vs)
        k = numpy.mean((vs[both] / vp[both]) ** 2)
    vp0, vs0, den0 = norms
    radians = numpy.radians(numpy.atleast_1d(chi))[:, None]
    p = numpy.cos(radians) + numpy.sin(radians)
    q = -8 * k * numpy.sin(radians)
    r = numpy.cos(radians) - 4 * k * numpy.sin(radians)
    with numpy.errstate(invalid="ignore", divide="ignore"):
        rows = vp0 * den0 * (vp / vp0) ** p * (vs / vs0) ** q * (den / den0) ** r
    rows[:, ~(valid(vp) & valid(vs) & valid(den))] = numpy.nan
    return rows


def sample_logs():
    """The sample well's sonic logs as velocities in m/s and its density, with absent samples and
    a few impossible ones (zero, negative, infinite) put in on purpose."""
    log = velkaro.read_log(SAMPLE_WELL)
    vp, vs, den = (304800.0 / log.curve("DT"), 304800.0 / log.curve("DTS"),
                   log.curve("RHOB").copy())
    vp[[3, 500]] = [0.0, -3000.0]
    vs[700] = numpy.inf
    den[[9, 1200]] = [numpy.nan, -2.3]
    return vp, vs, den


@pytest.mark.parametrize("norms,k", [(None, None), (NORMS, None), (None, 0.25), (NORMS, 0.25)],
                         ids=["means", "norms", "k", "norms-and-k"])
def test_eei_is_the_formula(norms, k):
    vp, vs, den = sample_logs()
    expected = formula(vp, vs, den, CHIS, norms, k)
    rows = velkaro.eei(vp, vs, den, CHIS, norms=norms, k=k)
    assert rows.shape == (len(CHIS), len(vp))
    numpy.testing.assert_allclose(rows, expected, rtol=1e-13, atol=0)
    absent = ~(valid(vp) & valid(vs) & valid(den))
    # The well's own absent shear samples and the six put in.
    assert absent.sum() > 6 and numpy.isnan(rows[:, absent]).all()
    # One angle as a number gives one log, the row of that angle.
    one = velkaro.eei(vp, vs, den, 18.0, norms=norms, k=k)
    assert one.shape == (len(vp),)
    numpy.testing.assert_allclose(one, expected[list(CHIS).index(18.0)], rtol=1e-13, atol=0)


def test_eei_at_chi_zero_is_acoustic_impedance():
    vp, vs, den = sample_logs()
    both = valid(vp) & valid(vs) & valid(den)
    numpy.testing.assert_allclose(velkaro.eei(vp, vs, den, 0)[both], (vp * den)[both],
                                  rtol=1e-13)
