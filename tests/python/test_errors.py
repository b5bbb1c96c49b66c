"""Refusals: a file that cannot be read is an OSError, anything else velkaro.Error (a
ValueError) or one of its kinds; what a file holds is refused in the words velkaro-cli uses for
the same request, a keyword's value in words that name the keyword."""
import os

import numpy
import pytest

import velkaro
from wells import SAMPLE_WELL, cli_arguments, fixture_path, run_cli

CURVES = dict(vp="DT", vs="DTS", den="RHOB", target="SW")


def refusal(error_type, call, words):
    with pytest.raises(error_type) as raised:
        call()
    assert str(raised.value) == words
    return raised.value


@pytest.mark.parametrize("path,options,error_type", [
    ("no_such_well.las", {}, OSError),
    (SAMPLE_WELL, {"vp": "DTX"}, velkaro.Error),
    (SAMPLE_WELL, {"target": ["SWT", "SXO"]}, velkaro.Error),
    (SAMPLE_WELL, {"top": 3000.0}, velkaro.Error),
], ids=["missing file", "missing curve", "none of the names", "window below the log"])
def test_analyse_refuses_in_the_command_lines_words(tmp_path, path, options, error_type):
    path = os.path.join(tmp_path, path)  # an absolute path stays as it is
    options = dict(CURVES, **options)
    expected, _ = run_cli(cli_arguments(path, **options))
    error = refusal(error_type, lambda: velkaro.analyse(path, **options), expected["error"])
    assert isinstance(error, ValueError) == (error_type is velkaro.Error)


def test_read_log_of_a_missing_file_is_an_os_error(tmp_path):
    path = str(tmp_path / "no_such_well.las")
    expected, _ = run_cli(cli_arguments(path, **CURVES))
    refusal(OSError, lambda: velkaro.read_log(path), expected["error"])
    assert expected["error"] == f'Cannot read "{path}": No such file or directory.'


# (keywords besides the curves, the words): each keyword's refusal names the keyword as typed,
# never the command line's option.
KEYWORD_REFUSALS = [
    (dict(vp_unit="furlongs/fortnight"),
     "vp_unit='furlongs/fortnight': expected \"auto\", \"none\", or \"FROM:TO\" with FROM one "
     "of us/ft, us/m, ft/s, km/s, m/s and TO one of m/s, ft/s"),
    (dict(chi=18.7), "chi=18.7: expected a whole number from -90 to 90"),
    (dict(chi=91), "chi=91: expected a whole number from -90 to 90"),
    (dict(chi="18"), "chi='18': expected a whole number from -90 to 90"),
    (dict(norms=(-3000, 1500, 2.4)), "norms=(-3000, 1500, 2.4): -3000 is not a positive number"),
    (dict(norms=(3000, 1500)), "norms=(3000, 1500): expected three numbers, (vp0, vs0, den0)"),
    (dict(k=-0.1), "k=-0.1: expected a number of 0 or more"),
    (dict(k=float("nan")), "k=nan: expected a number of 0 or more"),
    (dict(resamples=-1), "resamples=-1: expected a whole number from 0 to 1000000"),
    (dict(resamples=2.5), "resamples=2.5: expected a whole number from 0 to 1000000"),
    (dict(seed=-7), "seed=-7: expected a whole number of 0 or more"),
    (dict(range_check="no"), "range_check='no': expected True or False"),
    (dict(top=float("inf")), "top=inf: expected a finite depth"),
    (dict(target=""), "target='': expected a curve's name, not an empty text"),
    (dict(target=3.5), "target=3.5: expected a curve's name, a column number or a list of names"),
    (dict(format="csv"), "format='csv': expected \"las\" or \"export\""),
    # Iterated, a dict gives its keys alone: the arrays or constants under them would be lost.
    (dict(also_targets={"GR": None}),
     "also_targets={'GR': None}: expected a curve's name, a column number or a list of them, "
     "not a dict"),
    (dict(norms={"vp": 3000.0, "vs": 1500.0, "den": 2.3}),
     "norms={'vp': 3000.0, 'vs': 1500.0, 'den': 2.3}: expected three numbers, (vp0, vs0, den0), "
     "not a dict"),
]


@pytest.mark.parametrize("options,words", KEYWORD_REFUSALS,
                         ids=[next(iter(o)) + "-" + str(i) for i, (o, _) in
                              enumerate(KEYWORD_REFUSALS)])
def test_a_keyword_out_of_its_range_is_refused_by_its_name(options, words):
    error = refusal(velkaro.SettingsError,
                    lambda: velkaro.analyse(SAMPLE_WELL, **dict(CURVES, **options)), words)
    assert isinstance(error, velkaro.Error) and isinstance(error, ValueError)


