"""Reelpack strips in Pillow: ``import reelpack.pillow`` registers the format.

``Image.open("x.rpk")`` gives the strip's frames as Pillow frames, as an
animated GIF's: ``n_frames``, ``is_animated``, ``seek(k)``, ``tell()``; each
frame is its cell (leading rows included), in mode ``RGBA``. The strip's layout
record is ``im.info["layout"]``. The frames are read in order through
``reelpack.iter_frames``, one cell at a time; seeking back starts the read
again. Strips are opened from files (a name, or a file object with one).

``im.save("y.rpk", save_all=True, append_images=[...])`` writes a strip of
every frame of ``im`` and of the appended images, converted to RGBA, all of
one size; without ``save_all``, a strip of the current frame. The keywords
``leading_rows`` and ``layout`` are those of ``reelpack.write``; ``layout``
defaults to ``im.info["layout"]``, so a strip opened and saved again keeps its
fields.

A strip is known by the trailer at its end, not by its first bytes: Pillow's
prefix test cannot tell, so the plugin reads the file's end, and has the module
describe the strip, before it claims the file. Any other file (a PNG, a JPEG,
anything) is left to the other formats.
"""

from __future__ import annotations

import os
import shutil
import tempfile
from typing import IO, Iterator, List, Optional

import numpy
from PIL import Image, ImageFile, ImageSequence

import reelpack
from reelpack._termination import ends_cleanly

FORMAT = "REELPACK"
EXTENSION = ".rpk"
# The trailer's first field, big-endian: the record's magic.
_MAGIC = b"Tqpk"
_TRAILER_BYTES = 36


def _accept(prefix: bytes) -> bool:
    # A strip begins with pixels: only its end tells, which _open reads.
    return True


def _path_of(fp: IO[bytes], filename: object) -> Optional[str]:
    for name in (filename, getattr(fp, "name", None)):
        if isinstance(name, (str, bytes, os.PathLike)) and os.path.isfile(name):
            return os.fsdecode(name)
    return None


def _ends_in_trailer(fp: IO[bytes]) -> bool:
    fp.seek(0, os.SEEK_END)
    length = fp.tell()
    if length < _TRAILER_BYTES:
        return False
    fp.seek(length - _TRAILER_BYTES)
    return fp.read(len(_MAGIC)) == _MAGIC


class ReelpackImageFile(ImageFile.ImageFile):
    format = FORMAT
    format_description = "Reelpack strip"
    _close_exclusive_fp_after_loading = False

    def _open(self) -> None:
        # SyntaxError tells Pillow that this is not the format's file.
        if not _ends_in_trailer(self.fp):
            raise SyntaxError("not a Reelpack strip: its end holds no trailer")
        path = _path_of(self.fp, self.filename)
        if path is None:
            raise SyntaxError("a Reelpack strip is read from a file with a name")
        try:
            described = reelpack.info(path)
        except reelpack.ReelpackError as e:
            raise SyntaxError(str(e)) from e
        self._strip = path
        self._described = described
        self._size = (described.width, described.height + described.leading_rows)
        self.mode = "RGBA"
        self.info["layout"] = described.layout
        self.tile = []
        self._frame = 0
        self._cells: Optional[Iterator[numpy.ndarray]] = None
        self._next_cell = 0
        self._loaded_frame = -1

    @property
    def n_frames(self) -> int:
        return self._described.frames

    @property
    def is_animated(self) -> bool:
        return self._described.frames > 1

    def seek(self, frame: int) -> None:
        if not self._seek_check(frame):
            return
        self._frame = frame

    def tell(self) -> int:
        return self._frame

    def _cell(self, frame: int) -> numpy.ndarray:
        if self._cells is None or frame < self._next_cell:
            self._close_cells()
            self._cells = reelpack.iter_frames(self._strip)
            self._next_cell = 0
        while True:
            cell = next(self._cells)
            self._next_cell += 1
            if self._next_cell > frame:
                return cell

    def _close_cells(self) -> None:
        if self._cells is not None:
            self._cells.close()  # type: ignore[attr-defined]
            self._cells = None

    def load(self):
        if self._loaded_frame != self._frame:
            cell = self._cell(self._frame)
            self.im = Image.frombytes("RGBA", self.size, cell.tobytes()).im
            self._loaded_frame = self._frame
        return ImageFile.ImageFile.load(self)

    def close(self) -> None:
        self._close_cells()
        super().close()


def _frames_of(images: List[Image.Image]) -> numpy.ndarray:
    cells = [numpy.asarray(frame.convert("RGBA")) for image in images for frame in ImageSequence.Iterator(image)]
    sizes = {cell.shape for cell in cells}
    if len(sizes) != 1:
        raise reelpack.ReelpackError(f"the frames of a strip all have one size, not {len(sizes)} sizes")
    return numpy.ascontiguousarray(numpy.stack(cells))


def _write(im: Image.Image, fp: IO[bytes], filename: object, frames: numpy.ndarray) -> None:
    options = im.encoderinfo
    leading_rows = options.get("leading_rows")
    layout = options.get("layout", im.info.get("layout"))
    target = _path_of(fp, filename)
    if target is not None:
        # The module writes the file under a temporary name and renames it over
        # the one Pillow opened.
        reelpack.write(target, frames, leading_rows, layout)
        return
    # The folder goes too when SIGTERM or SIGHUP ends the process meanwhile.
    with ends_cleanly(), tempfile.TemporaryDirectory() as folder:
        strip = os.path.join(folder, "strip" + EXTENSION)
        reelpack.write(strip, frames, leading_rows, layout)
        with open(strip, "rb") as written:
            shutil.copyfileobj(written, fp)


def _save(im: Image.Image, fp: IO[bytes], filename: object) -> None:
    im.load()
    _write(im, fp, filename, _frames_of([im.copy()]))


def _refuse_own_strip(images: List[Image.Image], fp: IO[bytes], filename: object) -> None:
    # Pillow empties the target before the plugin runs: a strip whose frames
    # were still to be read from it has lost them, which this says plainly
    # instead of a cut file's error.
    target = _path_of(fp, filename)
    if target is None:
        return
    for image in images:
        source = getattr(image, "_strip", None)
        if source is not None and os.path.exists(source) and os.path.samefile(source, target):
            raise reelpack.ReelpackError(
                f"cannot save {target}: it is the strip whose frames the save was to read, and Pillow empties "
                f"its target before the plugin runs, so the strip is now empty; save under another name, "
                f"then rename it over the strip")


def _save_all(im: Image.Image, fp: IO[bytes], filename: object) -> None:
    images = [im] + list(im.encoderinfo.get("append_images", []))
    _refuse_own_strip(images, fp, filename)
    _write(im, fp, filename, _frames_of(images))


Image.register_open(FORMAT, ReelpackImageFile, _accept)
Image.register_save(FORMAT, _save)
Image.register_save_all(FORMAT, _save_all)
Image.register_extension(FORMAT, EXTENSION)
