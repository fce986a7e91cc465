#!/usr/bin/python3
"""Draws the Tavistel screensaver's icon and writes icon.ico and icon.bmp into resources/pictures/.

The icon is a linen label, as sewn into Tavistel's towels: cream linen with a brown edge, the
brand's serif T in indigo, a madder and an indigo stripe woven near its hem, and a shadow on the
ground under it. Icon group 1 of Tavistel.scr holds, in this order:
    32 x 32 in 16 colours      drawn pixel by pixel, for the systems and programs that take
                               the first image
    16, 20, 24, 32, 40, 48     32-bit colour with alpha, rendered from the label's outline with
    and 64 pixels              every straight edge put on whole pixels
    256 x 256                  the same as a PNG image, with the linen's weave and the hem's
                               stitches, which only this size has room for
icon.bmp is the 16-colour image with white around the picture, for the window systems that
keep no icon in the program file.

Needs nothing but Python's standard library, and writes the same bytes on every run:
    python3 resources/generator/make_icon.py [--out DIR] [--preview DIR]
--out writes into DIR instead of resources/pictures/; --preview also writes every image over a
light and a dark ground, enlarged, as PNG files into DIR. Every file is checked as written.
"""

import argparse
import math
import struct
import sys
import zlib
from pathlib import Path

OUT_DIR = Path(__file__).resolve().parent.parent / "pictures"

# Colours (sRGB) that the label shares with the screensaver's other pictures.
EDGE = (120, 104, 82)  # the label's edge
CREAM = (247, 242, 232)  # cream linen
CREAM_SHADE = (228, 218, 200)  # its shaded side
INK = (30, 42, 74)  # indigo: the letter
STRIPE_INDIGO = (48, 66, 110)
MADDER = (166, 72, 50)
SHADOW_ALPHA = 0.2  # black at this opacity, as the 16-colour shadow is on white

# ---------------------------------------------------------------------------------------------
# The 32 x 32 16-colour image, pixel by pixel

PIXEL_COLOURS = {
    ".": (0, 0, 0),  # transparent (black under a set AND-mask bit)
    "n": EDGE,
    "C": CREAM,
    "c": CREAM_SHADE,
    "I": INK,
    "i": (88, 98, 124),  # indigo half over cream, for smooth letter edges
    "b": (170, 172, 178),  # indigo a quarter over cream
    "S": STRIPE_INDIGO,
    "R": MADDER,
    "s": (214, 212, 208),  # shadow on the ground
    "t": (236, 234, 230),  # soft edge of that shadow
}
# icon.bmp has white around the picture and nowhere else, so that it can be keyed out.
PIXEL_WHITE = 15

PIXEL_LETTER = [  # placed with its top-left corner at (8, 4)
    "IIIIIIIIIIIIIIII",
    "IbbbbiIIIIibbbbI",
    "I.....IIII.....I",
    "I.....IIII.....I",
    "b.....IIII.....b",
    "......IIII......",
    "......IIII......",
    "......IIII......",
    "......IIII......",
    "......IIII......",
    "......IIII......",
    "......IIII......",
    "......IIII......",
    ".....iIIIIi.....",
    "...bIIIIIIIIb...",
    "...IIIIIIIIII...",
]


