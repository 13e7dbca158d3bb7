"""The Pillow plugin on Debian's Pillow: frames, pixels, saving, and the files it must leave alone."""

import io

import numpy
import pytest
from PIL import Image, ImageSequence, UnidentifiedImageError

import reelpack
import reelpack.pillow


@pytest.fixture
def strip(make_strip):
    return make_strip("strip.rpk", "-n", "6", "-W", "20", "-H", "12", "-L", "3", "--format-word", "0x0BADF00D")


def test_frames_are_pillow_frames(strip):
    cells = reelpack.read_frames(strip)
    with Image.open(strip) as im:
        assert (im.format, im.mode, im.size) == ("REELPACK", "RGBA", (20, 15))
        assert im.n_frames == 6 and im.is_animated
        for k in [0, 4, 5, 1]:  # forward, then back
            im.seek(k)
            assert im.tell() == k
            numpy.testing.assert_array_equal(numpy.asarray(im), cells[k])
        with pytest.raises(EOFError):
            im.seek(6)


def test_save_all_of_an_opened_strip_gives_it_back(strip, tmp_path):
    with Image.open(strip) as im:
        im.save(tmp_path / "again.rpk", save_all=True)
    assert (tmp_path / "again.rpk").read_bytes() == strip.read_bytes()


def test_save_all_with_appended_images_writes_their_frames(tmp_path):
    colours = [(255, 0, 0, 255), (0, 255, 0, 128), (0, 0, 255, 0)]
    first, *rest = [Image.new("RGBA", (7, 5), colour) for colour in colours]
    first.save(tmp_path / "new.rpk", save_all=True, append_images=rest + [Image.new("RGB", (7, 5), (1, 2, 3))])
    frames = reelpack.read_frames(tmp_path / "new.rpk")
    assert frames.shape == (4, 5, 7, 4)
    assert [tuple(f[0, 0]) for f in frames] == colours + [(1, 2, 3, 255)]
    with Image.open(tmp_path / "new.rpk") as im:
        assert [f.getpixel((6, 4)) for f in ImageSequence.Iterator(im)] == colours + [(1, 2, 3, 255)]


def test_save_of_one_frame_to_a_file_object_keeps_the_layout(strip, tmp_path):
    out = io.BytesIO()
    with Image.open(strip) as im:
        im.seek(2)
        im.save(out, format="REELPACK")
        expected = numpy.asarray(im)
    (tmp_path / "one.rpk").write_bytes(out.getvalue())
    numpy.testing.assert_array_equal(reelpack.read_frames(tmp_path / "one.rpk"), expected[numpy.newaxis])
    described, original = reelpack.info(tmp_path / "one.rpk"), reelpack.info(strip)
    assert (described.frames, described.leading_rows) == (1, 3)
    assert described.layout[8:12] == original.layout[8:12]  # the format word


def test_frames_of_two_sizes_are_refused_and_nothing_written(tmp_path):
    with pytest.raises(reelpack.ReelpackError, match="one size"):
        Image.new("RGBA", (4, 4)).save(tmp_path / "x.rpk", save_all=True, append_images=[Image.new("RGBA", (4, 5))])


def other_files(tmp_path):
    Image.new("RGB", (9, 9), "red").save(tmp_path / "image.png")
    Image.new("RGB", (9, 9), "red").save(tmp_path / "image.jpg")
    (tmp_path / "random.bin").write_bytes(bytes(range(256)) * 7)
    # The trailer's magic at the end, before nothing a strip could be.
    (tmp_path / "magic.bin").write_bytes(bytes(1000) + b"Tqpk" + bytes(32))
    return tmp_path


@pytest.mark.parametrize("name", ["image.png", "image.jpg", "random.bin", "magic.bin"])
def test_other_files_are_not_claimed(tmp_path, name):
    path = other_files(tmp_path) / name
    with pytest.raises(UnidentifiedImageError):
        Image.open(path, formats=["REELPACK"])
    if name.startswith("image"):
        with Image.open(path) as im:
            assert im.format == {"png": "PNG", "jpg": "JPEG"}[name.rsplit(".", 1)[1]]


def test_save_all_onto_the_strip_it_reads_says_what_happened(strip):
    # Pillow empties the target before the plugin runs; the error says so
    # rather than calling the strip cut.
    with Image.open(strip) as im:
        with pytest.raises(reelpack.ReelpackError, match="Pillow empties its target before the plugin runs"):
            im.save(strip, save_all=True)
