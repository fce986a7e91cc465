#!/usr/bin/python3
"""Draws the Tavistel screensaver's pictures and writes them into resources/pictures/ (the icon
has its own generator, make_icon.py).

Tavistel weaves fine household linen (bed, bath and table linen). The pictures look like one of
its linen tea towels: oatmeal linen with woven indigo and madder stripes, and a cream ribbon
across the middle on which the banner texts appear.

Needs these Debian packages (Debian 12; other versions of Pillow or FreeType may move a pixel):
    apt-get install python3-pil python3-numpy libraqm0 fonts-ebgaramond fonts-lato
libraqm0 gives Pillow its Raqm layout, which applies the fonts' kerning.

Run with Debian's own Python, from anywhere:
    /usr/bin/python3 resources/generator/make_pictures.py [--preview DIR]
It writes the same bytes on every run, checks what it wrote and fails loudly when a check does
not hold. --preview also writes PNG previews (banner frames over the background, the brand
picture) into DIR.
"""

import argparse
import struct
import sys
from pathlib import Path

import numpy as np
from PIL import Image, ImageDraw, ImageFont

OUT_DIR = Path(__file__).resolve().parent.parent / "pictures"

FONT_DIR = Path("/usr/share/fonts")
SERIF = FONT_DIR / "opentype/ebgaramond/EBGaramond12-Regular.otf"
SERIF_ITALIC = FONT_DIR / "opentype/ebgaramond/EBGaramond12-Italic.otf"
SANS = FONT_DIR / "truetype/lato/Lato-Regular.ttf"

BACKGROUND_SIZE = (800, 600)
BRAND_SIZE = (397, 142)
# Where the 666 x 63 banner lies on the background, whatever the screen size.
BANNER_LEFT, BANNER_TOP, BANNER_WIDTH, BANNER_HEIGHT = 67, 268, 666, 63

# On a 640-pixel screen the banner reaches 13 columns past either edge; text keeps clear of them.
VISIBLE_BANNER_WIDTH = 640

# The ribbon that carries the banner: full width, rows RIBBON_TOP to RIBBON_BOTTOM - 1.
RIBBON_TOP, RIBBON_BOTTOM = 244, 356

# Colours (sRGB).
INK = (30, 42, 74)  # deep indigo: all banner text
MADDER = (166, 72, 50)  # madder red: accents
RIBBON = (248, 244, 235)  # the ribbon; every banner pixel lies on it
LINEN = (229, 220, 203)  # oatmeal linen
INDIGO_STRIPE = (48, 66, 110)
STITCH = (150, 160, 184)
TEXT_INK_STEPS = 40  # palette entries from the ribbon to INK
TEXT_MADDER_STEPS = 20  # palette entries from the ribbon to MADDER

# Banner frames: name, width, height, lines as (text, italic, colour).
FRAMES = [
    ("TEKST01", 240, 30, [("Woven to be lived in.", False, INK)]),
    ("TEKST02", 364, 30, [("Pure linen, woven with patience.", False, INK)]),
    ("TEKST03", 665, 57, [("Tavistel \u2014 fine linen for the home", False, INK)]),
    ("TEKST04", 283, 30, [("Made for slow mornings.", False, INK)]),
    (
        "TEKST05",
        453,
        63,
        [
            ("From the flax field to the loom,", False, INK),
            ("from the loom to your linen cupboard.", True, INK),
        ],
    ),
    ("TEKST06", 276, 24, [("Hemmed and folded by hand.", False, INK)]),
    ("TEKST07", 141, 24, [("Made with care.", False, INK)]),
    ("TEKST08", 327, 30, [("Linen that breathes with you.", False, INK)]),
    ("TEKST09", 428, 30, [("Towels that drink deep and dry quickly.", False, INK)]),
    ("TEKST10", 559, 48, [("Good linen makes a good home.", False, INK)]),
    ("TEKST11", 8, 8, []),
    (
        "TEKST12",
        261,
        39,
        [
            ("You unravelled the hidden thread.", True, MADDER),
            ("Thank you from all at Tavistel.", False, INK),
        ],
    ),
]
STRIP_HEIGHT = 63
FRAME_RECORD_SIZE = 90
NAME_BYTES = 80


def font(path, size):
    return ImageFont.truetype(str(path), size, layout_engine=ImageFont.Layout.RAQM)


