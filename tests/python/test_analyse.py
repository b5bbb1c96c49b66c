"""velkaro.analyse gives the object velkaro-cli --json prints for the same options (to_dict),
with the angle-wise series as float64 arrays, and velkaro.analyse_arrays the same for the file's
curves handed over as arrays."""
import concurrent.futures
import threading

import numpy
import pytest

import velkaro
from wells import cli_arguments, run_cli, well_path

SLOWNESSES = {"vp_unit": "us/ft:m/s", "vs_unit": "us/ft:m/s"}

# (where, file, options): curves as names, names tried in order or column numbers, with every
# option of the analysis at least once.
CASES = [
    ("sample", "sample-well.las", dict(vp="DT", vs="DTS", den="RHOB", target="SW")),
    ("sample", "sample-well.las",
     dict(vp="DT", vs="DTS", den="RHOB", target="SW", also_targets=["VSH", "PHIE"], color="GR",
          top=1900.5, bottom=2300.25, resamples=200, seed=7)),
    ("sample", "sample-well.las",
     dict(vp=["DTC", "DT"], vs=2, den="rhob", target="VSH", k=0.25, norms=(3000.0, 1600.0, 2.3),
          chi=20, resamples=0)),
    ("sample", "sample-well.las",
     dict(vp="DT", vs="DTS", den="RHOB", target="PHIE", range_check=False, resamples=50,
          **SLOWNESSES)),
    ("tests", "export_six_samples.dat",
     dict(vp="Vp", vs="Vs", den="Rho", target="Sw", vp_unit="none", vs_unit="none",
          resamples=100, seed=3)),
    ("tests", "recorded_upwards.las",
     dict(vp="GR", vs="GR", den="GR", target="GR", format="las", resamples=0)),
    ("shared", "P-135_out.LAS",
     dict(vp="DT", vs="DTS", den="RHOB", target="NPHI_SAN", top=259.2, bottom=918.8,
          also_targets=["GR"], resamples=100, **SLOWNESSES)),
    ("shared", "15_9-F-4_INPUT.las",
     dict(vp="DT", vs="DTS", den="RHOB", target="NPHI", resamples=100)),
    ("shared", "15_9-F-4_INPUT.las",
     dict(vp="DT", vs="DTS", den="RHOB", target="NPHI", range_check=False, resamples=100,
          **SLOWNESSES)),
    # Vs estimated from Vp: checked against the measured one, and taken in its stead.
    ("sample", "sample-well.las",
     dict(vp="DT", vs="DTS", den="RHOB", target="PHIE", vs_from="gc-mix:VSH", resamples=50)),
    ("shared", "15_9-F-4_INPUT.las",
     dict(vp="DT", den="RHOB", target="NPHI", vs_from="gc-sandstone", top=11150.0,
          bottom=11450.0, resamples=100)),
]
IDS = [f"{name}-{i}" for i, (_, name, _) in enumerate(CASES)]


@pytest.mark.parametrize("where,name,options", CASES, ids=IDS)
def test_analyse_is_the_command_line_json(where, name, options):
    path = well_path(where, name)
    expected, errors = run_cli(cli_arguments(path, **options))
    assert expected is not None and "error" not in expected, errors
    result = velkaro.analyse(path, **options)
    assert result.to_dict() == expected
    # The series are arrays of the same numbers; the figures are the record's own.
    assert result.corr.dtype == numpy.float64 and result.corr.shape == (181,)
    numpy.testing.assert_array_equal(result.corr, numpy.array(expected["corr"], dtype=float))
    assert (result.peak_chi, result.samples) == (expected["peak_chi"], expected["samples"])
    for also, wanted in zip(result.also_targets, expected["also_targets"]):
        assert also.target == wanted["target"]
        if "corr" in wanted:
            numpy.testing.assert_array_equal(also.corr, numpy.array(wanted["corr"], dtype=float))
        else:
            assert also.corr is None and also.error == wanted["error"]