def draw_pixel_icon():
    """The 16-colour image as palette indices (rows of 32) and its 16-entry palette."""
    grid = [["." for _ in range(32)] for _ in range(32)]
    left, top, right, bottom = 2, 1, 29, 28  # the label, edges included
    for y in range(top + 2, bottom + 2):  # shadow, one pixel down and right
        grid[y][right + 1] = "t" if y == bottom + 1 else "s"
    for x in range(left + 2, right + 2):
        grid[bottom + 1][x] = "t" if x == right + 1 else "s"
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            if x in (left, right) and y in (top, bottom):
                continue  # rounded corners
            edge = x in (left, right) or y in (top, bottom)
            shaded = x == right - 1 or y == bottom - 1
            grid[y][x] = "n" if edge else "c" if shaded else "C"
    for y, key in ((22, "R"), (24, "S"), (25, "S"), (26, "S")):
        for x in range(left + 1, right):
            grid[y][x] = key
    for dy, row in enumerate(PIXEL_LETTER):
        for dx, key in enumerate(row):
            if key != ".":
                grid[4 + dy][8 + dx] = key
    keys = list(PIXEL_COLOURS)
    pixels = [[keys.index(k) for k in row] for row in grid]
    colours = list(PIXEL_COLOURS.values())
    # Spare entries up to the white: distinct light greys that nothing uses.
    colours += [(200 + i, 200 + i, 200 + i) for i in range(PIXEL_WHITE - len(colours))]
    return pixels, colours + [(255, 255, 255)]


# ---------------------------------------------------------------------------------------------
# The label's outline, in units of a 32nd of the icon's side; the letter's axis is x = 16.

LABEL = (2, 1, 30, 29)  # left, top, right, bottom
LABEL_RADIUS = 2
SHADE_WIDTH = 1  # the shaded side, right and bottom, inside the edge
SHADOW_OFFSET = 1
STRIPES = [(22, 23, MADDER), (24, 27, STRIPE_INDIGO)]  # top, bottom, colour
AXIS = 16
# The T: bar, the beaks at its ends, stem and foot, and the curved brackets that join them.
BAR = (8, 24, 4, 5.25)  # left, right, top, bottom
BEAK_WIDTH, BEAK_BOTTOM = 1, 8.25
STEM = (14, 18)
FOOT = (11, 21, 18, 20)
FOOT_RADIUS = 1.5  # its top corners
BRACKET_RADIUS = 1.5
# Only the 256-pixel image: the hem's stitches, this far inside the label's outline.
STITCH_INSET = 1.5
STITCH_WIDTH = 0.25
STITCH_DASH, STITCH_GAP = 1, 0.75
# What Windows asks for at the usual scales (100 % to 200 %): small icons of 16 to 32 pixels,
# large ones of 32 to 64, and 64 in the Screen Saver settings' preview.
SIZES = (16, 20, 24, 32, 40, 48, 64)
PNG_SIZE = 256


class PixelGrid:
    """Places lengths given in units on an image's pixels. Below the big size straight edges fall
    on whole pixels (as type hinting does), and no part gets thinner than a pixel."""

    def __init__(self, size):
        self.scale = size / 32
        self.fine = size >= 128  # room enough for every edge where it lies

    def at(self, value):
        return value * self.scale if self.fine else math.floor(value * self.scale + 0.5)

    def length(self, value):
        return value * self.scale if self.fine else max(1, self.at(value))

    def span(self, start, end):
        a, b = self.at(start), self.at(end)
        return a, max(b, a + 1)

    def around_axis(self, left):
        """The span from `left` to its mirror image, the same number of pixels either side."""
        half = self.length(AXIS - left)
        return self.at(AXIS) - half, self.at(AXIS) + half


# ---------------------------------------------------------------------------------------------
# Shapes as coverage: straight pieces exactly, curved pieces by sampling


