"""The Python examples of the README and docs/python.md, run as written in a
folder that holds the sample strip they name, so that they cannot drift from
what the package does."""

import os
import subprocess
import sys

import pytest

import reelpack
from conftest import BIN, ROOT


def indented_block(document: str, first_line: str) -> str:
    """The Markdown code block, indented by four spaces, that begins with first_line."""
    lines = (ROOT / document).read_text(encoding="utf-8").splitlines()
    start = lines.index("    " + first_line)
    block = []
    for line in lines[start:]:
        if line and not line.startswith("    "):
            break
        block.append(line[4:])
    return "\n".join(block).strip() + "\n"


EXAMPLES = [
    pytest.param("README.md", "import reelpack", id="readme"),
    pytest.param("docs/python.md", "from PIL import Image, ImageSequence", id="python-md-pillow"),
]


@pytest.mark.parametrize("document, first_line", EXAMPLES)
def test_example_runs_as_written(make_strip, tmp_path, document, first_line):
    make_strip("sample.rpk", "-n", "6", "-W", "40", "-H", "30", "-L", "2")
    env = dict(os.environ, PYTHONPATH=str(BIN.parent / "python"))
    done = subprocess.run([sys.executable, "-c", indented_block(document, first_line)], cwd=tmp_path, env=env,
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    # Each writes a strip of its own; every one is a whole strip.
    written = sorted(p for p in tmp_path.glob("*.rpk") if p.name != "sample.rpk")
    assert written
    for strip in written:
        assert reelpack.info(strip).frames > 0
