"""Calls on two threads at once: each releases the GIL while the module works,
and hosts on two threads keep apart."""

import os
import subprocess
import sys
import textwrap
from concurrent.futures import ThreadPoolExecutor

import numpy

import reelpack
from conftest import BIN

# The writer's strip is larger than a pipe holds, so its write cannot end
# before the reader drains the pipe. The reader reads one byte (the writer is
# now inside write, in the module's writes), then reads a grid of another strip
# to the end, then drains the pipe. A write that held the GIL while blocked on
# the full pipe would stop the reader's thread for ever: the child then hangs,
# and the timeout below only ends it.
OVERLAP = textwrap.dedent("""
    import sys, threading
    sys.path.insert(0, sys.argv[1])
    import reelpack
    strip_a, strip_b, fifo, grid_out = sys.argv[2:6]
    frames = reelpack.read_frames(strip_a)
    writer = threading.Thread(target=reelpack.write, args=(fifo, frames),
                              kwargs={"layout": reelpack.info(strip_a).layout})
    writer.start()
    with open(fifo, "rb") as pipe:
        data = pipe.read(1)
        grid, _ = reelpack.read_grid(strip_b)
        still_writing = writer.is_alive()
        data += pipe.read()
    writer.join()
    grid.tofile(grid_out)
    sys.stdout.buffer.write(b"writing during the read: %d\\n" % still_writing)
    sys.stdout.buffer.write(data)
""")


def test_a_read_runs_to_its_end_while_a_write_on_another_thread_is_inside_the_module(make_strip, tmp_path):
    strip_a = make_strip("a.rpk", "-n", "20", "-W", "320", "-H", "240")  # 6 MB
    strip_b = make_strip("b.rpk", "-n", "9", "-W", "40", "-H", "30", "-L", "2")
    fifo = tmp_path / "pipe"
    os.mkfifo(fifo)
    done = subprocess.run([sys.executable, "-c", OVERLAP, str(BIN.parent / "python"), strip_a, strip_b, fifo,
                           tmp_path / "grid.raw"], capture_output=True, timeout=60)
    assert done.returncode == 0, done.stderr.decode()
    report, written = done.stdout.split(b"\n", 1)
    assert report == b"writing during the read: 1"
    assert written == strip_a.read_bytes()
    expected, _ = reelpack.read_grid(strip_b)
    numpy.testing.assert_array_equal(numpy.fromfile(tmp_path / "grid.raw", numpy.uint8), expected.ravel())


def test_threads_on_different_strips_get_what_one_thread_gets(make_strip, tmp_path):
    strips = [make_strip(f"s{k}.rpk", "-n", str(3 + k), "-W", str(16 + 8 * k), "-H", "20", "-L", str(k))
              for k in range(6)]

    def copy(job):
        round, strip = job
        copied, image, saved = (tmp_path / f"{round}-{strip.stem}.{suffix}" for suffix in ("rpk", "png", "saved.rpk"))
        reelpack.write(copied, reelpack.read_frames(strip), layout=reelpack.info(strip).layout)
        reelpack.open_image(strip, image)
        reelpack.save_image(image, saved)  # the save watches the module's windows, on its own thread
        same = copied.read_bytes() == strip.read_bytes() == saved.read_bytes()
        return same and len(list(reelpack.iter_frames(strip)))

    with ThreadPoolExecutor(4) as pool:
        results = list(pool.map(copy, [(round, strip) for round in range(4) for strip in strips]))
    assert results == [3 + k for k in range(6)] * 4
