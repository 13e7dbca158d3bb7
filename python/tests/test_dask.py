"""reelpack.dask.convert on a real LocalCluster, against reelhost's own outputs."""

import os
import struct
import subprocess
import zlib

import psutil
import pytest
from distributed import Client

from conftest import BIN, reelhost, reelhost_failure
from reelpack.dask import convert, local_cluster

STRIPS = 200


def png_parts(data):
    """A PNG's chunks other than IDAT, byte for byte, and its rows as the filters left them.

    reelhost's deflate (ISA-L) picks its matches slightly differently now and
    then, by where its state lies in memory, so two runs on one strip may
    compress the same filtered rows to different bytes: everything else is
    compared exactly.
    """
    chunks, rows, at = [], b"", 8
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IDAT":
            rows += body
        else:
            chunks.append(data[at:at + 12 + length])
        at += 12 + length
    return data[:8], chunks, zlib.decompress(rows)


@pytest.fixture(scope="module")
def client():
    with local_cluster(4) as cluster, Client(cluster) as client:
        yield client


@pytest.fixture(scope="module")
def strips(tmp_path_factory):
    """Small strips of varied shapes, and the damaged one among them."""
    folder = tmp_path_factory.mktemp("strips")
    paths = []
    for k in range(STRIPS):
        path = folder / f"s{k:03}.rpk"
        subprocess.run([BIN / "mkstrip", "-n", str(1 + k % 9), "-W", str(3 + k % 7), "-H", str(2 + k % 5),
                        "-L", str(k % 3), "-o", path], check=True, capture_output=True)
        paths.append(path)
    damaged = paths[STRIPS // 2]
    with open(damaged, "r+b") as strip:
        strip.seek(-36, os.SEEK_END)
        strip.write(b"xxxx")  # the trailer's magic
    return paths, damaged


@pytest.fixture(scope="module", params=["png", "pam"])
def opened(request, client, strips, tmp_path_factory):
    """Every strip opened by convert, and by reelhost for comparison."""
    paths, damaged = strips
    kind = request.param
    out = tmp_path_factory.mktemp(f"convert-{kind}") / "out"  # convert makes the folder
    reference = tmp_path_factory.mktemp(f"reelhost-{kind}")
    for path in paths:
        if path != damaged:
            reelhost("open", path, "-o", reference / f"{path.stem}.{kind}")
    sentences = {damaged: reelhost_failure("open", damaged, "-o", reference / f"{damaged.stem}.{kind}")}
    return kind, convert(paths, out, to=kind, client=client), out, reference, sentences


def test_open_equals_reelhost(opened, strips):
    paths, damaged = strips
    kind, result, out, reference, sentences = opened
    assert result.errors == sentences
    good = [path for path in paths if path != damaged]
    assert result.outputs == {path: out / f"{path.stem}.{kind}" for path in good}
    same = png_parts if kind == "png" else bytes
    for path in good:
        image = f"{path.stem}.{kind}"
        assert same((out / image).read_bytes()) == same((reference / image).read_bytes()), image
        sidecar = image + ".reelpack"
        assert (out / sidecar).read_bytes() == (reference / sidecar).read_bytes(), sidecar
    # Nothing of the damaged strip, and no temporary file left behind.
    assert sorted(os.listdir(out)) == sorted(name for path in good
                                             for name in (f"{path.stem}.{kind}", f"{path.stem}.{kind}.reelpack"))


def test_save_back_gives_the_strips(opened, strips, client, tmp_path):
    paths, damaged = strips
    kind, opened_result, *_ = opened
    result = convert(opened_result.outputs.values(), tmp_path, to="rpk", client=client)
    assert result.errors == {}
    assert len(result.outputs) == STRIPS - 1
    for path in paths:
        if path != damaged:
            assert (tmp_path / path.name).read_bytes() == path.read_bytes(), path.name


def test_missing_file_fails_alone(strips, client, tmp_path):
    paths, _ = strips
    missing = tmp_path / "gone.rpk"
    result = convert([paths[0], missing, paths[1]], tmp_path / "out", client=client)
    assert list(result.outputs) == [paths[0], paths[1]]
    assert list(result.errors) == [missing]
    assert str(missing) in result.errors[missing]


def _fail_on(name):
    """On a worker: open_image raises a plain exception for the file called name."""
    import reelpack.dask

    real = reelpack.open_image

    def open_image(strip, image):
        if os.path.basename(strip) == name:
            raise RuntimeError(f"no {name} here")
        real(strip, image)

    reelpack.dask.open_image = open_image if name else real


def test_a_task_that_raises_fails_alone(strips, client, tmp_path):
    paths, _ = strips
    client.run(_fail_on, paths[1].name)
    try:
        result = convert(paths[:3], tmp_path, client=client)
    finally:
        client.run(_fail_on, None)
    assert result.errors == {paths[1]: f"RuntimeError: no {paths[1].name} here"}
    assert list(result.outputs) == [paths[0], paths[2]]


def test_own_cluster_is_closed(strips, tmp_path):
    paths, _ = strips
    before = {child.pid for child in psutil.Process().children(recursive=True)}
    result = convert([str(path) for path in paths[:3]], str(tmp_path))
    assert result.errors == {}
    assert result.outputs == {path: tmp_path / f"{path.stem}.png" for path in paths[:3]}
    left = [child for child in psutil.Process().children(recursive=True) if child.pid not in before]
    assert psutil.wait_procs(left, timeout=10)[1] == []


@pytest.mark.parametrize("names, to, reason", [
    (["x/a.rpk", "y/a.rpk"], "png", "would both be written as"),
    (["a.rpk"], "jpg", "to must be one of png, pam, rpk"),
], ids=["two inputs of one name", "unknown kind"])
def test_refused_before_anything_runs(names, to, reason, tmp_path):
    with pytest.raises(ValueError, match=reason):
        convert([tmp_path / name for name in names], tmp_path / "out", to=to)
    assert not (tmp_path / "out").exists()