class Shape:
    """A union of pieces that do not overlap: rectangles (left, top, right, bottom, in pixels)
    and curved pieces (a bounding rectangle and a test of a point)."""

    def __init__(self):
        self.rects = []
        self.curves = []

    def rect(self, left, top, right, bottom):
        if right > left and bottom > top:
            self.rects.append((left, top, right, bottom))
        return self

    def curve(self, bounds, inside):
        left, top, right, bottom = bounds
        if right > left and bottom > top:
            self.curves.append((bounds, inside))
        return self

    def rounded_rect(self, left, top, right, bottom, radius, corners="tl tr bl br"):
        """A rectangle with the named corners rounded to quarter circles of `radius`."""
        r = min(radius, (right - left) / 2, (bottom - top) / 2)
        if r <= 0:
            return self.rect(left, top, right, bottom)
        self.rect(left + r, top, right - r, bottom)
        self.rect(left, top + r, left + r, bottom - r)
        self.rect(right - r, top + r, right, bottom - r)
        for name, x, y, cx, cy in (
            ("tl", left, top, left + r, top + r),
            ("tr", right - r, top, right - r, top + r),
            ("bl", left, bottom - r, left + r, bottom - r),
            ("br", right - r, bottom - r, right - r, bottom - r),
        ):
            if name in corners.split():
                self.curve((x, y, x + r, y + r), disc(cx, cy, r))
            else:
                self.rect(x, y, x + r, y + r)
        return self

    def fillet(self, x, y, dx, dy, radius):
        """The concave bracket in the corner at (x, y) between a horizontal and a vertical edge;
        it reaches `radius` along both, towards dx and dy (each +1 or -1)."""
        left, right = sorted((x, x + dx * radius))
        top, bottom = sorted((y, y + dy * radius))
        inside_disc = disc(x + dx * radius, y + dy * radius, radius)
        return self.curve((left, top, right, bottom), lambda px, py: not inside_disc(px, py))

    def coverage(self, size, samples=16):
        """The share of each pixel that the shape covers, row by row."""
        cover = [[0.0] * size for _ in range(size)]
        for left, top, right, bottom in self.rects:
            for y in range(max(0, math.floor(top)), min(size, math.ceil(bottom))):
                share_y = min(bottom, y + 1) - max(top, y)
                row = cover[y]
                for x in range(max(0, math.floor(left)), min(size, math.ceil(right))):
                    row[x] += share_y * (min(right, x + 1) - max(left, x))
        step = 1 / samples
        offsets = [(i + 0.5) * step for i in range(samples)]
        for (left, top, right, bottom), inside in self.curves:
            for y in range(max(0, math.floor(top)), min(size, math.ceil(bottom))):
                row = cover[y]
                for x in range(max(0, math.floor(left)), min(size, math.ceil(right))):
                    hits = 0
                    for oy in offsets:
                        py = y + oy
                        if not top <= py < bottom:
                            continue
                        for ox in offsets:
                            px = x + ox
                            if left <= px < right and inside(px, py):
                                hits += 1
                    row[x] += hits / (samples * samples)
        return [[min(1.0, c) for c in row] for row in cover]


def disc(cx, cy, r):
    limit = r * r
    return lambda x, y: (x - cx) * (x - cx) + (y - cy) * (y - cy) <= limit


# ---------------------------------------------------------------------------------------------
# Drawing: premultiplied RGBA in floats, 0 .. 1


class Canvas:
    def __init__(self, size):
        self.pixels = [[[0.0, 0.0, 0.0, 0.0] for _ in range(size)] for _ in range(size)]

    def paint(self, coverage, colour, opacity=1.0):
        """The colour over what is there, through the coverage."""
        r, g, b = (c / 255 for c in colour)
        for row, cover in zip(self.pixels, coverage):
            for pixel, c in zip(row, cover):
                a = c * opacity
                if a > 0:
                    keep = 1 - a
                    pixel[0] = r * a + pixel[0] * keep
                    pixel[1] = g * a + pixel[1] * keep
                    pixel[2] = b * a + pixel[2] * keep
                    pixel[3] = a + pixel[3] * keep

    def shade(self, factors):
        """Darkens or lightens the colours, pixel by pixel, keeping their opacity."""
        for row, factor_row in zip(self.pixels, factors):
            for pixel, f in zip(row, factor_row):
                if f != 1:
                    for i in range(3):
                        pixel[i] = min(pixel[3], pixel[i] * f)

    def rgba(self):
        """Straight (not premultiplied) 8-bit RGBA rows; fully transparent pixels are black."""
        rows = []
        for row in self.pixels:
            out = []
            for r, g, b, a in row:
                alpha = round_byte(a)
                if alpha == 0:
                    out.append((0, 0, 0, 0))
                else:
                    out.append((round_byte(r / a), round_byte(g / a), round_byte(b / a), alpha))
            rows.append(out)
        return rows


