from pathlib import Path
from typing import Iterable, Literal, NamedTuple, Optional

import distributed

from reelpack import PathLike

class Conversion(NamedTuple):
    outputs: dict[Path, Path]
    errors: dict[Path, str]

def local_cluster(workers: Optional[int] = ...) -> distributed.LocalCluster: ...
def convert(paths: Iterable[PathLike], out_folder: PathLike, to: Literal["png", "pam", "rpk"] = ...,
            client: Optional[distributed.Client] = ...) -> Conversion: ...