# (keyword, which path, the call): each path names a real file before its null character (the
# well, the tops, or the result's folder), which the system would take instead of the name.
NUL_CASES = {
    "read_log": ("path", "well", lambda path, result: velkaro.read_log(path)),
    "analyse": ("path", "well", lambda path, result: velkaro.analyse(path, **CURVES)),
    "analyse_field paths": ("paths", "well", lambda path, result: velkaro.analyse_field(
        [SAMPLE_WELL, path], **CURVES)),
    "analyse_field tops": ("tops", "tops", lambda path, result: velkaro.analyse_field(
        [SAMPLE_WELL], **CURVES, tops=path)),
    "Result.write_las": ("path", "written", lambda path, result: result.write_las(path)),
    "write_las": ("path", "written", lambda path, result: velkaro.write_las(path, result)),
}


@pytest.mark.parametrize("keyword,which,call", NUL_CASES.values(), ids=NUL_CASES.keys())
def test_a_path_with_a_null_character_is_refused_as_open_refuses_it(tmp_path, keyword, which,
                                                                    call):
    tops = tmp_path / "tops.csv"
    tops.write_text("well,zone,top,base\nSAMPLE-1,Upper,1900,\n", encoding="utf-8")
    path = {"well": SAMPLE_WELL + "\0.dat", "tops": str(tops) + "\0x",
            "written": str(tmp_path / "out.las") + "\0x"}[which]
    with pytest.raises(ValueError) as raised:
        open(path)
    assert "null" in str(raised.value)
    result = velkaro.analyse(SAMPLE_WELL, **CURVES, resamples=0)
    error = refusal(velkaro.SettingsError, lambda: call(path, result),
                    f"{keyword}={path!r}: expected a file name without a null character")
    assert isinstance(error, ValueError)
    assert os.listdir(tmp_path) == ["tops.csv"], "nothing written"


# (the word in the file, the value in the array, the message's text of it)
INFINITE_SAMPLES = [("inf", numpy.inf, "inf"), ("-inf", -numpy.inf, "-inf"),
                    ("1e400", float("1e400"), "inf"), ("-1E999", float("-1E999"), "-inf")]


@pytest.mark.parametrize("word,value,shown", INFINITE_SAMPLES,
                         ids=[c[0] for c in INFINITE_SAMPLES])
@pytest.mark.parametrize("part", ["target", "vs", "color", "also"])
def test_an_infinite_sample_is_refused_in_a_file_and_in_arrays_alike(tmp_path, word, value,
                                                                     shown, part):
    """The porosity spike of the fixture written as an infinite value: the reader refuses the
    file, and the arrays of that file are refused, whichever log holds it, the range check off
    (on, an infinite porosity would be set aside as impossible and go unseen)."""
    with open(fixture_path("porosity_spike.las"), encoding="ascii") as fixture:
        text = fixture.read()
    assert text.count("-4631.0577") == 2  # the description, and the sample at index 5
    spiked = tmp_path / "spiked.las"
    spiked.write_text(text.replace(" -4631.0577\n", f" {word}\n"), encoding="ascii")
    with pytest.raises(velkaro.FileFormatError):
        velkaro.read_log(spiked)
    log = velkaro.read_log(fixture_path("porosity_spike.las"))
    depth, vp, vs, den, phi = (log.data[:, c].copy() for c in range(5))
    arrays = dict(depth=depth, vp=vp, vs=vs, den=den, target=phi, color=None, also_targets={},
                  names={"target": "PHI"}, range_check=False, resamples=0)
    velkaro.analyse_arrays(**arrays)  # the spike as a finite value is analysed
    name = {"target": "PHI", "vs": "VS", "color": "COLOR", "also": "NPHI"}[part]
    spike = (vs if part == "vs" else phi).copy()
    spike[5] = value
    if part == "also":
        arrays["also_targets"] = {"NPHI": spike}
    else:
        arrays[part] = spike
    refusal(velkaro.AnalysisError, lambda: velkaro.analyse_arrays(**arrays),
            f"The {name} array holds {shown} at index 5: a log sample must be a finite number, "
            f"or NaN where it is absent.")


def test_kinds_of_refusal_are_told_apart():
    with pytest.raises(velkaro.AnalysisError):
        velkaro.analyse(SAMPLE_WELL, **dict(CURVES, vp="DTX"))
    with pytest.raises(velkaro.FileFormatError):
        velkaro.analyse(fixture_path("export_six_samples.dat"), format="las", **CURVES)


DEPTH = numpy.array([1000.0, 1000.5, 1001.0, 1001.5])
LOG = numpy.array([3000.0, 3100.0, 3200.0, 3300.0])