def arrays_of(path, options):
    """The file's curves as analyse_arrays takes them, with the names and units its header gives
    them, so that units are converted and ranges checked as for the file."""
    log = velkaro.read_log(path)
    lower = [n.lower() for n in log.names]

    def column(choice):
        if isinstance(choice, int):
            return choice
        choices = choice if isinstance(choice, (list, tuple)) else [choice]
        return next(lower.index(c.lower()) for c in choices if c.lower() in lower)

    parts = {"depth": 0}
    parts.update({p: column(options[p]) for p in ("vp", "vs", "den", "target", "color")
                  if p in options})
    arrays = {p: log.data[:, c] for p, c in parts.items()}
    names = {p: log.names[c] for p, c in parts.items()}
    units = {p: log.units[c] for p, c in parts.items()}
    also, curves = {}, {}
    for target in options.get("also_targets", ()):
        c = column(target)
        also[log.names[c]] = log.data[:, c]
        units[log.names[c]] = log.units[c]
    # The mix's shale volume, a curve of the file that is none of the logs.
    shale = options.get("vs_from", "").partition(":")[2]
    if shale:
        c = column(shale)
        curves[log.names[c]] = log.data[:, c]
        units[log.names[c]] = log.units[c]
    rest = {k: v for k, v in options.items()
            if k not in parts and k not in ("also_targets", "format")}
    return dict(arrays, also_targets=also, curves=curves, names=names, units=units, **rest)


# Cases that name distinct curves of the file, each handed over as its own array.
ARRAY_CASES = [c for c in CASES if c[1] != "recorded_upwards.las"]


@pytest.mark.parametrize("where,name,options", ARRAY_CASES,
                         ids=[i for i, c in zip(IDS, CASES) if c in ARRAY_CASES])
@pytest.mark.parametrize("upwards", [False, True], ids=["downwards", "upwards"])
def test_analyse_arrays_is_the_analysis_of_the_file(where, name, options, upwards):
    path = well_path(where, name)
    expected = velkaro.analyse(path, **options)
    arguments = arrays_of(path, options)
    if upwards:
        # Arrays recorded upwards are turned round as a file recorded upwards is.
        for key in ("depth", "vp", "vs", "den", "target", "color"):
            if key in arguments:
                arguments[key] = arguments[key][::-1]
        for key in ("also_targets", "curves"):
            arguments[key] = {k: v[::-1] for k, v in arguments[key].items()}
    result = velkaro.analyse_arrays(**arguments).to_dict()
    expected = expected.to_dict()
    assert result["file"] == "(arrays)"
    expected.pop("file")
    result.pop("file")
    assert result == expected


def test_analyses_in_threads_at_once_are_those_of_one_at_a_time():
    runs = [(well_path(where, name), options) for where, name, options in CASES[:4]]
    alone = [velkaro.analyse(path, **options).to_dict() for path, options in runs]
    start = threading.Barrier(len(runs))

    def analyse(run):
        start.wait()
        return velkaro.analyse(run[0], **run[1]).to_dict()

    with concurrent.futures.ThreadPoolExecutor(len(runs)) as pool:
        together = list(pool.map(analyse, runs))
    assert together == alone

    log = velkaro.read_log(runs[0][0])
    depth, vp, vs, den, sw = (log.curve(n) for n in ("DEPT", "DT", "DTS", "RHOB", "SW"))
    units = {"vp": "US/F", "vs": "US/F", "den": "G/C3", "target": "V/V"}
    one = velkaro.analyse_arrays(depth, vp, vs, den, sw, units=units, resamples=50).to_dict()
    with concurrent.futures.ThreadPoolExecutor(2) as pool:
        both = list(pool.map(lambda _: velkaro.analyse_arrays(
            depth, vp, vs, den, sw, units=units, resamples=50).to_dict(), range(2)))
    assert both == [one, one]
