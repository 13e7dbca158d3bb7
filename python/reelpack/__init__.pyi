import os
from dataclasses import dataclass
from typing import Callable, Iterator, Optional, Tuple, Union

import numpy
import numpy.typing

PathLike = Union[str, os.PathLike[str]]
Progress = Optional[Callable[[int, int], object]]
Pixels = numpy.typing.NDArray[numpy.uint8]

class ReelpackError(ValueError): ...

class ReelpackOSError(ReelpackError, OSError): ...

@dataclass(frozen=True)
class StripInfo:
    frames: int
    width: int
    height: int
    leading_rows: int
    grid_rows: int
    grid_columns: int
    layout: bytes

def info(path: PathLike) -> StripInfo: ...
def read_frames(path: PathLike, *, progress: Progress = ...) -> Pixels: ...
def iter_frames(path: PathLike) -> Iterator[Pixels]: ...
def read_grid(path: PathLike, *, progress: Progress = ...) -> Tuple[Pixels, bytes]: ...
def write(path: PathLike, frames: Pixels, leading_rows: Optional[int] = ..., layout: Optional[bytes] = ...,
          *, progress: Progress = ...) -> None: ...
def write_grid(path: PathLike, grid: Pixels, layout: bytes, *, progress: Progress = ...) -> None: ...
def open_image(strip: PathLike, image: PathLike) -> None: ...
def save_image(image: PathLike, strip: PathLike) -> None: ...
