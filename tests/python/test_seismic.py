"""velkaro.project, velkaro.fit_intercept_gradient and velkaro.read_segy against numpy, and
against segyio (Debian 12's python3-segyio) both ways where it is installed."""
import json
import os
import subprocess
import sys

import numpy
import pytest

import velkaro
from wells import ROOT, fixture_path

PROJECT = os.path.join(os.path.dirname(os.environ.get(
    "VELKARO_CLI", os.path.join(ROOT, "build", "src", "cli", "velkaro-cli"))), "velkaro-project")


def fixture_value(trace, sample):
    """tools/make-segy-fixtures.py's samples."""
    return (trace // 4) * 1000 + (trace % 4) * 10 + sample * 0.5 - 7.25


@pytest.mark.parametrize("dtype", [numpy.float32, numpy.float64])
@pytest.mark.parametrize("shape", [(7,), (3, 4, 5), (2, 0)])
def test_project_keeps_shape_and_type_and_is_numpys_projection(dtype, shape):
    random = numpy.random.default_rng(3)
    p = random.standard_normal(shape).astype(dtype)
    g = random.standard_normal(shape).astype(dtype)
    for chi in (-90, -33.3, 0, 18, 90):
        r = velkaro.project(p, g, chi)
        assert r.dtype == dtype and r.shape == shape
        radians = numpy.radians(chi)
        expected = (p.astype(numpy.float64) * numpy.cos(radians)
                    + g.astype(numpy.float64) * numpy.sin(radians)).astype(dtype)
        if dtype == numpy.float32:
            numpy.testing.assert_array_equal(r, expected)
        else:
            # cos and sin of the angle are taken in long double: a last bit may differ.
            numpy.testing.assert_allclose(r, expected, rtol=1e-15, atol=1e-15)


def test_fit_of_four_stacks_is_numpys_least_squares():
    angles = [5.0, 15.0, 25.0, 35.0]
    random = numpy.random.default_rng(4)
    a = random.standard_normal((6, 9))
    b = random.standard_normal((6, 9))
    stacks = [a + b * numpy.sin(numpy.radians(t)) ** 2 + 0.01 * random.standard_normal((6, 9))
              for t in angles]
    intercept, gradient = velkaro.fit_intercept_gradient(stacks, angles)
    design = numpy.column_stack([numpy.ones(4), numpy.sin(numpy.radians(angles)) ** 2])
    solution, *_ = numpy.linalg.lstsq(design, numpy.array([s.ravel() for s in stacks]),
                                      rcond=None)
    numpy.testing.assert_allclose(intercept.ravel(), solution[0], rtol=0, atol=1e-12)
    numpy.testing.assert_allclose(gradient.ravel(), solution[1], rtol=0, atol=1e-12)
    as32 = velkaro.fit_intercept_gradient([s.astype(numpy.float32) for s in stacks], angles)
    assert as32[0].dtype == numpy.float32
    with pytest.raises(velkaro.SettingsError):
        velkaro.fit_intercept_gradient(stacks[:2], [10.0])


@pytest.mark.parametrize("name", ["ieee.sgy", "ibm.sgy"])
def test_read_segy_gives_the_fixtures_samples_and_places(name):
    traces, headers = velkaro.read_segy(fixture_path(os.path.join("segy", name)),
                                        traces=slice(3, 11))
    assert traces.dtype == numpy.float32 and traces.shape == (8, 50)
    expected = numpy.array([[fixture_value(t, i) for i in range(50)] for t in range(3, 11)],
                           dtype=numpy.float32)
    numpy.testing.assert_array_equal(traces, expected)
    assert list(headers["inlines"]) == [100 + t // 4 for t in range(3, 11)]
    assert list(headers["crosslines"]) == [20 + t % 4 for t in range(3, 11)]
    assert headers["format"] == name.split(".")[0]
    assert (headers["samples"], headers["sample_interval_us"], headers["trace_count"]) == \
        (50, 4000, 20)
    assert headers["text"].startswith("Velkaro test volume")


def test_segyio_reads_velkaro_project_and_velkaro_reads_segyio(tmp_path):
    segyio = pytest.importorskip("segyio")
    # segyio writes a volume of random samples in IBM floats; velkaro reads it as segyio does.
    path = str(tmp_path / "random.sgy")
    spec = segyio.spec()
    spec.sorting, spec.format = 2, 1
    spec.samples, spec.ilines, spec.xlines = list(range(30)), [1, 2, 3], [7, 8]
    random = numpy.random.default_rng(5)
    with segyio.create(path, spec) as f:
        for t in range(6):
            f.header[t] = {segyio.su.iline: 1 + t // 2, segyio.su.xline: 7 + t % 2}
            f.trace[t] = (1e3 * random.standard_normal(30)).astype(numpy.float32)
        f.bin.update(hdt=2000, hns=30)
    with segyio.open(path) as f:
        theirs = segyio.tools.collect(f.trace[:])
    ours, headers = velkaro.read_segy(path)
    numpy.testing.assert_array_equal(ours, theirs)
    assert headers["format"] == "ibm"
    # velkaro-project's volume, read by segyio, is numpy's projection of the inputs.
    out = str(tmp_path / "eei.sgy")
    subprocess.run([PROJECT, "--intercept", path, "--gradient", path, "--chi", "-20", "--out",
                    out], check=True)
    with segyio.open(out) as f:
        projected = segyio.tools.collect(f.trace[:])
        assert list(f.ilines) == [1, 2, 3] and list(f.xlines) == [7, 8]
    radians = numpy.radians(-20)
    expected = (theirs.astype(numpy.float64) * (numpy.cos(radians) + numpy.sin(radians)))
    # IBM output: each value the nearest IBM value to the float of the projection.
    numpy.testing.assert_allclose(projected, expected, rtol=2 ** -20, atol=0)


def test_well_to_seismic_path_of_the_readme(tmp_path):
    """The angle from a well's JSON, the synthetic intercept and gradient of tools/, the
    projection at that angle, and the picture of an inline: the projection is numpy's
    P cos chi + G sin chi at the JSON's finer angle, trace by trace in the inputs' order."""
    from wells import CLI, SAMPLE_WELL
    result = subprocess.run([CLI, SAMPLE_WELL, "--vp", "DT", "--vs", "DTS", "--den", "RHOB",
                             "--target", "SW", "--json", "--resamples", "0"],
                            check=True, capture_output=True, text=True).stdout
    (tmp_path / "well.json").write_text(result)
    chi = json.loads(result)[0]["peak_chi_fine"]
    volume = tmp_path / "vol"
    tools = os.path.join(ROOT, "tools")
    subprocess.run([sys.executable, os.path.join(tools, "synthetic-volume.py"), SAMPLE_WELL,
                    "--json", str(tmp_path / "well.json"), "--inlines", "2", "--crosslines", "9",
                    "--out-dir", str(volume)], check=True, capture_output=True)
    subprocess.run([PROJECT, "--intercept", str(volume / "P.sgy"), "--gradient",
                    str(volume / "G.sgy"), "--chi-from", str(tmp_path / "well.json"), "--out",
                    str(volume / "eei.sgy")], check=True)
    p, p_headers = velkaro.read_segy(str(volume / "P.sgy"))
    g, _ = velkaro.read_segy(str(volume / "G.sgy"))
    eei, eei_headers = velkaro.read_segy(str(volume / "eei.sgy"))
    assert p.shape == (18, p_headers["samples"]) and p_headers["sample_interval_us"] == 2000
    numpy.testing.assert_array_equal(eei_headers["inlines"], numpy.repeat([1, 2], 9))
    numpy.testing.assert_array_equal(eei_headers["crosslines"], numpy.tile(numpy.arange(1, 10), 2))
    assert numpy.abs(p).max() > 0.01 and numpy.abs(g).max() > 0.01
    radians = numpy.radians(chi)
    expected = p.astype(numpy.float64) * numpy.cos(radians) + g.astype(numpy.float64) * numpy.sin(radians)
    # Each output sample is a float32 of the float64 projection: within half a unit of its last
    # place.
    numpy.testing.assert_allclose(eei, expected, rtol=6e-8, atol=1e-12)

    pytest.importorskip("matplotlib")
    picture = tmp_path / "inline.png"
    subprocess.run([sys.executable, os.path.join(tools, "inline-picture.py"), str(volume / "P.sgy"),
                    str(volume / "eei.sgy"), "--inline", "2", "--out", str(picture)],
                   check=True, capture_output=True)
    assert picture.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
    refused = subprocess.run([sys.executable, os.path.join(tools, "inline-picture.py"),
                              str(volume / "eei.sgy"), "--inline", "3", "--out",
                              str(tmp_path / "none.png")], capture_output=True, text=True)
    assert refused.returncode != 0 and "has no trace of inline 3" in refused.stderr
    assert not (tmp_path / "none.png").exists()


def test_dask_map_blocks_of_the_readme_projects_a_volume_chunk_by_chunk():
    """The README's dask example: velkaro.project over chunks of traces on dask's threads gives
    numpy's projection of the whole volume."""
    da = pytest.importorskip("dask.array")
    p, _ = velkaro.read_segy(fixture_path("segy/ieee.sgy"))
    g, _ = velkaro.read_segy(fixture_path("segy/ibm.sgy"))
    g = g[:, ::-1].copy()  # another volume than the intercept, of the same grid
    chunks = (7, -1)  # 20 traces: chunks of 7, 7 and 6
    eei = da.map_blocks(velkaro.project, da.from_array(p, chunks=chunks),
                        da.from_array(g, chunks=chunks), 18.0,
                        dtype=numpy.float32).compute(scheduler="threads")
    radians = numpy.radians(18.0)
    expected = (p.astype(numpy.float64) * numpy.cos(radians)
                + g.astype(numpy.float64) * numpy.sin(radians)).astype(numpy.float32)
    assert eei.dtype == numpy.float32
    numpy.testing.assert_array_equal(eei, expected)
