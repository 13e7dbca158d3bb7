"""Many strips at once on Dask: one task per file, on a cluster's workers.

``convert`` opens strips to grid images (or saves grid images back to strips)
exactly as ``reelhost open`` and ``reelhost save`` do, one task per file on a
``distributed.Client``, or on a ``LocalCluster`` of this machine when no client
is given. A file that cannot be converted is reported with the sentence that
``reelhost`` prints for it; it fails its own task and no other.
"""

from __future__ import annotations

import multiprocessing
import os
from pathlib import Path
from typing import Iterable, Literal, NamedTuple, Optional

import dask
import distributed

from reelpack import PathLike, ReelpackError, open_image, save_image

__all__ = ["Conversion", "convert", "local_cluster"]

# What each kind of output is called; "rpk" saves grid images back to strips.
_SUFFIXES = {"png": ".png", "pam": ".pam", "rpk": ".rpk"}


class Conversion(NamedTuple):
    """What ``convert`` did, keyed by each input path as it was given.

    ``outputs`` maps every converted file to what was written: the image (its
    sidecar is the image's path plus ``.reelpack``), or with ``to="rpk"`` the
    strip. ``errors`` maps every file that could not be converted to the reason,
    the sentence that ``reelhost`` prints for it; nothing was written for it.
    """

    outputs: dict[Path, Path]
    errors: dict[Path, str]


def _convert_one(source: str, target: str, to: str) -> Optional[str]:
    """One task: the reason the file could not be converted, or None.

    The module's refusals and the system's failures come back as data, so that
    the worker's log holds no traceback for what is only a bad file; anything
    else fails the task and ``convert`` reports it for this file alone.
    """
    try:
        if to == "rpk":
            save_image(source, target)
        else:
            open_image(source, target)
    except ReelpackError as error:
        return str(error)
    return None


def _targets(sources: list[Path], out_folder: Path, suffix: str) -> list[Path]:
    """The output of every source, refusing two that would write one file.

    Two inputs of one name (``x/a.rpk`` and ``y/a.rpk``) would write the same
    output, the later silently replacing the earlier: refused before anything
    runs.
    """
    targets = [out_folder / (source.stem + suffix) for source in sources]
    written: dict[str, Path] = {}
    for source, target in zip(sources, targets):
        key = os.path.normcase(os.path.abspath(target))
        if key in written:
            raise ValueError(f"{written[key]} and {source} would both be written as {target}")
        written[key] = source
    return targets


def _run(client: distributed.Client, jobs: list[tuple[Path, Path]], to: str) -> Conversion:
    futures = client.map(
        _convert_one,
        [os.path.abspath(source) for source, _ in jobs],
        [os.path.abspath(target) for _, target in jobs],
        to=to,
        key="reelpack-save" if to == "rpk" else "reelpack-open",
        pure=False,
    )
    try:
        distributed.wait(futures)
        finished = [future for future in futures if future.status == "finished"]
        reasons = dict(zip(finished, client.gather(finished)))
        outputs: dict[Path, Path] = {}
        errors: dict[Path, str] = {}
        for (source, target), future in zip(jobs, futures):
            if future in reasons:
                reason = reasons[future]
            else:
                failure = future.exception()
                reason = f"{type(failure).__name__}: {failure}"
            if reason is None:
                outputs[source] = target
            else:
                errors[source] = reason
        return Conversion(outputs, errors)
    finally:
        # An interrupted call leaves no work behind on a shared cluster.
        client.cancel(futures)


def _usable_cores() -> int:
    """The cores this process may run on (``taskset`` narrows them)."""
    if hasattr(os, "sched_getaffinity"):
        return len(os.sched_getaffinity(0))
    return os.cpu_count() or 1


def local_cluster(workers: Optional[int] = None) -> distributed.LocalCluster:
    """The cluster ``convert`` starts when it is given no client.

    ``workers`` single-threaded worker processes (by default one per core this
    process may use), as ``xargs -P`` runs one program per core. Close it when
    done (``with local_cluster() as cluster, Client(cluster) as client:``);
    several ``convert`` calls on one client share its start.

    It listens on the loopback only, and shows no dashboard.
    """
    # Workers forked from a server that has imported distributed once start
    # in half the time of fresh interpreters and, unlike forks of this
    # process, inherit none of its threads' locks.
    methods = multiprocessing.get_all_start_methods()
    method = "forkserver" if "forkserver" in methods else "spawn"
    with dask.config.set({"distributed.worker.multiprocessing-method": method}):
        return distributed.LocalCluster(
            n_workers=workers or _usable_cores(),
            threads_per_worker=1,
            processes=True,
            host="127.0.0.1",
            dashboard_address=None,
            # The scheduler serves its health routes even with no dashboard, by
            # default on port 8787: a free port instead meets no other cluster.
            scheduler_kwargs={"dashboard_address": "127.0.0.1:0"},
        )


def convert(
    paths: Iterable[PathLike],
    out_folder: PathLike,
    to: Literal["png", "pam", "rpk"] = "png",
    client: Optional[distributed.Client] = None,
) -> Conversion:
    """Convert many files at once, one task per file.

    With ``to="png"`` or ``to="pam"`` every path is a strip, opened to a grid
    image in ``out_folder`` named after it, as ``reelhost open`` writes it:
    ``a.rpk`` gives ``out_folder/a.png`` and its sidecar ``a.png.reelpack``.
    With ``to="rpk"`` every path is a grid image with its sidecar beside it,
    saved back as ``out_folder/a.rpk``, as ``reelhost save`` writes it.

    The tasks run on ``client``'s cluster, whose workers must see the files
    under the same names (a shared file system) and have ``reelpack``
    installed. Without a client, a ``LocalCluster`` of one single-threaded
    worker process per core this process may use runs them, and is closed
    before the call returns. Its workers start by importing the caller's main
    module again, so a script makes that call under
    ``if __name__ == "__main__":``, as for any worker processes in Python.

    A file that cannot be converted fails its own task alone: it is reported in
    ``errors`` with the reason, and nothing is written for it; every output is
    written whole or not at all. Two inputs that would write the same output
    raise ``ValueError`` before anything runs, as does an unknown ``to``.
    """
    if to not in _SUFFIXES:
        raise ValueError(f"to must be one of {', '.join(_SUFFIXES)}, not {to!r}")
    sources = [Path(path) for path in paths]
    folder = Path(out_folder)
    jobs = list(zip(sources, _targets(sources, folder, _SUFFIXES[to])))
    if not jobs:
        return Conversion({}, {})
    folder.mkdir(parents=True, exist_ok=True)
    if client is not None:
        return _run(client, jobs, to)
    with local_cluster(min(_usable_cores(), len(jobs))) as cluster, distributed.Client(cluster) as local:
        return _run(local, jobs, to)
