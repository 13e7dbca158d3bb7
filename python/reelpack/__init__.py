"""Reelpack strips as numpy arrays, through the file-format module itself.

The package is a host of the module, as ``reelhost`` is: every call drives the
module's open or save through the host library, and writes what ``reelhost``
writes. A strip's frames are its cells, each ``height + leading_rows`` rows of
``width`` four-byte pixels (RGBA), so an array of frames has the shape
``(frames, height + leading_rows, width, 4)`` and the dtype ``uint8``.

Every refusal raises :class:`ReelpackError` (a :class:`ValueError`) with the
sentence ``reelhost`` prints for it; a failure of the system (a missing file,
no space left, permission denied) raises :class:`ReelpackOSError`, which is
both a ``ReelpackError`` and an :class:`OSError` with ``errno`` set. A call
that fails leaves no file behind: what it writes appears whole or not at all,
also when SIGTERM or SIGHUP ends the process during a call on the main thread.

The calls release the GIL while the module works, so threads on different
strips run at once. ``progress``, where a call takes it, is called as
``progress(done, total)`` whenever the module reports progress; an exception
it raises stops the call (nothing is written) and is raised in its place.
"""

from __future__ import annotations

import operator
import os
from dataclasses import dataclass
from typing import Callable, Iterator, Optional, Tuple, Union

import numpy


class ReelpackError(ValueError):
    """A strip, image or request that reelpack refuses, with reelhost's sentence."""


class ReelpackOSError(ReelpackError, OSError):
    """A failure of the system (a missing file, no space left, permission denied).

    Its text is reelhost's sentence; ``errno`` says which failure it was.
    """

    def __reduce__(self):
        # Pickled (to another process, as Dask does) with its errno, which
        # OSError keeps outside the arguments.
        return _os_error, (str(self), self.errno)


def _os_error(sentence: str, code: Optional[int]) -> ReelpackOSError:
    error = ReelpackOSError(sentence)
    error.errno = code
    return error


# After the errors, which the extension raises.
from . import _reelpack  # noqa: E402
from ._termination import ends_cleanly  # noqa: E402

__all__ = [
    "ReelpackError", "ReelpackOSError", "StripInfo", "info", "read_frames", "iter_frames", "read_grid",
    "write", "write_grid", "open_image", "save_image",
]

PathLike = Union[str, "os.PathLike[str]"]
Progress = Optional[Callable[[int, int], object]]


@dataclass(frozen=True)
class StripInfo:
    """What the module describes for a strip, before its pixels.

    ``layout`` is the 36-byte layout record the module leaves with the
    document (native byte order, as the host keeps it); ``write`` and
    ``write_grid`` take it back.
    """

    frames: int
    width: int
    height: int
    leading_rows: int
    grid_rows: int
    grid_columns: int
    layout: bytes


def _path(path: PathLike) -> str:
    return os.fsdecode(os.fspath(path))


def info(path: PathLike) -> StripInfo:
    """Describe the strip at ``path``: frames, frame size, leading rows, grid and layout record."""
    return StripInfo(*_reelpack.info(_path(path)))


def read_frames(path: PathLike, *, progress: Progress = None) -> numpy.ndarray:
    """Every frame of the strip, as ``reelhost frames`` writes them.

    Returns a new array of shape ``(frames, height + leading_rows, width, 4)``,
    ``uint8``: each cell with its leading rows, in frame order.
    """
    return _reelpack.read_frames(_path(path), progress)


def iter_frames(path: PathLike) -> Iterator[numpy.ndarray]:
    """The frames of the strip one at a time, each an array ``(height + leading_rows, width, 4)``.

    The module reads the next cell while the current one is used, so memory
    holds a cell or two whatever the strip's length. Leaving the loop early
    stops the read. Refusals are raised when the iteration starts (a file that
    is no strip) or at the cell where the read failed.
    """
    cursor = _reelpack.FrameCursor(_path(path))
    try:
        while True:
            cell = cursor.next()
            if cell is None:
                return
            yield cell
    finally:
        cursor.close()


