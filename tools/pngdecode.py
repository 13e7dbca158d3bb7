#!/usr/bin/env python3
"""A PNG reader of its own, on Python's zlib only, to check other programs'
PNGs independently of the codecs under test.

  pngdecode.py FILE            the pixels as raw 8-bit RGBA on standard output
  pngdecode.py --filters FILE  how many rows use each filter type

It takes 8-bit RGB and RGBA, not interlaced, and fails with one line on
standard error for anything else and for any damage: a bad signature or chunk
CRC, a missing or misplaced chunk, a zlib stream that is cut short, fails its
Adler-32, or holds more or less than the rows. Rows are read as they inflate,
so memory stays a few rows whatever the image's size.
"""
import functools
import struct
import sys
import zlib

FILTERS = ("None", "Sub", "Up", "Average", "Paeth")


class PngError(Exception):
    pass


def chunks(f):
    if f.read(8) != b"\x89PNG\r\n\x1a\n":
        raise PngError("not a PNG signature")
    while True:
        head = f.read(8)
        if len(head) < 8:
            raise PngError("the file ends before IEND")
        length, kind = struct.unpack(">I4s", head)
        data = f.read(length)
        crc = f.read(4)
        if len(data) < length or len(crc) < 4:
            raise PngError(f"the file ends inside a {kind!r} chunk")
        if zlib.crc32(kind + data) != struct.unpack(">I", crc)[0]:
            raise PngError(f"bad CRC in a {kind!r} chunk")
        yield kind, data
        if kind == b"IEND":
            return


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


@functools.lru_cache(maxsize=4)
def byte_masks(n):
    return int.from_bytes(b"\x7f" * n, "big"), int.from_bytes(b"\x80" * n, "big")


def add_bytes(a, b):
    """Byte-wise a + b mod 256 over a whole row at once: the low seven bits of
    each byte add without reaching the next byte, and the top bit is their xor."""
    n = len(a)
    low, high = byte_masks(n)
    x, y = int.from_bytes(a, "big"), int.from_bytes(b, "big")
    return (((x & low) + (y & low)) ^ ((x ^ y) & high)).to_bytes(n, "big")


def unfilter(kind, row, prev, bpp):
    n = len(row)
    if kind == 0:
        return row
    if kind == 2:
        return add_bytes(row, prev)
    out = bytearray(row)
    for i in range(n):
        left = out[i - bpp] if i >= bpp else 0
        if kind == 1:
            out[i] = (out[i] + left) & 255
        elif kind == 3:
            out[i] = (out[i] + ((left + prev[i]) >> 1)) & 255
        else:
            upleft = prev[i - bpp] if i >= bpp else 0
            out[i] = (out[i] + paeth(left, prev[i], upleft)) & 255
    return out


def decode(path, on_row):
    """Calls on_row(filter_type, filtered_row, bytes_per_pixel) for every row in order."""
    with open(path, "rb") as f:
        it = chunks(f)
        kind, ihdr = next(it)
        if kind != b"IHDR" or len(ihdr) != 13:
            raise PngError("the first chunk is not IHDR")
        width, height, depth, colour, method, filt, interlace = struct.unpack(">IIBBBBB", ihdr)
        if depth != 8 or colour not in (2, 6) or method or filt or interlace:
            raise PngError(f"not 8-bit RGB or RGBA without interlace (depth {depth}, colour type {colour}, "
                           f"interlace {interlace})")
        bpp = 4 if colour == 6 else 3
        stride = width * bpp + 1
        inflater = zlib.decompressobj()
        pending = b""
        rows = 0
        ended = False

        def take(data):
            nonlocal pending, rows
            pending += data
            at = 0
            while len(pending) - at >= stride:
                if rows == height:
                    raise PngError("the image data holds more than its rows")
                if pending[at] > 4:
                    raise PngError(f"row {rows} has filter type {pending[at]}")
                on_row(pending[at], pending[at + 1:at + stride], bpp)
                at += stride
                rows += 1
            pending = pending[at:]

        for kind, data in it:
            if kind == b"IDAT":
                if ended:
                    raise PngError("IDAT chunks are not consecutive")
                # In pieces of a bounded size: a small chunk can inflate to a lot.
                while data and not inflater.eof:
                    take(inflater.decompress(data, 1 << 20))
                    data = inflater.unconsumed_tail
                if data or inflater.unused_data:
                    raise PngError("bytes follow the zlib stream")
            elif rows or pending:
                ended = True
        take(inflater.flush())
        if not inflater.eof:
            raise PngError("the zlib stream is cut short")
        if rows != height or pending:
            raise PngError(f"the image data holds {rows} of {height} rows")
        return width, height


def main(argv):
    args = argv[1:]
    count_filters = args[:1] == ["--filters"]
    if count_filters:
        args = args[1:]
    if len(args) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    path = args[0]
    try:
        if count_filters:
            counts = [0] * 5
            decode(path, lambda kind, row, bpp: counts.__setitem__(kind, counts[kind] + 1))
            print(" ".join(f"{name} {n}" for name, n in zip(FILTERS, counts)))
        else:
            out = sys.stdout.buffer
            state = {"prev": None}

            def put(kind, row, bpp):
                prev = state["prev"] or bytes(len(row))
                raw = unfilter(kind, row, prev, bpp)
                state["prev"] = raw
                if bpp == 3:
                    rgba = bytearray(len(raw) // 3 * 4)
                    rgba[0::4], rgba[1::4], rgba[2::4] = raw[0::3], raw[1::3], raw[2::3]
                    rgba[3::4] = b"\xff" * (len(raw) // 3)
                    raw = rgba
                out.write(raw)

            decode(path, put)
    except (PngError, zlib.error, OSError) as e:
        print(f"pngdecode: {path}: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
