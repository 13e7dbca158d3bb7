"""The Python package's benchmark, run by bench/python.sh under /usr/bin/python3.

  python_bench.py arrays STRIP ROUNDS        read_frames and write beside numpy's own file calls
  python_bench.py many FOLDER ROUNDS         reelpack.dask.convert beside xargs -P and reelhost open
  python_bench.py peak WHAT STRIP            (a child of arrays) do one thing and exit

Each pair runs in alternating rounds, the first of the pair changing every
round; figures are medians. The workers, xargs's -P and the cores of every
child are those this process may use: under taskset -c 0,1, two.
"""

import os
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

import numpy

import reelpack

MIB = 1 << 20


def timed(call):
    start = time.perf_counter()
    call()
    return time.perf_counter() - start


def alternate(rounds, pairs):
    """Times every (name, call, cleanup) of pairs in alternating order: the medians by name."""
    times = {name: [] for name, _, _ in pairs}
    for round_ in range(rounds):
        order = pairs if round_ % 2 == 0 else pairs[::-1]
        for name, call, cleanup in order:
            times[name].append(timed(call))
            cleanup()
    return {name: statistics.median(values) for name, values in times.items()}


def verdict(ratio, goal, at_most=True):
    met = ratio <= goal if at_most else ratio >= goal
    return f"goal {'<=' if at_most else '>='} {goal}: {'met' if met else 'MISSED'}"


# --- arrays ------------------------------------------------------------------

def frame_bytes(strip):
    info = reelpack.info(strip)
    shape = (info.frames, info.height + info.leading_rows, info.width, 4)
    return info, shape, int(numpy.prod(shape))


def peak(what, strip):
    """Peak resident set (MiB) of a fresh interpreter that imports the package and does `what`.

    Measured by /usr/bin/time: a child forked from this process would count
    this process's pages from before its exec.
    """
    report = strip.with_name("peak.txt")
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report, sys.executable, __file__, "peak", what, strip],
                   check=True)
    return int(report.read_text().split()[-1]) / 1024


def child(what, strip):
    _, shape, count = frame_bytes(strip)
    if what == "read_frames":
        reelpack.read_frames(strip)
    elif what == "fromfile":
        numpy.fromfile(strip, numpy.uint8, count=count).reshape(shape)


def arrays(strip, rounds):
    strip = Path(strip)
    info, shape, count = frame_bytes(strip)
    ours_out, ref_out = strip.with_name("write.rpk"), strip.with_name("tofile.raw")

    def remove():
        for path in (ours_out, ref_out):
            path.unlink(missing_ok=True)

    frames = reelpack.read_frames(strip)
    same_read = numpy.array_equal(frames, numpy.fromfile(strip, numpy.uint8, count=count).reshape(shape))
    reelpack.write(ours_out, frames, layout=info.layout)
    same_write = ours_out.read_bytes() == strip.read_bytes()
    remove()

    read = alternate(rounds, [
        ("read_frames", lambda: reelpack.read_frames(strip), lambda: None),
        ("fromfile", lambda: numpy.fromfile(strip, numpy.uint8, count=count).reshape(shape), lambda: None),
    ])
    write = alternate(rounds, [
        ("write", lambda: reelpack.write(ours_out, frames, layout=info.layout), remove),
        ("tofile", lambda: frames.tofile(ref_out), remove),
    ])

    def row(label, ours, ref_name, ref, goal):
        ratio = ours / ref
        print(f"  {label:<12} {ours:7.3f} s {count / ours / 1e6:6.0f} MB/s   {ref_name:<15} {ref:7.3f} s"
              f" {count / ref / 1e6:6.0f} MB/s   ratio {ratio:4.2f}  {verdict(ratio, goal)}")

    row("read_frames", read["read_frames"], "numpy.fromfile", read["fromfile"], 1.2)
    row("write", write["write"], "ndarray.tofile", write["tofile"], 1.2)
    array_mib = count / MIB
    base, ours_peak, ref_peak = (peak(what, strip) for what in ("imports", "read_frames", "fromfile"))
    print(f"  peak (fresh process): read_frames {ours_peak:.0f} MiB = array {array_mib:.0f} MiB"
          f" + {ours_peak - array_mib:.0f} MiB (numpy.fromfile {ref_peak:.0f} MiB; the interpreter with numpy"
          f" and reelpack imported {base:.0f} MiB); goal <= the array + 64 MiB:"
          f" {'met' if ours_peak <= array_mib + 64 else 'MISSED'}")
    print(f"  read_frames gives numpy.fromfile's array: {'yes' if same_read else 'NO'};"
          f" write(read_frames(s), layout=info(s).layout) gives the strip: {'yes' if same_write else 'NO'}")


# --- many strips ---------------------------------------------------------------

def many(folder, rounds):
    from distributed import Client
    from reelpack.dask import convert, local_cluster

    folder = Path(folder)
    strips = sorted(folder.glob("*.rpk"))
    out = folder.parent / "dask-out"
    cores = len(os.sched_getaffinity(0))
    reelhost = Path(__file__).resolve().parents[1] / "build" / "linux" / "bin" / "reelhost"
    xargs = f"ls *.rpk | xargs -P {cores} -I{{}} {reelhost} open {{}} -o {{}}.png >/dev/null"

    def remove_xargs():
        for png in folder.glob("*.png*"):
            png.unlink()

    def remove_dask():
        shutil.rmtree(out, ignore_errors=True)

    def run(command, **kwargs):
        subprocess.run(command, check=True, **kwargs)

    def check(result):
        if result.errors or len(result.outputs) != len(strips):
            raise SystemExit(f"python_bench: convert failed: {list(result.errors.values())[:3]}")

    with local_cluster() as cluster, Client(cluster) as client:
        check(convert(strips, out, client=client))
        remove_dask()
        times = alternate(rounds, [
            ("xargs", lambda: run(["bash", "-c", xargs], cwd=folder), remove_xargs),
            # A fresh interpreter that starts its own LocalCluster and closes it, timed whole.
            ("fresh", lambda: run([sys.executable, __file__, "convert", str(folder), str(out)]), remove_dask),
            ("warm", lambda: check(convert(strips, out, client=client)), remove_dask),
        ])
    count = len(strips)

    def row(label, seconds):
        ratio = times["xargs"] / seconds
        print(f"  {label:<56} {seconds:6.2f} s {count / seconds:6.0f} strips/s   ratio {ratio:4.2f}"
              f"  {verdict(ratio, 0.8, at_most=False)}")

    print(f"  {'xargs -P ' + str(cores) + ' reelhost open (the reference)':<56} {times['xargs']:6.2f} s"
          f" {count / times['xargs']:6.0f} strips/s")
    row(f"python3 running convert on its own LocalCluster of {cores}", times["fresh"])
    row(f"convert on a LocalCluster of {cores} already started", times["warm"])


def convert_main(folder, out):
    from reelpack.dask import convert

    result = convert(sorted(Path(folder).glob("*.rpk")), out)
    if result.errors:
        raise SystemExit(f"python_bench: convert failed: {list(result.errors.values())[:3]}")


if __name__ == "__main__":
    mode, *args = sys.argv[1:]
    if mode == "arrays":
        arrays(args[0], int(args[1]))
    elif mode == "many":
        many(args[0], int(args[1]))
    elif mode == "convert":
        convert_main(*args)
    elif mode == "peak":
        child(*args)
    else:
        raise SystemExit(__doc__)
