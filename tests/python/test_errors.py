"""Refusals: a file that cannot be read is an OSError, anything else velkaro.Error (a
ValueError), in the words velkaro-cli uses for the same request."""
import os

import numpy
import pytest

import velkaro
from wells import SAMPLE_WELL, cli_arguments, run_cli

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


def test_a_unit_the_command_line_refuses_is_refused_in_its_words():
    _, errors = run_cli(cli_arguments(SAMPLE_WELL, vp_unit="furlongs/fortnight", **CURVES))
    words = errors.splitlines()[0].removeprefix("velkaro-cli: ")
    assert words.startswith("--vp-unit furlongs/fortnight: expected")
    refusal(velkaro.Error,
            lambda: velkaro.analyse(SAMPLE_WELL, vp_unit="furlongs/fortnight", **CURVES), words)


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
    (lambda: velkaro.eei(LOG, LOG[:3], LOG, 30),
     "vp, vs and den must be one-dimensional arrays of one length"),
    (lambda: velkaro.eei(LOG, LOG, LOG, 30, norms=(3000, 1500)),
     "norms: expected three numbers, (vp0, vs0, den0)"),
    (lambda: velkaro.read_log(SAMPLE_WELL, format="csv"),
     'format=csv: expected "las" or "export"'),
    (lambda: velkaro.read_log(SAMPLE_WELL).curve("DTX"),
     'The file has no curve named "DTX" (its curves: DEPT, DT, DTS, RHOB, SW, VSH, PHIE, GR).'),
], ids=["repeated depth", "depth out of order", "NaN depth", "lengths differ", "two-dimensional",
        "name with a dot", "eei lengths differ", "two norms", "unknown format", "curve by name"])
def test_malformed_requests_are_refused(call, words):
    refusal(velkaro.Error, call, words)
