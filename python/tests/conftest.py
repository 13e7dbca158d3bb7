"""The package as built by the linux preset, and the tools that make its reference outputs."""

import os
import subprocess
import sys
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
BIN = Path(os.environ.get("REELPACK_BIN", ROOT / "build" / "linux" / "bin"))
# The build's package, not one installed for the user.
sys.path.insert(0, str(BIN.parent / "python"))


def run(*args: object, **kwargs) -> subprocess.CompletedProcess:
    return subprocess.run([str(a) for a in args], check=True, capture_output=True, **kwargs)


def reelhost(*args: object) -> subprocess.CompletedProcess:
    return run(BIN / "reelhost", *args)


def reelhost_failure(*args: object) -> str:
    """The sentence reelhost prints for a failed command, without its "reelhost: "."""
    done = subprocess.run([str(BIN / "reelhost")] + [str(a) for a in args], capture_output=True, text=True)
    assert done.returncode != 0, done
    line = done.stderr.strip().splitlines()[-1]
    assert line.startswith("reelhost: "), line
    return line[len("reelhost: "):]


@pytest.fixture
def make_strip(tmp_path):
    """make_strip(name, *mkstrip options) -> the path of a new strip in tmp_path."""

    def make(name: str, *options: object) -> Path:
        path = tmp_path / name
        run(BIN / "mkstrip", "-o", path, *options)
        return path

    return make


def read_pam_stream(data: bytes):
    """The images of a stream of PAM images, as (height, width, depth) uint8 arrays."""
    import numpy

    images, at = [], 0
    while at < len(data):
        end = data.index(b"ENDHDR\n", at) + len(b"ENDHDR\n")
        fields = dict(line.split(" ", 1) for line in data[at:end].decode().splitlines()[1:-1])
        shape = (int(fields["HEIGHT"]), int(fields["WIDTH"]), int(fields["DEPTH"]))
        size = shape[0] * shape[1] * shape[2]
        images.append(numpy.frombuffer(data[end:end + size], numpy.uint8).reshape(shape))
        at = end + size
    return images
