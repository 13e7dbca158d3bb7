"""Refusals: reelhost's sentence in a ReelpackError (ReelpackOSError for the system's
failures), and no file left behind or changed."""

import errno
import os
import pickle

import numpy
import pytest

import reelpack
from conftest import reelhost_failure

OLD = b"a file that was there before"


@pytest.fixture
def files(make_strip, tmp_path):
    """A strip, a cut copy of it, a PNG, and an old file in the target's place."""
    strip = make_strip("strip.rpk", "-n", "5", "-W", "32", "-H", "24", "-L", "2")
    data = strip.read_bytes()
    (tmp_path / "cut.rpk").write_bytes(data[:5000] + data[-36:])
    (tmp_path / "image.png").write_bytes(bytes.fromhex("89504e470d0a1a0a") + bytes(100))
    (tmp_path / "old.rpk").write_bytes(OLD)
    (tmp_path / "folder").mkdir()
    return tmp_path


def frames_of(files):
    return reelpack.read_frames(files / "strip.rpk")


def grid_of(files):
    return reelpack.read_grid(files / "strip.rpk")


# (call, the reelhost command that fails for the same reason or None, a part
# of the sentence, whether the system failed). The sentence's first part names
# the call ("cannot read the frames of X"), its reason is reelhost's.
CASES = [
    pytest.param(lambda f: reelpack.info(f / "image.png"), ("info", "image.png"), "does not describe a strip", False,
                 id="info-of-a-png"),
    pytest.param(lambda f: reelpack.read_frames(f / "cut.rpk"), ("frames", "cut.rpk", "-o", "frames"),
                 "the file ended early", False, id="read-frames-of-a-cut-strip"),
    pytest.param(lambda f: list(reelpack.iter_frames(f / "cut.rpk")), None, "the file ended early", False,
                 id="iter-frames-of-a-cut-strip"),
    pytest.param(lambda f: reelpack.read_grid(f / "cut.rpk"), ("open", "cut.rpk", "-o", "x.pam"),
                 "the file ended early", False, id="read-grid-of-a-cut-strip"),
    pytest.param(lambda f: reelpack.read_frames(f / "missing.rpk"), None, "No such file or directory", True,
                 id="read-frames-of-a-missing-file"),
    pytest.param(lambda f: reelpack.info(f / "folder"), None, "is a folder, not a file", False, id="info-of-a-folder"),
    pytest.param(lambda f: reelpack.open_image(f / "cut.rpk", f / "new.png"), ("open", "cut.rpk", "-o", "new.png"),
                 "the file ended early", False, id="open-image-of-a-cut-strip"),
    pytest.param(lambda f: reelpack.write(f / "old.rpk", frames_of(f).astype(numpy.int16)), None, "uint8", False,
                 id="write-int16"),
    pytest.param(lambda f: reelpack.write(f / "old.rpk", frames_of(f)[:, ::2]), None, "C-contiguous", False,
                 id="write-not-contiguous"),
    pytest.param(lambda f: reelpack.write(f / "old.rpk", frames_of(f)[..., :3].copy()), None, "four bytes a pixel",
                 False, id="write-three-planes"),
    pytest.param(lambda f: reelpack.write(f / "old.rpk", frames_of(f)[:0]), None, "there are no frames", False,
                 id="write-no-frames"),
    pytest.param(lambda f: reelpack.write(f / "old.rpk", frames_of(f), layout=b"short"), None, "not 36", False,
                 id="write-short-layout"),
    pytest.param(lambda f: reelpack.write(f / "old.rpk", frames_of(f), leading_rows=40000), None, "16 bits",
                 False, id="write-leading-rows-beyond-16-bits"),
    pytest.param(lambda f: reelpack.write(f / "old.rpk", frames_of(f), leading_rows=2.5), None, "whole number", False,
                 id="write-fractional-leading-rows"),
    pytest.param(lambda f: reelpack.write(f / "no" / "new.rpk", frames_of(f)), None, "No such file or directory", True,
                 id="write-into-a-missing-folder"),
    pytest.param(lambda f: reelpack.write_grid(f / "old.rpk", grid_of(f)[0][:-1].copy(), grid_of(f)[1]), None,
                 "no longer fits the strip's layout", False, id="write-grid-of-another-size"),
    pytest.param(lambda f: reelpack.write_grid(f / "old.rpk", grid_of(f)[0], bytes(36)), None,
                 "does not describe a strip", False, id="write-grid-without-a-layout"),
    pytest.param(lambda f: reelpack.save_image(f / "image.png", f / "old.rpk"), ("save", "image.png", "-o", "old.rpk"),
                 "image.png", False, id="save-image-of-a-damaged-png"),
]


@pytest.mark.filterwarnings("ignore:.*the file was cut or extended")
@pytest.mark.parametrize("call, command, words, system", CASES)
def test_refusal(files, monkeypatch, call, command, words, system):
    before = {p.name: p.read_bytes() for p in files.iterdir() if p.is_file()}
    with pytest.raises(reelpack.ReelpackError) as raised:
        call(files)
    sentence = str(raised.value)
    assert words in sentence
    assert isinstance(raised.value, ValueError)
    assert isinstance(raised.value, reelpack.ReelpackOSError) == system
    if system:
        assert raised.value.errno == errno.ENOENT
    # As Dask's workers hand it back: the same kind, sentence and errno.
    copy = pickle.loads(pickle.dumps(raised.value))
    assert (type(copy), str(copy), getattr(copy, "errno", None)) == \
        (type(raised.value), sentence, getattr(raised.value, "errno", None))
    if command:
        monkeypatch.chdir(files)
        reason = sentence.replace(str(files) + os.sep, "").split(": ", 1)[1]
        assert reason == reelhost_failure(*command).split(": ", 1)[1]
    after = {p.name: p.read_bytes() for p in files.iterdir() if p.is_file()}
    assert after == before


def test_a_progress_callback_that_raises_stops_the_write(files):
    def stop(done, total):
        raise KeyboardInterrupt

    with pytest.raises(KeyboardInterrupt):
        reelpack.write(files / "old.rpk", frames_of(files), progress=stop)
    assert (files / "old.rpk").read_bytes() == OLD
    assert sorted(p.name for p in files.iterdir()) == ["cut.rpk", "folder", "image.png", "old.rpk", "strip.rpk"]


def test_a_cut_strip_warns_as_reelhost_does(files):
    with pytest.warns(UserWarning, match="the file was cut or extended"):
        reelpack.info(files / "cut.rpk")