def round_byte(value):
    return min(255, max(0, math.floor(value * 255 + 0.5)))


def blur_line(line, radius):
    """A moving average over 2 * radius + 1 pixels, with nothing beyond the ends."""
    width = 2 * radius + 1
    padded = [0.0] * radius + line + [0.0] * radius
    total = sum(padded[:width])
    out = []
    for x in range(len(line)):
        out.append(total / width)
        total += (padded[x + width] if x + width < len(padded) else 0.0) - padded[x]
    return out


def box_blur(coverage, radius, passes=3):
    """Box blurs along the rows and the columns, three times: close to a Gaussian blur."""
    rows = coverage
    for _ in range(passes):
        for _ in range(2):  # the rows, then (transposed) the columns
            rows = [list(line) for line in zip(*(blur_line(row, radius) for row in rows))]
    return rows


def weave(size, inside):
    """Plain-weave linen as brightness factors: two-pixel threads of uneven yarn, each crossing
    lit from the top left; 1 outside `inside` (left, top, right, bottom)."""
    left, top, right, bottom = inside

    def yarn(kind, index):  # -1 .. 1, the same on every run and machine
        h = (index * 2654435761 + kind * 40503) & 0xFFFFFFFF
        h = ((h ^ (h >> 15)) * 2246822519) & 0xFFFFFFFF
        return ((h ^ (h >> 13)) & 0xFFFF) / 32767.5 - 1

    factors = []
    for y in range(size):
        row = []
        for x in range(size):
            if not (left <= x < right and top <= y < bottom):
                row.append(1.0)
                continue
            warp_on_top = (x // 2 + y // 2) % 2 == 0
            thread = yarn(1, x // 2) if warp_on_top else yarn(2, y // 2)
            relief = 0.5 if x % 2 == 0 and y % 2 == 0 else -0.5 if x % 2 and y % 2 else 0
            row.append(1 + 0.025 * thread + 0.02 * relief)
        factors.append(row)
    return factors


def stitches(size, outline, inset, width, dash, gap):
    """The hem's running stitch: dashes along a rectangle `inset` inside `outline`."""
    left, top, right, bottom = outline
    left, top, right, bottom = left + inset, top + inset, right - inset, bottom - inset
    shape = Shape()
    period = dash + gap
    for start, end, fixed, horizontal in (
        (left, right, top, True),
        (left, right, bottom - width, True),
        (top + width, bottom - width, left, False),
        (top + width, bottom - width, right - width, False),
    ):
        position = start + gap / 2
        while position + dash <= end - gap / 2:
            if horizontal:
                shape.rect(position, fixed, position + dash, fixed + width)
            else:
                shape.rect(fixed, position, fixed + width, position + dash)
            position += period
    return shape.coverage(size)


def render(size):
    """The label at `size` pixels square, as straight RGBA rows."""
    grid = PixelGrid(size)
    canvas = Canvas(size)

    left, right = grid.around_axis(LABEL[0])
    top, bottom = grid.span(LABEL[1], LABEL[3])
    outline = (left, top, right, bottom)
    radius = LABEL_RADIUS * grid.scale
    edge = max(1, math.floor(size / 64 + 0.5))  # at the big size thinner than the artwork's

    # The shadow: the label's shape, down and to the right, softened at the big sizes.
    offset = grid.length(SHADOW_OFFSET)
    shadow = Shape().rounded_rect(*(v + offset for v in outline), radius)
    cover = shadow.coverage(size)
    blur = math.floor(grid.scale * 0.75)
    if blur:
        cover = box_blur(cover, blur)
    canvas.paint(cover, (0, 0, 0), SHADOW_ALPHA)

    canvas.paint(Shape().rounded_rect(*outline, radius).coverage(size), EDGE)
    inner = (left + edge, top + edge, right - edge, bottom - edge)
    inner_radius = max(0, radius - edge)
    canvas.paint(Shape().rounded_rect(*inner, inner_radius).coverage(size), CREAM_SHADE)
    shade = grid.length(SHADE_WIDTH)
    unshaded = (inner[0], inner[1], inner[2] - shade, inner[3] - shade)
    canvas.paint(Shape().rounded_rect(*unshaded, inner_radius, "tl").coverage(size), CREAM)
    for stripe_top, stripe_bottom, colour in STRIPES:
        stripe = (inner[0], *grid.span(stripe_top, stripe_bottom))
        canvas.paint(Shape().rect(stripe[0], stripe[1], inner[2], stripe[2]).coverage(size), colour)

    canvas.paint(letter(grid).coverage(size), INK)

    if grid.fine:
        canvas.shade(weave(size, inner))
        scale = grid.scale
        hem = stitches(
            size,
            outline,
            STITCH_INSET * scale,
            STITCH_WIDTH * scale,
            STITCH_DASH * scale,
            STITCH_GAP * scale,
        )
        canvas.shade([[1 - 0.1 * c for c in row] for row in hem])
    return canvas.rgba()


def letter(grid):
    """The serif T: pieces that meet without overlapping, brackets where the pixels allow."""
    bar_left, bar_right = grid.around_axis(BAR[0])
    bar_top, bar_bottom = grid.span(BAR[2], BAR[3])
    beak = grid.length(BEAK_WIDTH)
    beak_bottom = max(grid.at(BEAK_BOTTOM), bar_bottom + 1)
    stem_left, stem_right = grid.around_axis(STEM[0])
    foot_left, foot_right = grid.around_axis(FOOT[0])
    foot_top, foot_bottom = grid.span(FOOT[2], FOOT[3])

    t = Shape()
    t.rect(bar_left, bar_top, bar_right, bar_bottom)
    t.rect(bar_left, bar_bottom, bar_left + beak, beak_bottom)
    t.rect(bar_right - beak, bar_bottom, bar_right, beak_bottom)
    t.rect(stem_left, bar_bottom, stem_right, foot_top)
    # Curves smaller than a pixel would only blur a corner.
    foot_radius = FOOT_RADIUS * grid.scale
    foot = (foot_left, foot_top, foot_right, foot_bottom)
    t.rounded_rect(*foot, foot_radius if foot_radius >= 1 else 0, "tl tr")
    bracket = BRACKET_RADIUS * grid.scale
    if bracket >= 1:
        t.fillet(stem_left, bar_bottom, -1, 1, bracket)
        t.fillet(stem_right, bar_bottom, 1, 1, bracket)
        t.fillet(bar_left + beak, bar_bottom, 1, 1, bracket)
        t.fillet(bar_right - beak, bar_bottom, -1, 1, bracket)
        t.fillet(stem_left, foot_top, -1, -1, bracket)
        t.fillet(stem_right, foot_top, 1, -1, bracket)
    return t


# ---------------------------------------------------------------------------------------------
# File formats


def colour_table(palette):
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)


def packed_rows(rows, bits):
    """DIB rows of 4- or 1-bit indices, bottom row first, each padded to 4 bytes."""
    out = []
    for row in reversed(rows):
        per_byte = 8 // bits
        data = bytearray()
        for i in range(0, len(row), per_byte):
            byte = 0
            for j, value in enumerate(row[i : i + per_byte]):
                byte |= value << (8 - bits * (j + 1))
            data.append(byte)
        out.append(bytes(data) + bytes(-len(data) % 4))
    return b"".join(out)


def info_header(width, height, bits, image_size, colours):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, image_size, 0, 0, colours, 0)


