"""SIGTERM or SIGHUP during a call that writes: the process still ends by the
signal, and the call's unfinished file goes with it; the old target stays."""

import os
import signal
import subprocess
import sys
import textwrap

import pytest

from conftest import BIN

OLD = b"a file that was there before"

# Each call sends the signal to its own process from the module's first
# progress report, while its file is being written.
CALLS = [
    pytest.param("reelpack.write(target, frames, progress=kill)", id="write"),
    pytest.param("reelpack.write_grid(target, *reelpack.read_grid(strip), progress=kill)", id="write-grid"),
]


@pytest.mark.parametrize("signum", [signal.SIGTERM, signal.SIGHUP], ids=["sigterm", "sighup"])
@pytest.mark.parametrize("call", CALLS)
def test_a_signal_during_a_write_leaves_the_old_file(make_strip, tmp_path, call, signum):
    strip = make_strip("strip.rpk", "-n", "8", "-W", "64", "-H", "48")
    target = tmp_path / "target.rpk"
    target.write_bytes(OLD)
    script = textwrap.dedent(f"""
        import os, sys
        import reelpack
        strip, target = sys.argv[1:3]
        frames = reelpack.read_frames(strip)
        def kill(done, total):
            os.kill(os.getpid(), {int(signum)})
        {call}
        print("the call went on after the signal")
    """)
    env = dict(os.environ, PYTHONPATH=str(BIN.parent / "python"))
    done = subprocess.run([sys.executable, "-c", script, strip, target], env=env, capture_output=True, text=True)
    assert done.returncode == -signum, (done.returncode, done.stdout, done.stderr)
    assert target.read_bytes() == OLD
    assert sorted(p.name for p in tmp_path.iterdir()) == ["strip.rpk", "target.rpk"]