def read_grid(path: PathLike, *, progress: Progress = None) -> Tuple[numpy.ndarray, bytes]:
    """The strip as the module lays it out: its grid image and its layout record.

    The grid is an array ``(rows, columns, 4)``, ``uint8``, equal to the image
    of ``reelhost open STRIP -o IMAGE.pam``: the cells in their grid, gaps and
    blank cells zero.
    """
    return tuple(_reelpack.read_grid(_path(path), progress))  # type: ignore[return-value]


def _require_pixels(task: str, array: object, name: str, ndim: int) -> numpy.ndarray:
    """The array as the module takes it, or a ReelpackError that says what is wrong.

    No copy is made: an array of another dtype or layout is refused, with the
    call that converts it.
    """
    if not isinstance(array, numpy.ndarray):
        raise ReelpackError(f"{task}: {name} must be a numpy.ndarray, not {type(array).__name__}")
    if array.dtype != numpy.uint8:
        raise ReelpackError(f"{task}: {name} are {array.dtype}, where the module takes uint8 "
                            f"(array.astype(numpy.uint8) converts them)")
    if array.ndim != ndim or array.shape[-1] != 4:
        wanted = "(frames, rows, width, 4)" if ndim == 4 else "(rows, columns, 4)"
        raise ReelpackError(f"{task}: {name} have the shape {array.shape}, not {wanted}: four bytes a pixel")
    if not array.flags.c_contiguous:
        raise ReelpackError(f"{task}: {name} are not C-contiguous (numpy.ascontiguousarray makes a copy that is)")
    return array


def _require_layout(task: str, layout: object) -> bytes:
    if not isinstance(layout, (bytes, bytearray, memoryview)):
        raise ReelpackError(f"{task}: the layout record must be bytes, as info(path).layout gives it")
    return bytes(layout)


def write(path: PathLike, frames: numpy.ndarray, leading_rows: Optional[int] = None,
          layout: Optional[bytes] = None, *, progress: Progress = None) -> None:
    """Write a new strip of ``frames``, as ``reelhost pack`` does.

    ``frames`` is an array ``(N, cell_height, width, 4)``, ``uint8``,
    C-contiguous: whole cells, of which the first ``leading_rows`` rows are the
    leading rows. ``leading_rows`` defaults to the layout record's, or 0.
    ``layout`` (bytes, as ``info(path).layout`` gives it) gives the fields the
    module does not interpret, which the new strip keeps; so
    ``write(p2, read_frames(p1), layout=info(p1).layout)`` writes ``p1`` again,
    byte for byte.
    """
    target = _path(path)
    task = f"cannot pack {target}"
    cells = _require_pixels(task, frames, "the frames", 4)
    if leading_rows is not None:
        try:
            leading_rows = operator.index(leading_rows)
        except TypeError:
            raise ReelpackError(f"{task}: leading_rows must be a whole number, not {leading_rows!r}") from None
        if not -32768 <= leading_rows <= 32767:
            raise ReelpackError(f"{task}: {leading_rows} leading rows do not fit the record's 16 bits")
    record = None if layout is None else _require_layout(task, layout)
    with ends_cleanly():
        _reelpack.write(target, cells, leading_rows, record, progress)


def write_grid(path: PathLike, grid: numpy.ndarray, layout: bytes, *, progress: Progress = None) -> None:
    """Save a grid image with its layout record as a strip, as ``reelhost save`` does.

    ``grid`` is an array ``(rows, columns, 4)``, ``uint8``, C-contiguous, laid
    out as ``read_grid`` gives it; ``layout`` is the record ``read_grid`` gave.
    """
    target = _path(path)
    task = f"cannot save {target}"
    image = _require_pixels(task, grid, "the grid's pixels", 3)
    record = _require_layout(task, layout)
    with ends_cleanly():
        _reelpack.write_grid(target, image, record, progress)


def open_image(strip: PathLike, image: PathLike) -> None:
    """Do what ``reelhost open STRIP -o IMAGE`` does.

    Writes the grid image (PNG or PAM, by the name's extension) and beside it
    the sidecar ``IMAGE.reelpack`` that a later save needs.
    """
    with ends_cleanly():
        _reelpack.open_image(_path(strip), _path(image))


def save_image(image: PathLike, strip: PathLike) -> None:
    """Do what ``reelhost save IMAGE -o STRIP`` does: the grid image and its sidecar back as a strip."""
    with ends_cleanly():
        _reelpack.save_image(_path(image), _path(strip))