def bmp_file(pixels, palette):
    """A 4-bit Windows BMP with a 40-byte header, bottom row first."""
    image = packed_rows(pixels, 4)
    table = colour_table(palette)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    info = info_header(len(pixels[0]), len(pixels), 4, len(image), len(palette))
    return header + info + table + image


def and_mask(transparent):
    """The AND mask of an icon image: 1 where the ground shows through."""
    return packed_rows([[1 if t else 0 for t in row] for row in transparent], 1)


def palette_image(pixels, palette, transparent):
    """A 16-colour icon image: its header, colours, the picture (black where transparent) and
    its AND mask."""
    size = len(pixels)
    shown = [[0 if t else p for p, t in zip(row, mask)] for row, mask in zip(pixels, transparent)]
    xor = packed_rows(shown, 4)
    mask = and_mask(transparent)
    header = info_header(size, 2 * size, 4, len(xor) + len(mask), 0)
    return header + colour_table(palette) + xor + mask


def is_see_through(alpha):
    """Where an image with alpha is drawn by a program that knows only its AND mask."""
    return alpha < 128


def rgba_image(rgba):
    """An icon image in 32-bit colour with alpha: BGRA rows bottom first, then the AND mask."""
    size = len(rgba)
    xor = b"".join(bytes((b, g, r, a)) for row in reversed(rgba) for r, g, b, a in row)
    mask = and_mask([[is_see_through(p[3]) for p in row] for row in rgba])
    return info_header(size, 2 * size, 32, len(xor) + len(mask), 0) + xor + mask


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def paeth(left, up, up_left):
    p = left + up - up_left
    pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
    if pa <= pb and pa <= pc:
        return left
    return up if pb <= pc else up_left


