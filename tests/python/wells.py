"""What the tests of the Python module share: where the files are, and velkaro-cli's own answer.

ctest passes the paths in the environment (tests/CMakeLists.txt). Run by hand from the
repository root, they are taken from the ordinary build folder:
    PYTHONPATH=build/python /usr/bin/python3 -m pytest -p no:cacheprovider tests/python
(without the cache, pytest writes nothing into the source tree).
"""
import json
import os
import subprocess

import pytest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CLI = os.environ.get("VELKARO_CLI", os.path.join(ROOT, "build", "src", "cli", "velkaro-cli"))
SAMPLE_WELL = os.environ.get("VELKARO_SAMPLE_WELL", os.path.join(ROOT, "data", "sample-well.las"))
TEST_DATA = os.environ.get("VELKARO_TEST_DATA_DIR", os.path.join(ROOT, "tests", "data"))
_default_shared = os.path.join(ROOT, "..", "shared", "data")
SHARED_DATA = os.environ.get(
    "VELKARO_SHARED_DATA_DIR",
    _default_shared if os.path.exists(os.path.join(_default_shared, "P-135_out.LAS")) else "")


def fixture_path(name):
    return os.path.join(TEST_DATA, name)


def shared_well(name):
    """A real well of the shared data; the test is skipped on a machine without them."""
    path = os.path.join(SHARED_DATA, name) if SHARED_DATA else ""
    if not path or not os.path.exists(path):
        pytest.skip("the shared real wells are not on this machine")
    return path


def well_path(where, name):
    """A file named by a case table: the sample well, a fixture of tests/data or a shared well."""
    if where == "sample":
        return SAMPLE_WELL
    if where == "tests":
        return fixture_path(name)
    return shared_well(name)


def cli_arguments(path, vp, vs=None, den=None, target=None, color=None, top=None, bottom=None,
                  vp_unit=None, vs_unit=None, also_targets=(), k=None, norms=None,
                  range_check=True, resamples=None, seed=None, chi=None, format=None,
                  vs_from=None):
    """The command line that asks velkaro-cli for the analysis the keyword arguments of
    velkaro.analyse ask for, written from the command line's own help."""
    def curve(value):
        return ",".join(map(str, value)) if isinstance(value, (list, tuple)) else str(value)

    args = [CLI, str(path), "--vp", curve(vp), "--den", curve(den), "--target", curve(target),
            "--json"]
    # One text is one further target, as velkaro.analyse takes it.
    for target_name in [also_targets] if isinstance(also_targets, str) else also_targets:
        args += ["--also-target", curve(target_name)]
    optional = {"--vs": vs, "--vs-from": vs_from, "--color": color, "--top": top,
                "--bottom": bottom, "--vp-unit": vp_unit, "--vs-unit": vs_unit, "--k": k,
                "--resamples": resamples, "--seed": seed, "--chi": chi, "--format": format,
                "--norm": None if norms is None else ",".join(map(str, norms))}
    for option, value in optional.items():
        if value is not None:
            args += [option, curve(value)]
    if not range_check:
        args.append("--no-range-check")
    return args


def run_cli(args):
    """velkaro-cli's JSON object for one well and what it wrote to stderr."""
    run = subprocess.run(args, capture_output=True, text=True)
    wells = json.loads(run.stdout) if run.stdout.strip() else [None]
    return wells[0], run.stderr