# ---------------------------------------------------------------------------------------------
# Text as coverage (0 .. 1 per pixel)


def text_coverage(size, pieces):
    """pieces: (text, font, x, baseline y, tracking in pixels); returns a float array H x W."""
    image = Image.new("L", size, 0)
    draw = ImageDraw.Draw(image)
    for text, face, x, y, tracking in pieces:
        if tracking == 0:
            draw.text((x, y), text, font=face, fill=255, anchor="ls")
            continue
        # Letter by letter, keeping the kerned advance of the text so far.
        for i, letter in enumerate(text):
            draw.text(
                (x + face.getlength(text[:i]) + i * tracking, y),
                letter,
                font=face,
                fill=255,
                anchor="ls",
            )
    return np.asarray(image, dtype=np.float64) / 255.0


def tracked_width(text, face, tracking):
    return face.getlength(text) + (len(text) - 1) * tracking


def line_span(face):
    """Rows above and below the baseline that ascenders and descenders reach."""
    top = face.getbbox("bdfhklt", anchor="ls")[1]
    bottom = face.getbbox("gjpqy", anchor="ls")[3]
    return -top, bottom


def layout_frame(width, height, lines):
    """Largest type size at which the lines fit the frame; returns (size, text pieces).
    Lines are centred on their ink; the block is centred on the ascender-to-descender span, so
    that a line without descenders sits where any other line would."""
    margin = 2
    widest = min(width - 2 * margin, VISIBLE_BANNER_WIDTH - 32)
    for size in range(height + 8, 6, -1):
        faces = [font(SERIF_ITALIC if italic else SERIF, size) for _, italic, _ in lines]
        ascent, descent = line_span(faces[0])[0], line_span(faces[-1])[1]
        inks = [face.getbbox(text, anchor="ls") for (text, _, _), face in zip(lines, faces)]
        if any(right - left > widest for left, _, right, _ in inks):
            continue
        # Successive lines as close as their actual ink allows, with an even gap.
        gap = max(2, round(size * 0.12))
        leading = max(
            [round(size * 0.8)]
            + [inks[i][3] - inks[i + 1][1] + gap for i in range(len(lines) - 1)]
        )
        block = ascent + descent + leading * (len(lines) - 1)
        if block > height:
            continue
        baseline = (height - block) // 2 + ascent
        if inks[0][1] + baseline < 0 or inks[-1][3] + baseline + leading * (len(lines) - 1) > height:
            continue  # a glyph reaching past the usual ascenders or descenders
        pieces = []
        for i, ((text, _, colour), face, (left, _, right, _)) in enumerate(
            zip(lines, faces, inks)
        ):
            x = (width - (right - left)) / 2 - left
            pieces.append((text, face, round(x), baseline + i * leading, colour))
        return size, pieces
    raise SystemExit(f"no type size fits {lines!r} into {width} x {height}")


# ---------------------------------------------------------------------------------------------
# Drawing in full colour (float RGB arrays, H x W x 3, 0 .. 255)


def paint(canvas, coverage, colour):
    a = coverage[..., None]
    canvas[...] = canvas * (1 - a) + np.asarray(colour, dtype=np.float64) * a


