"""Files that are not what a reader may take for granted: a FIFO, which a blocking open would
wait on for a writer that never comes, and the temporary file of a write that a signal ends."""
import os
import signal
import subprocess
import sys
import textwrap

import pytest

import velkaro


def run_child(script, timeout):
    """Runs `script` in another interpreter: a call that hangs or a signal that ends it fails
    the test instead of the test run."""
    return subprocess.run([sys.executable, "-c", textwrap.dedent(script)], capture_output=True,
                          text=True, timeout=timeout, env=os.environ)


@pytest.mark.parametrize("call", [
    "velkaro.read_log(path)",
    "velkaro.analyse(path, vp='DT', vs='DTS', den='RHOB', target='SW')",
], ids=["read_log", "analyse"])
def test_a_fifo_is_refused_at_once(tmp_path, call):
    fifo = str(tmp_path / "well.las")
    os.mkfifo(fifo)
    child = run_child(f"""
        import velkaro
        path = {fifo!r}
        try:
            {call}
        except OSError as error:
            print(error)
        """, timeout=20)
    assert child.stdout.strip() == (
        f'Cannot read "{fifo}": it is not a regular file (a FIFO, a socket or a device).')


def test_a_kernel_ended_while_it_writes_leaves_no_temporary_file(tmp_path):
    """SIGTERM, as a notebook server sends it to a kernel it shuts down, in the middle of
    writing a large LAS file: the earlier file stays, and nothing is left beside it."""
    target = tmp_path / "eei.las"
    target.write_text("the earlier result\n")
    child = run_child(f"""
        import os, signal, threading
        # As a kernel started by a notebook server has it, whatever the test run inherited.
        signal.signal(signal.SIGTERM, signal.SIG_DFL)
        import numpy, velkaro
        n = 300_000
        rng = numpy.random.default_rng(1)
        vp = 3000 + 300 * rng.standard_normal(n)
        analysis = velkaro.analyse_arrays(1000 + 0.1 * numpy.arange(n), vp, vp / 1.9,
                                          2.3 + 0.05 * rng.standard_normal(n), rng.random(n),
                                          resamples=0)
        def send():
            while not any(name.startswith(".velkaro-unfinished-")
                          for name in os.listdir({str(tmp_path)!r})):
                pass
            os.kill(os.getpid(), signal.SIGTERM)
        threading.Thread(target=send, daemon=True).start()
        for _ in range(50):
            analysis.write_las({str(target)!r})
        """, timeout=120)
    assert child.returncode == -signal.SIGTERM, child.stderr
    assert sorted(os.listdir(tmp_path)) == ["eei.las"]
    assert target.read_text() == "the earlier result\n"