@pytest.mark.parametrize("call,words", [
    (lambda: velkaro.analyse_arrays([1000.0, 1000.5, 1000.5, 1001.0], LOG, LOG, LOG, LOG),
     "The depths must all increase or all decrease, without repeats."),
    (lambda: velkaro.analyse_arrays([1000.0, 1001.0, 1000.5, 1001.5], LOG, LOG, LOG, LOG),
     "The depths must all increase or all decrease, without repeats."),
    (lambda: velkaro.analyse_arrays([1000.0, numpy.nan, 1001.0, 1001.5], LOG, LOG, LOG, LOG),
     "The depth array holds NaN at index 1: every depth must be a number."),
    (lambda: velkaro.analyse_arrays(DEPTH, LOG[:3], LOG, LOG, LOG),
     "the arrays must be one-dimensional and of one length (the depth's, 4)"),
    (lambda: velkaro.analyse_arrays(DEPTH, LOG, LOG, LOG, LOG.reshape(2, 2)),
     "the arrays must be one-dimensional and of one length (the depth's, 4)"),
    (lambda: velkaro.analyse_arrays(DEPTH, LOG, LOG, LOG, LOG, names={"vp": "V.P"}),
     '"V.P.": a curve name must be a word without "." or ":", and a unit a word without ":".'),
    (lambda: velkaro.analyse_arrays(DEPTH, LOG, LOG, LOG, LOG, names={"target": "~SW"}),
     '"~SW": a curve name cannot begin with "~" or "#", which open a section or a comment in a '
     'LAS file.'),
    (lambda: velkaro.eei(LOG, LOG[:3], LOG, 30),
     "vp, vs and den must be one-dimensional arrays of one length"),
    (lambda: velkaro.eei(LOG, LOG, LOG, 30, norms=(3000, 1500)),
     "norms=(3000, 1500): expected three numbers, (vp0, vs0, den0)"),
    (lambda: velkaro.eei(LOG, LOG, LOG, 30, norms=(-3000, 1500, 2.4)),
     "norms=(-3000, 1500, 2.4): -3000 is not a positive number"),
    (lambda: velkaro.eei(LOG, LOG, LOG, 30, k=float("inf")),
     "k=inf: expected a number of 0 or more"),
    (lambda: velkaro.eei(LOG, LOG, LOG, 30, norms=(0, 0, 0)),
     "norms=(0, 0, 0): 0 is not a positive number"),
    (lambda: velkaro.eei(LOG, LOG, LOG, 30, norms=(3000, float("nan"), 2.4)),
     "norms=(3000, nan, 2.4): nan is not a positive number"),
    (lambda: velkaro.eei(LOG, LOG, LOG, 30, k=float("nan")),
     "k=nan: expected a number of 0 or more"),
    (lambda: velkaro.eei(LOG, LOG, LOG, 30, k=-0.5), "k=-0.5: expected a number of 0 or more"),
    # Logs with no valid sample could give no constant of their own: the one given is at fault.
    (lambda: velkaro.eei(-LOG, LOG, LOG, 30, k=numpy.nan),
     "k=nan: expected a number of 0 or more"),
    (lambda: velkaro.read_log(SAMPLE_WELL, format="csv"),
     "format='csv': expected \"las\" or \"export\""),
    (lambda: velkaro.read_log(SAMPLE_WELL).curve("DTX"),
     'The file has no curve named "DTX" (its curves: DEPT, DT, DTS, RHOB, SW, VSH, PHIE, GR).'),
], ids=["repeated depth", "depth out of order", "NaN depth", "lengths differ", "two-dimensional",
        "name with a dot", "name opening a section", "eei lengths differ", "two norms", "negative norm", "infinite k",
        "zero norms", "NaN norm", "NaN k", "negative k", "NaN k without valid logs",
        "unknown format", "curve by name"])
def test_malformed_requests_are_refused(call, words):
    refusal(velkaro.Error, call, words)


# A tiny well whose second DT sample is written 8\xe9.0, the "\xe9" of Latin-1 (no UTF-8): the
# reader refuses the value on line 14, quoting it.
LATIN1_VALUE = (b"~VERSION INFORMATION\n VERS. 2.0 :\n WRAP. NO :\n"
                b"~WELL INFORMATION\n STRT.M 1000.0 :\n STOP.M 1001.0 :\n STEP.M 0.5 :\n"
                b" NULL. -999.25 :\n"
                b"~CURVE INFORMATION\n DEPT.M :\n DT.US/F :\n"
                b"~A\n1000.0 80.0\n1000.5 8\xe9.0\n1001.0 82.0\n")


@pytest.mark.parametrize("call", [
    lambda path: velkaro.read_log(path),
    lambda path: velkaro.analyse(path, vp="DT", vs="DT", den="DT", target="DT"),
], ids=["read_log", "analyse"])
def test_a_refusal_quoting_bytes_that_are_not_utf8_keeps_its_message(tmp_path, call):
    """The message was lost whole (an empty FileFormatError) where it quoted the byte: the byte
    is shown escaped, the rest as written."""
    path = tmp_path / "latin1_value.las"
    path.write_bytes(LATIN1_VALUE)
    refusal(velkaro.FileFormatError, lambda: call(path), 'Line 14: "8\\xe9.0" is an invalid float')