def filtered(kind, line, previous, stride):
    """One PNG scan line under filter `kind` (0 none, 1 sub, 2 up, 3 average, 4 Paeth)."""
    out = bytearray(len(line))
    for i, value in enumerate(line):
        left = line[i - stride] if i >= stride else 0
        up = previous[i]
        up_left = previous[i - stride] if i >= stride else 0
        guess = (0, left, up, (left + up) // 2, paeth(left, up, up_left))[kind]
        out[i] = (value - guess) & 0xFF
    return bytes(out)


def png_file(rgba):
    """An 8-bit RGBA PNG. Each line takes the filter whose bytes, read as signed, add up to the
    least: the usual choice, and always the same one."""
    height, width = len(rgba), len(rgba[0])
    previous = bytes(4 * width)
    raw = bytearray()
    for row in rgba:
        line = bytes(v for pixel in row for v in pixel)
        candidates = [filtered(kind, line, previous, 4) for kind in range(5)]
        cost = [sum(v if v < 128 else 256 - v for v in c) for c in candidates]
        kind = cost.index(min(cost))
        raw += bytes([kind]) + candidates[kind]
        previous = line
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (
        b"\x89PNG\r\n\x1a\n"
        + png_chunk(b"IHDR", header)
        + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        + png_chunk(b"IEND", b"")
    )


def ico_file(images):
    """An icon file: `images` as (width, colour count, bits per pixel, image bytes); a width of
    256 is written as 0."""
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for width, colours, bits, data in images:
        side = width % 256
        directory += struct.pack("<BBBBHHII", side, side, colours, 0, 1, bits, len(data), offset)
        offset += len(data)
    return directory + b"".join(data for _, _, _, data in images)


# ---------------------------------------------------------------------------------------------
# Checks on the files as written


class CheckFailed(Exception):
    pass


def check(condition, what):
    if not condition:
        raise CheckFailed(what)


def unpacked_rows(data, width, height, bits):
    """Indices from DIB rows of 4 or 1 bits, top row first."""
    row_bytes = (width * bits + 31) // 32 * 4
    rows = []
    for y in range(height - 1, -1, -1):
        line = data[y * row_bytes : (y + 1) * row_bytes]
        values = []
        for byte in line:
            for shift in range(8 - bits, -1, -bits):
                values.append((byte >> shift) & ((1 << bits) - 1))
        rows.append(values[:width])
    return rows


def read_png(data):
    """Width, height and RGBA rows of an 8-bit RGBA PNG without interlacing."""
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "the PNG image has no PNG signature")
    pos, chunks = 8, {}
    while pos < len(data):
        (length,) = struct.unpack_from(">I", data, pos)
        kind, body = data[pos + 4 : pos + 8], data[pos + 8 : pos + 8 + length]
        (crc,) = struct.unpack_from(">I", data, pos + 8 + length)
        check(crc == zlib.crc32(kind + body), f"PNG chunk {kind!r}: bad CRC")
        chunks[kind] = chunks.get(kind, b"") + body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    check((depth, colour, interlace) == (8, 6, 0), "the PNG image is not 8-bit RGBA")
    raw = zlib.decompress(chunks[b"IDAT"])
    stride, previous, rows = 4 * width, bytes(4 * width), []
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1 : (y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            up_left = previous[i - 4] if i >= 4 else 0
            guess = (0, left, up, (left + up) // 2, paeth(left, up, up_left))[kind]
            line[i] = (line[i] + guess) & 0xFF
        rows.append([tuple(line[x : x + 4]) for x in range(0, stride, 4)])
        previous = line
    check(b"IEND" in chunks, "the PNG image has no end")
    return width, height, rows


def check_icon_file(ico, pixel_image, rendered):
    """The directory lists the images in order, back to back, and each reads back as drawn."""
    expected = [(32, 16, 4)] + [(size, 0, 32) for size in SIZES] + [(PNG_SIZE, 0, 32)]
    check(struct.unpack_from("<HHH", ico, 0) == (0, 1, len(expected)), "icon.ico directory")
    offset = 6 + 16 * len(expected)
    for i, (size, colours, bits) in enumerate(expected):
        entry = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * i)
        side = size % 256
        check(entry[:6] == (side, side, colours, 0, 1, bits), f"icon.ico entry {i}: {entry[:6]}")
        check(entry[7] == offset, f"icon.ico entry {i} is not where the one before ends")
        data = ico[offset : offset + entry[6]]
        offset += entry[6]
        if i == 0:
            check(data == pixel_image, "icon.ico: the 16-colour image")
        elif size == PNG_SIZE:
            check(read_png(data) == (size, size, rendered[size]), "icon.ico: the PNG image")
        else:
            check_rgba_image(data, size, rendered[size])
    check(offset == len(ico), "icon.ico has bytes after its last image")


def check_rgba_image(data, size, rgba):
    header = struct.unpack_from("<IiiHHIIiiII", data, 0)
    xor_size, mask_size = size * size * 4, (size + 31) // 32 * 4 * size
    check(
        header == (40, size, 2 * size, 1, 32, 0, xor_size + mask_size, 0, 0, 0, 0),
        f"icon.ico {size} x {size}: header {header}",
    )
    check(len(data) == 40 + xor_size + mask_size, f"icon.ico {size} x {size}: length")
    read = [
        [tuple(data[40 + (y * size + x) * 4 + k] for k in (2, 1, 0, 3)) for x in range(size)]
        for y in range(size - 1, -1, -1)
    ]
    check(read == rgba, f"icon.ico {size} x {size}: pixels")
    mask = unpacked_rows(data[40 + xor_size :], size, size, 1)
    see_through = [[int(is_see_through(p[3])) for p in row] for row in rgba]
    check(mask == see_through, f"icon.ico {size} x {size}: AND mask")


def check_pixel_icon(pixel_image, bmp, pixels, palette, transparent):
    check(len(pixel_image) == 40 + 64 + 512 + 128, "the 16-colour image is not 32 x 32 at 4 bits")
    mask = unpacked_rows(pixel_image[40 + 64 + 512 :], 32, 32, 1)
    check(mask == [[int(t) for t in row] for row in transparent], "the 16-colour AND mask")
    check(len(bmp) == 630 and bmp[28] == 4, "icon.bmp is not 32 x 32 at 4 bits")
    check(bmp[54:118] == colour_table(palette), "icon.bmp colour table")
    keyed = [[PIXEL_WHITE if t else p for p, t in zip(r, m)] for r, m in zip(pixels, transparent)]
    check(unpacked_rows(bmp[118:], 32, 32, 4) == keyed, "icon.bmp pixels")
    check(all(p != PIXEL_WHITE for row in pixels for p in row), "icon.bmp: white in the picture")


def check_same_label(pixels, palette, rgba):
    """The 32-pixel image with alpha shows the label of the 16-colour one: the same pixels are
    label, ground or shadow, and the label's colours stay close to those drawn by hand."""
    keys = list(PIXEL_COLOURS)
    for y, row in enumerate(pixels):
        for x, index in enumerate(row):
            key, (r, g, b, a) = keys[index], rgba[y][x]
            where = f"({x}, {y})"
            if key == ".":
                check(a < 128, f"32 x 32 with alpha: {where} should be clear")
            elif key in "st":
                check(0 < a < 128, f"32 x 32 with alpha: {where} should be shadow")
            else:
                check(a >= 128, f"32 x 32 with alpha: {where} should be label")
                if key in "ib":
                    continue  # where the hand drew half tones, the outline decides
                distance = max(abs(u - v) for u, v in zip((r, g, b), palette[index]))
                check(distance <= 32, f"32 x 32 with alpha: {where} strays by {distance}")


# ---------------------------------------------------------------------------------------------
# Previews


def over_ground(rgba, ground, scale):
    rows = []
    for row in rgba:
        shown = []
        for *colour, a in row:
            mix = [round_byte((c * a + k * (255 - a)) / 255**2) for c, k in zip(colour, ground)]
            shown.extend([tuple(mix) + (255,)] * scale)
        rows.extend([shown] * scale)
    return rows


def write_previews(directory, rendered, pixels, palette, transparent):
    directory.mkdir(parents=True, exist_ok=True)
    hand = [
        [(0, 0, 0, 0) if t else palette[p] + (255,) for p, t in zip(r, m)]
        for r, m in zip(pixels, transparent)
    ]
    images = {"32-16colours": hand, **{str(size): rgba for size, rgba in rendered.items()}}
    for name, rgba in images.items():
        scale = max(1, 256 // len(rgba))
        for ground_name, ground in (("light", (255, 255, 255)), ("dark", (32, 32, 36))):
            shown = over_ground(rgba, ground, scale)
            (directory / f"icon-{name}-{ground_name}.png").write_bytes(png_file(shown))


# ---------------------------------------------------------------------------------------------


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=Path, default=OUT_DIR, help="write the files here")
    parser.add_argument("--preview", type=Path, help="also write PNG previews here")
    args = parser.parse_args()

    pixels, palette = draw_pixel_icon()
    transparent = [[p == 0 for p in row] for row in pixels]
    pixel_image = palette_image(pixels, palette, transparent)
    rendered = {size: render(size) for size in SIZES + (PNG_SIZE,)}
    ico = ico_file(
        [(32, 16, 4, pixel_image)]
        + [(size, 0, 32, rgba_image(rendered[size])) for size in SIZES]
        + [(PNG_SIZE, 0, 32, png_file(rendered[PNG_SIZE]))]
    )
    keyed = [[PIXEL_WHITE if t else p for p, t in zip(r, m)] for r, m in zip(pixels, transparent)]
    bmp = bmp_file(keyed, palette)

    check_pixel_icon(pixel_image, bmp, pixels, palette, transparent)
    check_same_label(pixels, palette, rendered[32])
    check_icon_file(ico, pixel_image, rendered)

    args.out.mkdir(parents=True, exist_ok=True)
    (args.out / "icon.ico").write_bytes(ico)
    (args.out / "icon.bmp").write_bytes(bmp)
    if args.preview:
        write_previews(args.preview, rendered, pixels, palette, transparent)


if __name__ == "__main__":
    try:
        main()
    except CheckFailed as failure:
        sys.exit(f"make_icon: check failed: {failure}")
