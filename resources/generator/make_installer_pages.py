#!/usr/bin/python3
"""Draws the pictures of the Windows installer's pages from the screensaver's own pictures and
writes them into resources/pictures/:
    installer-welcome.bmp  164 x 314, the left side of the Welcome and Finish pages: the middle
                           of the background picture (the linen tea towel with the wordmark, the
                           ribbon and its stripes), scaled down
    installer-header.bmp   150 x 57, the right end of every other page's header: the brand
                           picture, scaled down to the header's height, its sides trimmed
Both are 24-bit BMP files, as NSIS's Modern UI takes them. Scaling averages every source pixel
over the share of the target pixel that it covers, so that the weave and the letters stay crisp
instead of breaking up.

Needs nothing but Python's standard library, and writes the same bytes on every run:
    python3 resources/generator/make_installer_pages.py [--out DIR]
--out writes into DIR instead of resources/pictures/. Every file is checked as written.
"""

import argparse
import struct
import sys
from pathlib import Path

PICTURES = Path(__file__).resolve().parent.parent / "pictures"
WELCOME_SIZE = (164, 314)
HEADER_SIZE = (150, 57)


class CheckFailed(Exception):
    pass


def check(condition, what):
    if not condition:
        raise CheckFailed(what)


def read_bmp(data):
    """Width, height and RGB rows (top row first) of an uncompressed 8-bit or 24-bit BMP."""
    check(data[:2] == b"BM", "not a BMP file")
    (offset,) = struct.unpack_from("<I", data, 10)
    header_size, width, height, _, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    check(compression == 0 and bits in (8, 24), f"a BMP of {bits} bits, compression {compression}")
    palette = []
    if bits == 8:
        (colours,) = struct.unpack_from("<I", data, 46)
        table = 14 + header_size
        for i in range(colours or 256):
            b, g, r = data[table + 4 * i : table + 4 * i + 3]
            palette.append((r, g, b))
    row_bytes = (width * bits // 8 + 3) // 4 * 4
    rows = []
    for y in range(abs(height)):
        stored = y if height < 0 else abs(height) - 1 - y
        line = data[offset + stored * row_bytes : offset + (stored + 1) * row_bytes]
        if bits == 8:
            rows.append([palette[i] for i in line[:width]])
        else:
            rows.append([(line[3 * x + 2], line[3 * x + 1], line[3 * x]) for x in range(width)])
    return width, abs(height), rows


def bmp_file(rows):
    """A 24-bit BMP with a 40-byte header, bottom row first."""
    width, height = len(rows[0]), len(rows)
    row_bytes = (3 * width + 3) // 4 * 4
    image = b"".join(
        bytes(v for r, g, b in row for v in (b, g, r)) + bytes(row_bytes - 3 * width)
        for row in reversed(rows)
    )
    header = struct.pack("<2sIHHI", b"BM", 54 + len(image), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(image), 2835, 2835, 0, 0)
    return header + info + image


def coverage(target_size, left, span):
    """For each target pixel, the source pixels under it and their shares: target pixel i covers
    the source from left + i * step to left + (i + 1) * step."""
    step = span / target_size
    weights = []
    for i in range(target_size):
        start, end = left + i * step, left + (i + 1) * step
        first, pieces = int(start), []
        for s in range(first, min(int(end) + 1, int(left + span + 1))):
            share = min(end, s + 1) - max(start, s)
            if share > 1e-9:
                pieces.append((s, share / step))
        weights.append(pieces)
    return weights


def scaled(rows, left, top, width, height, size):
    """The source area (left, top, width, height) scaled to `size` by area averaging."""
    columns = coverage(size[0], left, width)
    lines = coverage(size[1], top, height)
    out = []
    for line in lines:
        row = []
        for column in columns:
            total = [0.0, 0.0, 0.0]
            for y, wy in line:
                source = rows[y]
                for x, wx in column:
                    w = wx * wy
                    pixel = source[x]
                    total[0] += pixel[0] * w
                    total[1] += pixel[1] * w
                    total[2] += pixel[2] * w
            row.append(tuple(min(255, int(c + 0.5)) for c in total))
        out.append(row)
    return out


def welcome_page(background):
    """The full height of the background, as wide as the page's proportions allow, centred."""
    width, height, rows = background
    span = height * WELCOME_SIZE[0] / WELCOME_SIZE[1]
    return scaled(rows, (width - span) / 2, 0, span, height, WELCOME_SIZE)


def header(brand):
    """The brand picture at the header's height, trimmed to its width on both sides."""
    width, height, rows = brand
    span = HEADER_SIZE[0] * height / HEADER_SIZE[1]
    check(span <= width, "the brand picture is narrower than the header")
    return scaled(rows, (width - span) / 2, 0, span, height, HEADER_SIZE)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=Path, default=PICTURES, help="write the files here")
    args = parser.parse_args()

    background = read_bmp((PICTURES / "background.bmp").read_bytes())
    brand = read_bmp((PICTURES / "brand.bmp").read_bytes())
    files = {
        "installer-welcome.bmp": (welcome_page(background), WELCOME_SIZE),
        "installer-header.bmp": (header(brand), HEADER_SIZE),
    }
    args.out.mkdir(parents=True, exist_ok=True)
    for name, (rows, size) in files.items():
        data = bmp_file(rows)
        width, height, read = read_bmp(data)
        check((width, height) == size, f"{name} is {width} x {height}, not {size[0]} x {size[1]}")
        check(read == rows, f"{name} does not read back as drawn")
        (args.out / name).write_bytes(data)


if __name__ == "__main__":
    try:
        main()
    except CheckFailed as failure:
        sys.exit(f"make_installer_pages: check failed: {failure}")