def linen_texture(height, width, seed):
    """Plain-weave linen relief around 0: 2-pixel threads, uneven yarn and a few slubs."""
    rng = np.random.default_rng(seed)
    ys, xs = np.mgrid[0:height, 0:width]
    warp = rng.normal(0.0, 1.0, width // 2 + 1)[xs // 2]
    weft = rng.normal(0.0, 1.0, height // 2 + 1)[ys // 2]
    # Slubs: thicker, lighter stretches of a weft thread, typical of linen yarn.
    slubs = np.zeros((height // 2 + 1, width))
    for _ in range(height * width // 3000):
        row = rng.integers(0, height // 2 + 1)
        start = rng.integers(-40, width)
        length = rng.integers(12, 70)
        ramp = np.sin(np.linspace(0, np.pi, length)) * rng.uniform(1.5, 3.0)
        lo, hi = max(start, 0), min(start + length, width)
        if lo < hi:
            slubs[row, lo:hi] += ramp[lo - start : hi - start]
    weft = weft + slubs[ys // 2, xs]
    warp_on_top = ((xs // 2) + (ys // 2)) % 2 == 0
    thread = np.where(warp_on_top, warp, weft)
    # Each crossing is lit from the top left.
    relief = np.where((xs % 2 == 0) & (ys % 2 == 0), 0.8, 0.0) - np.where(
        (xs % 2 == 1) & (ys % 2 == 1), 0.8, 0.0
    )
    grain = rng.normal(0.0, 0.35, (height, width))
    return thread + relief + grain


def woven(colour, texture, strength):
    """A flat colour given the linen's relief."""
    base = np.asarray(colour, dtype=np.float64)
    return np.clip(base * (1 + texture[..., None] * strength), 0, 255)


def tea_towel_stripes(canvas, texture, rows):
    """rows: (top, height, colour), woven into the cloth with its texture."""
    for top, height, colour in rows:
        band = slice(top, top + height)
        canvas[band] = woven(colour, texture[band], 0.05)


def hem(canvas, stitch_inset):
    """A folded hem all round: a double layer of cloth, its edge, and tone-on-tone stitches."""
    h, w = canvas.shape[:2]
    inner = np.ones((h, w))
    inner[: stitch_inset + 3] = inner[-stitch_inset - 3 :] = 0.965
    inner[:, : stitch_inset + 3] = inner[:, -stitch_inset - 3 :] = 0.965
    inner[[0, -1]] = inner[:, [0, -1]] = 0.88
    canvas *= inner[..., None]
    along_x = (np.arange(w) + 3) % 9 < 6
    along_y = (np.arange(h) + 3) % 9 < 6
    for row in (stitch_inset, h - 1 - stitch_inset):
        canvas[row, along_x] *= 0.88
    for column in (stitch_inset, w - 1 - stitch_inset):
        canvas[along_y, column] *= 0.88


def tracked_line(canvas, text, face, tracking, centre_x, baseline, colour):
    width = tracked_width(text, face, tracking)
    left = round(centre_x - width / 2)
    h, w = canvas.shape[:2]
    paint(canvas, text_coverage((w, h), [(text, face, left, baseline, tracking)]), colour)


def draw_background():
    w, h = BACKGROUND_SIZE
    texture = linen_texture(h, w, seed=1931)
    canvas = woven(LINEN, texture, 0.022)

    tea_towel_stripes(
        canvas,
        texture,
        [
            (84, 12, INDIGO_STRIPE),
            (101, 3, MADDER),
            (109, 3, INDIGO_STRIPE),
            (488, 3, INDIGO_STRIPE),
            (496, 3, MADDER),
            (504, 12, INDIGO_STRIPE),
        ],
    )

    # The ribbon: smooth cream, a soft shadow under it, stitched along both edges.
    canvas[RIBBON_BOTTOM : RIBBON_BOTTOM + 4] *= np.array([0.90, 0.94, 0.97, 0.99])[:, None, None]
    canvas[RIBBON_TOP - 1] *= 0.97
    canvas[RIBBON_TOP:RIBBON_BOTTOM] = RIBBON
    canvas[RIBBON_TOP] = np.asarray(RIBBON) * 0.985
    canvas[RIBBON_BOTTOM - 1] = np.asarray(RIBBON) * 0.96
    stitch_columns = (np.arange(w) + 3) % 9 < 6
    for row in (RIBBON_TOP + 7, RIBBON_BOTTOM - 8):
        canvas[row, stitch_columns] = STITCH

    hem(canvas, 9)
    tracked_line(canvas, "TAVISTEL", font(SERIF, 44), 11, w / 2, 186, INK)
    tracked_line(canvas, "FINE HOUSEHOLD LINEN", font(SANS, 11), 4.2, w / 2, 210, MADDER)
    tracked_line(
        canvas, "BED  \u00b7  BATH  \u00b7  TABLE", font(SANS, 11), 4.2, w / 2, 414, INK
    )
    return canvas


def draw_brand():
    w, h = BRAND_SIZE
    texture = linen_texture(h, w, seed=1932)
    canvas = woven(LINEN, texture, 0.022)
    tea_towel_stripes(
        canvas,
        texture,
        [(10, 8, INDIGO_STRIPE), (21, 2, MADDER), (26, 2, INDIGO_STRIPE)],
    )
    tea_towel_stripes(
        canvas,
        texture,
        [(h - 28, 2, INDIGO_STRIPE), (h - 23, 2, MADDER), (h - 18, 8, INDIGO_STRIPE)],
    )
    canvas[[0, -1]] *= 0.88
    canvas[1:-1, [0, -1]] *= 0.88
    tracked_line(canvas, "TAVISTEL", font(SERIF, 50), 11, w / 2, 80, INK)
    tracked_line(canvas, "FINE HOUSEHOLD LINEN", font(SANS, 11), 4.2, w / 2, 99, MADDER)
    return canvas


# ---------------------------------------------------------------------------------------------
# Palette


def to_lab(rgb):
    """sRGB (0 .. 255) to CIE L*a*b* (D65), for nearest-colour choices that the eye agrees with."""
    c = np.asarray(rgb, dtype=np.float64) / 255.0
    linear = np.where(c <= 0.04045, c / 12.92, ((c + 0.055) / 1.055) ** 2.4)
    m = np.array(
        [
            [0.4124564, 0.3575761, 0.1804375],
            [0.2126729, 0.7151522, 0.0721750],
            [0.0193339, 0.1191920, 0.9503041],
        ]
    )
    xyz = linear @ m.T / np.array([0.95047, 1.0, 1.08883])
    f = np.where(xyz > 216 / 24389, np.cbrt(xyz), (24389 / 27 * xyz + 16) / 116)
    return np.stack(
        [116 * f[..., 1] - 16, 500 * (f[..., 0] - f[..., 1]), 200 * (f[..., 1] - f[..., 2])],
        axis=-1,
    )


def ramp(start, end, steps):
    """steps colours evenly from start (left out) to end."""
    t = np.arange(1, steps + 1)[:, None] / steps
    return np.rint(np.asarray(start) * (1 - t) + np.asarray(end) * t)


def build_palette(images):
    """256 distinct colours: 0 black (transparent in the banner frames), 255 white, ramps from
    the ribbon to the text colours, and the rest fitted to the pictures by weighted k-means."""
    fixed = np.vstack(
        [
            [RIBBON],
            ramp(RIBBON, INK, TEXT_INK_STEPS),
            ramp(RIBBON, MADDER, TEXT_MADDER_STEPS),
        ]
    )
    free = 254 - len(fixed)

    pixels = np.vstack([np.rint(im).reshape(-1, 3) for im in images]).astype(np.int64)
    colours, counts = np.unique(pixels, axis=0, return_counts=True)
    lab = to_lab(colours)
    weights = counts.astype(np.float64)
    fixed_lab = to_lab(fixed)

    # k-means++ seeding, deterministic.
    rng = np.random.default_rng(7)
    nearest = np.min(((lab[:, None, :] - fixed_lab[None]) ** 2).sum(-1), axis=1)
    centres = []
    for _ in range(free):
        p = weights * nearest
        pick = rng.choice(len(lab), p=p / p.sum())
        centres.append(lab[pick])
        nearest = np.minimum(nearest, ((lab - lab[pick]) ** 2).sum(-1))
    centres = np.array(centres)

    for _ in range(30):
        all_centres = np.vstack([fixed_lab, centres])
        label = np.argmin(((lab[:, None, :] - all_centres[None]) ** 2).sum(-1), axis=1)
        for k in range(free):
            members = label == len(fixed) + k
            if members.any():
                centres[k] = np.average(lab[members], axis=0, weights=weights[members])

    # Back to sRGB: each centre becomes the weighted mean sRGB colour of its members.
    all_centres = np.vstack([fixed_lab, centres])
    label = np.argmin(((lab[:, None, :] - all_centres[None]) ** 2).sum(-1), axis=1)
    fitted = []
    for k in range(free):
        members = label == len(fixed) + k
        if members.any():
            fitted.append(np.average(colours[members], axis=0, weights=weights[members]))
    fitted = np.rint(np.array(fitted)).astype(np.int64)

    entries = [tuple(int(v) for v in c) for c in fixed]
    taken = set(entries) | {(0, 0, 0), (255, 255, 255)}
    for c in sorted(fitted.tolist(), key=lambda c: (to_lab(c)[0], c)):
        c = tuple(c)
        while c in taken:  # keep entries distinct; a nudge of one level is invisible
            c = (c[0], c[1], (c[2] + 1) % 256)
        taken.add(c)
        entries.append(c)
    # Clusters that ended empty: fill with unused light greys so the table stays distinct.
    grey = 250
    while len(entries) < 254:
        if (grey, grey, grey) not in taken:
            entries.append((grey, grey, grey))
            taken.add((grey, grey, grey))
        grey -= 1
    return np.array([(0, 0, 0)] + entries + [(255, 255, 255)], dtype=np.int64)


def quantise(rgb, palette):
    """Nearest palette entry (in L*a*b*) for every pixel, never entry 0: black is kept for the
    banner frames' transparent pixels."""
    flat = np.rint(rgb).reshape(-1, 3).astype(np.int64)
    colours, inverse = np.unique(flat, axis=0, return_inverse=True)
    pal_lab = to_lab(palette)
    pal_lab[0] = 1e9
    lab = to_lab(colours)
    chosen = np.empty(len(colours), dtype=np.int64)
    for start in range(0, len(colours), 4096):
        part = lab[start : start + 4096]
        chosen[start : start + 4096] = np.argmin(
            ((part[:, None, :] - pal_lab[None]) ** 2).sum(-1), axis=1
        )
    return chosen[inverse.reshape(-1)].reshape(rgb.shape[:2]).astype(np.uint8)


# ---------------------------------------------------------------------------------------------
# Banner frames


def frame_origin(width, height):
    """Top-left of a frame on the background: centred in the banner, truncating."""
    return BANNER_LEFT + (BANNER_WIDTH - width) // 2, BANNER_TOP + (BANNER_HEIGHT - height) // 2


def background_under(width, height, background_index):
    left, top = frame_origin(width, height)
    return background_index[top : top + height, left : left + width]


def draw_frame(width, height, lines, background_index, palette):
    """The frame's pixels: its text blended with the very background pixels it will lie on,
    black (entry 0) wherever it leaves the background as it is. Also returns the text's
    coverage, the blend in full colour and the type size."""
    under = background_under(width, height, background_index)
    canvas = palette[under].astype(np.float64)
    if not lines:
        return np.zeros((height, width), np.uint8), np.zeros((height, width)), canvas, None
    size, pieces = layout_frame(width, height, lines)
    coverage = np.zeros((height, width))
    for text, face, x, y, colour in pieces:
        piece = text_coverage((width, height), [(text, face, x, y, 0)])
        paint(canvas, piece, colour)
        coverage = np.maximum(coverage, piece)
    index = quantise(canvas, palette)
    index[(index == under) | (coverage == 0)] = 0
    return index, coverage, canvas, size


def build_strip(frames):
    strip = np.full((STRIP_HEIGHT, sum(f.shape[1] for f in frames)), 255, np.uint8)
    left = 0
    for f in frames:
        strip[: f.shape[0], left : left + f.shape[1]] = f
        left += f.shape[1]
    return strip


# ---------------------------------------------------------------------------------------------
# File formats


def bmp_file(pixels, palette):
    """Uncompressed 8-bit Windows BMP with a 40-byte header, bottom row first."""
    height, width = pixels.shape
    row_bytes = (width + 3) // 4 * 4
    image = dib_rows(pixels, row_bytes)
    table = colour_table(palette)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    info = struct.pack(
        "<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(image), 0, 0, len(palette), 0
    )
    return header + info + table + image


def dib_rows(pixels, row_bytes):
    rows = []
    for row in pixels[::-1]:
        data = row.astype(np.uint8).tobytes()
        rows.append(data + bytes(row_bytes - len(data)))
    return b"".join(rows)


def colour_table(palette):
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette.tolist())


def frame_list_data(names_and_sizes, strip_bmp):
    data = struct.pack("<h", len(names_and_sizes))
    left = 0
    for name, width, height in names_and_sizes:
        raw = name.encode("ascii")
        data += struct.pack("<BB", 0, len(raw)) + raw.ljust(NAME_BYTES, b"\0")
        data += struct.pack("<hhhh", left, 0, width, height)
        left += width
    return data + struct.pack("<I", len(strip_bmp)) + strip_bmp


# ---------------------------------------------------------------------------------------------
# Checks on the files as written


class CheckFailed(Exception):
    pass


def check(condition, what):
    if not condition:
        raise CheckFailed(what)


def read_bmp(data):
    """Header fields, colour table (R, G, B) and pixel indices of an 8-bit BMP."""
    magic, size, _, _, offset = struct.unpack_from("<2sIHHI", data, 0)
    (hsize, width, height, planes, bits, compression, image_size, _, _, used, _) = (
        struct.unpack_from("<IiiHHIIiiII", data, 14)
    )
    entries = used or (1 << bits)
    table = np.frombuffer(data, np.uint8, entries * 4, 54).reshape(-1, 4)[:, 2::-1]
    row_bytes = (width * bits + 31) // 32 * 4
    rows = np.frombuffer(data, np.uint8, row_bytes * height, offset).reshape(height, row_bytes)
    pixels = rows[::-1, :width]
    fields = dict(
        magic=magic,
        size=size,
        offset=offset,
        header=hsize,
        width=width,
        height=height,
        planes=planes,
        bits=bits,
        compression=compression,
        image_size=image_size,
    )
    return fields, table.astype(np.int64), pixels


def check_8bit_picture(name, data, width, height, palette):
    fields, table, pixels = read_bmp(data)
    row_bytes = (width + 3) // 4 * 4
    check(fields["magic"] == b"BM", f"{name}: not a BMP")
    check(fields["header"] == 40, f"{name}: header is not 40 bytes")
    check((fields["width"], fields["height"]) == (width, height), f"{name}: size")
    check(fields["bits"] == 8 and fields["compression"] == 0, f"{name}: not 8-bit uncompressed")
    check(fields["offset"] == 1078, f"{name}: pixel offset {fields['offset']}")
    check(fields["image_size"] == row_bytes * height, f"{name}: image size")
    check(fields["size"] == len(data) == 1078 + row_bytes * height, f"{name}: file size")
    check(np.array_equal(table, palette), f"{name}: palette differs from the shared one")
    return pixels


def check_palette(palette):
    check(len(palette) == 256, "palette has not 256 entries")
    check(tuple(palette[0]) == (0, 0, 0), "palette entry 0 is not black")
    check(tuple(palette[255]) == (255, 255, 255), "palette entry 255 is not white")
    check(len({tuple(c) for c in palette.tolist()}) == 256, "palette entries are not distinct")
    check(not (palette[1:] == 0).all(axis=1).any(), "black outside palette entry 0")


def check_frames(strip, coverages, blends, background, palette):
    left = 0
    for (name, width, height, lines), coverage, blend in zip(FRAMES, coverages, blends):
        frame = strip[:height, left : left + width]
        check((strip[height:, left : left + width] == 255).all(), f"{name}: not white below")
        # Drawn over its background, the frame shows the intended blend: no halo, no black.
        under = background_under(width, height, background)
        shown = palette[np.where(frame == 0, under, frame)]
        error = np.sqrt(((to_lab(shown) - to_lab(np.rint(blend))) ** 2).sum(-1))
        check(error.max() < 3, f"{name}: shown colours stray from the text by {error.max():.1f}")
        if lines:
            check((frame[coverage >= 0.5] != 0).all(), f"{name}: black inside the letters")
            check((frame[coverage == 0] == 0).all(), f"{name}: not black outside the letters")
            check((frame != 0).any(), f"{name}: no text")
        else:
            check((frame == 0).all(), f"{name}: not all black")
        left += width


def check_frame_list(data, strip_bmp):
    check(len(data) == 254_668, f"frame list is {len(data)} bytes, not 254,668")
    check(struct.unpack_from("<h", data, 0)[0] == 12, "frame count")
    expected = [
        (0, 240, 30),
        (240, 364, 30),
        (604, 665, 57),
        (1269, 283, 30),
        (1552, 453, 63),
        (2005, 276, 24),
        (2281, 141, 24),
        (2422, 327, 30),
        (2749, 428, 30),
        (3177, 559, 48),
        (3736, 8, 8),
        (3744, 261, 39),
    ]
    for i, (left, width, height) in enumerate(expected):
        record = data[2 + FRAME_RECORD_SIZE * i : 2 + FRAME_RECORD_SIZE * (i + 1)]
        name = f"TEKST{i + 1:02d}".encode()
        check(record[0] == 0 and record[1] == len(name), f"record {i}: test byte or length")
        check(record[2:82] == name.ljust(NAME_BYTES, b"\0"), f"record {i}: name bytes")
        fields = struct.unpack_from("<hhhh", record, 82)
        check(fields == (left, 0, width, height), f"record {i}: {fields}")
    length = struct.unpack_from("<I", data, 2 + 12 * FRAME_RECORD_SIZE)[0]
    check(length == 253_582 == len(strip_bmp), f"strip length L = {length}")
    check(data[6 + 12 * FRAME_RECORD_SIZE :] == strip_bmp, "strip bytes")


# ---------------------------------------------------------------------------------------------
# Previews


def write_previews(directory, palette, background, brand, frames):
    directory.mkdir(parents=True, exist_ok=True)

    def png(indices, pal, path, scale=1):
        image = Image.fromarray(pal[indices].astype(np.uint8), "RGB")
        if scale != 1:
            image = image.resize((image.width * scale, image.height * scale), Image.NEAREST)
        image.save(path)

    png(background, palette, directory / "background.png")
    png(brand, palette, directory / "brand.png")
    png(brand, palette, directory / "brand-3x.png", 3)
    crop_640 = background[60:540, 80:720]
    png(crop_640, palette, directory / "background-640.png")
    for (name, width, height, _), frame in zip(FRAMES, frames):
        shown = background.copy()
        left, top = frame_origin(width, height)
        region = shown[top : top + height, left : left + width]
        region[frame != 0] = frame[frame != 0]
        png(shown[RIBBON_TOP - 20 : RIBBON_BOTTOM + 20], palette, directory / f"{name}.png")
        band = shown[top - 4 : top + height + 4, left - 4 : left + width + 4]
        png(band, palette, directory / f"{name}-4x.png", 4)
        if name == "TEKST03":
            png(shown, palette, directory / "screen-800.png")
            png(shown[60:540, 80:720], palette, directory / "screen-640.png")


# ---------------------------------------------------------------------------------------------


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", type=Path, help="also write PNG previews here")
    args = parser.parse_args()

    background_rgb = draw_background()
    brand_rgb = draw_brand()
    palette = build_palette([background_rgb, brand_rgb])
    check_palette(palette)
    background = quantise(background_rgb, palette)
    brand = quantise(brand_rgb, palette)

    frames, coverages, blends, sizes = [], [], [], []
    for _, width, height, lines in FRAMES:
        frame, coverage, blend, size = draw_frame(width, height, lines, background, palette)
        frames.append(frame)
        coverages.append(coverage)
        blends.append(blend)
        sizes.append(size)
    strip = build_strip(frames)

    background_bmp = bmp_file(background, palette)
    brand_bmp = bmp_file(brand, palette)
    strip_bmp = bmp_file(strip, palette)
    frame_list = frame_list_data([(n, w, h) for n, w, h, _ in FRAMES], strip_bmp)

    check_8bit_picture("background.bmp", background_bmp, 800, 600, palette)
    check_8bit_picture("brand.bmp", brand_bmp, 397, 142, palette)
    read_strip = check_8bit_picture("banner-strip.bmp", strip_bmp, 4005, 63, palette)
    check(len(strip_bmp) == 253_582, "banner-strip.bmp size")
    check_frames(np.asarray(read_strip), coverages, blends, background, palette)
    check_frame_list(frame_list, strip_bmp)

    OUT_DIR.mkdir(parents=True, exist_ok=True)
    outputs = {
        "background.bmp": background_bmp,
        "brand.bmp": brand_bmp,
        "banner-strip.bmp": strip_bmp,
        "framelist.data": frame_list,
        "sequencelist.data": b"\0\0",
        "frames.txt": frames_text(sizes).encode("ascii"),
    }
    for name, data in outputs.items():
        (OUT_DIR / name).write_bytes(data)

    if args.preview:
        write_previews(args.preview, palette, background, brand, frames)


def frames_text(sizes):
    lines = [
        "# The sprite's frame list: name, StripLeft, StripTop, FrameWidth, FrameHeight, and",
        "# what the frame shows. framelist.data holds the same in its stored form.",
    ]
    left = 0
    for (name, width, height, text), size in zip(FRAMES, sizes):
        shown = " / ".join(t for t, _, _ in text) if text else "(nothing: all transparent)"
        shown = shown.replace("\u2014", "--")
        note = f"  [{size} px type]" if size else ""
        lines.append(f"{name} {left:4d} 0 {width:3d} {height:2d}  {shown}{note}")
        left += width
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    try:
        main()
    except CheckFailed as failure:
        sys.exit(f"make_pictures: check failed: {failure}")
