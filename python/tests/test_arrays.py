"""The package's arrays and files against reelhost's outputs for the same strips."""

import struct

import numpy
import pytest

import reelpack
from conftest import read_pam_stream, reelhost
from strips import STRIPS


@pytest.fixture(params=STRIPS)
def strip(request, make_strip):
    return make_strip("strip.rpk", *request.param)


def pam_image(path):
    (image,) = read_pam_stream(path.read_bytes())
    return image


def test_info_equals_reelhost_info(strip):
    lines = reelhost("info", strip).stdout.decode().splitlines()
    record = dict(line.split(" = ") for line in lines if line.startswith("  "))
    record = {name.strip(): value for name, value in record.items()}
    described = reelpack.info(strip)
    assert (described.frames, described.width, described.height, described.leading_rows, described.grid_rows,
            described.grid_columns) == tuple(int(record[name]) for name in (
                "frameCount", "frameWidth", "frameHeight", "leadingRows", "gridRows", "gridColumns"))
    # The record's bytes, field by field, in the host's native byte order.
    fields = struct.unpack("<IiIhhhHhhh10s", described.layout)
    assert fields[:10] == tuple(int(record[name], 0) for name in (
        "magic", "frameCount", "formatWord", "frameWidth", "frameHeight", "leadingRows", "opaqueShort", "columnGap",
        "gridRows", "gridColumns"))
    assert fields[10] == bytes.fromhex(record["tailBytes"])


def test_read_frames_equals_reelhost_frames(strip):
    expected = read_pam_stream(reelhost("frames", strip, "-o", "-").stdout)
    frames = reelpack.read_frames(strip)
    described = reelpack.info(strip)
    assert frames.dtype == numpy.uint8 and frames.flags.c_contiguous
    assert frames.shape == (described.frames, described.height + described.leading_rows, described.width, 4)
    numpy.testing.assert_array_equal(frames, numpy.stack(expected))


def test_iter_frames_gives_the_frames_one_by_one(strip):
    cells = list(reelpack.iter_frames(strip))
    numpy.testing.assert_array_equal(numpy.stack(cells), reelpack.read_frames(strip))


def test_iter_frames_stopped_early_leaves_nothing_running(strip):
    for _ in range(3):  # a cursor left at its first cell each time
        first = next(reelpack.iter_frames(strip))
    numpy.testing.assert_array_equal(first, reelpack.read_frames(strip)[0])


def test_write_of_read_frames_gives_the_strip_back(strip, tmp_path):
    copy = tmp_path / "copy.rpk"
    reelpack.write(copy, reelpack.read_frames(strip), layout=reelpack.info(strip).layout)
    assert copy.read_bytes() == strip.read_bytes()


def test_write_equals_reelhost_pack(strip, tmp_path):
    frames = reelpack.read_frames(strip)
    reelhost("frames", strip, "-o", tmp_path / "frames", "--format", "pam")
    reelhost("pack", tmp_path / "frames", "--leading-rows", "0", "-o", tmp_path / "packed.rpk")
    reelpack.write(str(tmp_path / "written.rpk"), frames, leading_rows=0)
    assert (tmp_path / "written.rpk").read_bytes() == (tmp_path / "packed.rpk").read_bytes()


def test_read_grid_equals_reelhost_open_pam(strip, tmp_path):
    reelhost("open", strip, "-o", tmp_path / "grid.pam")
    grid, layout = reelpack.read_grid(strip)
    numpy.testing.assert_array_equal(grid, pam_image(tmp_path / "grid.pam"))


def test_write_grid_equals_reelhost_save(strip, tmp_path):
    reelhost("open", strip, "-o", tmp_path / "grid.pam")
    reelhost("save", tmp_path / "grid.pam", "-o", tmp_path / "saved.rpk")
    grid, layout = reelpack.read_grid(strip)
    grid[0, 0] = (1, 2, 3, 4)  # an edit, which both must keep
    reelhost_grid = pam_image(tmp_path / "grid.pam").copy()
    reelhost_grid[0, 0] = (1, 2, 3, 4)
    (tmp_path / "edited.pam").write_bytes((tmp_path / "grid.pam").read_bytes()[:-reelhost_grid.nbytes]
                                          + reelhost_grid.tobytes())
    (tmp_path / "edited.pam.reelpack").write_bytes((tmp_path / "grid.pam.reelpack").read_bytes())
    reelhost("save", tmp_path / "edited.pam", "-o", tmp_path / "saved.rpk")
    reelpack.write_grid(tmp_path / "written.rpk", grid, layout)
    assert (tmp_path / "written.rpk").read_bytes() == (tmp_path / "saved.rpk").read_bytes()
    assert reelpack.read_frames(tmp_path / "written.rpk")[0, 0, 0].tolist() == [1, 2, 3, 4]


@pytest.mark.parametrize("extension", ["png", "pam"])
def test_open_image_and_save_image_are_reelhost_open_and_save(strip, tmp_path, extension):
    reelhost("open", strip, "-o", tmp_path / f"reelhost.{extension}")
    reelpack.open_image(strip, tmp_path / f"package.{extension}")
    for suffix in ("", ".reelpack"):
        assert (tmp_path / f"package.{extension}{suffix}").read_bytes() == \
            (tmp_path / f"reelhost.{extension}{suffix}").read_bytes()
    reelpack.save_image(tmp_path / f"package.{extension}", tmp_path / "saved.rpk")
    assert (tmp_path / "saved.rpk").read_bytes() == strip.read_bytes()
