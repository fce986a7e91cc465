#!/usr/bin/python3
"""Draws the demo's pictures into pictures/ as BMP files: an aquarium for the stage, and the
frames of three kinds of sprite (fish, jellyfish, bubbles) on black, the sprites' transparent
colour. make_form.sh puts them into the demo's form.

    python3 tools/spritedemo/draw_pictures.py

It needs Pillow (Debian's python3-pil). It writes the same bytes on every run.
"""

import math
from pathlib import Path

from PIL import Image, ImageDraw

HERE = Path(__file__).resolve().parent
PICTURES = HERE / "pictures"
STAGE_WIDTH, STAGE_HEIGHT = 640, 480

# Sprites are drawn on black, which they leave out; their own darkest colour is a near-black.
INK = (16, 16, 24)


def save(image, name):
    PICTURES.mkdir(exist_ok=True)
    path = PICTURES / f"{name}.bmp"
    image.save(path)
    return path


def stage():
    """Water darkening with depth, rays of light, sand, stones and weed."""
    image = Image.new("RGB", (STAGE_WIDTH, STAGE_HEIGHT))
    draw = ImageDraw.Draw(image)
    for y in range(STAGE_HEIGHT):
        t = y / STAGE_HEIGHT
        draw.line([(0, y), (STAGE_WIDTH, y)],
                  fill=(int(40 - 30 * t), int(150 - 90 * t), int(210 - 100 * t)))
    for x in (80, 230, 420, 560):
        draw.polygon([(x, 0), (x + 40, 0), (x - 60, 420), (x - 120, 420)], fill=None,
                     outline=(90, 180, 230))
    sand_top = 420
    for y in range(sand_top, STAGE_HEIGHT):
        shade = int(8 * math.sin(y * 0.7))
        draw.line([(0, y), (STAGE_WIDTH, y)], fill=(194 + shade, 170 + shade, 110 + shade))
    for x, w, h in ((60, 70, 34), (300, 50, 26), (500, 90, 40)):
        draw.ellipse([x, sand_top - h // 2, x + w, sand_top + h // 2], fill=(110, 110, 120))
    for x in range(20, STAGE_WIDTH, 70):
        for i in range(0, 90, 6):
            sway = int(6 * math.sin((x + i) * 0.15))
            draw.ellipse([x + sway, sand_top - i - 8, x + sway + 8, sand_top - i],
                         fill=(30, 120 + (x % 3) * 20, 60))
    # 256 colours keep the stored picture small.
    return save(image.quantize(256, dither=Image.Dither.NONE), "stage")


def fish(tail, stung):
    """48 x 28, facing right; the tail up (-1), level (0) or down (1)."""
    image = Image.new("RGB", (48, 28))
    draw = ImageDraw.Draw(image)
    body = (250, 80, 60) if stung else (250, 150, 40)
    stripe = (255, 255, 255) if stung else (250, 240, 220)
    draw.polygon([(14, 14), (0, 4 + 6 * tail + 2), (0, 22 + 6 * tail - 2)], fill=body,
                 outline=INK)
    draw.ellipse([8, 3, 46, 25], fill=body, outline=INK)
    draw.rectangle([22, 5, 26, 23], fill=stripe)
    draw.ellipse([36, 9, 42, 15], fill=(250, 250, 250), outline=INK)
    draw.ellipse([38, 11, 41, 14], fill=INK)
    return image


def jelly(open_):
    """36 x 40: a bell and its tentacles, wider when open."""
    image = Image.new("RGB", (36, 40))
    draw = ImageDraw.Draw(image)
    half = 17 if open_ else 13
    draw.chord([18 - half, 2, 18 + half, 30], 180, 360, fill=(230, 120, 200), outline=INK)
    draw.rectangle([18 - half, 15, 18 + half, 17], fill=(200, 90, 180))
    for i, x in enumerate(range(18 - half + 3, 18 + half - 2, 5)):
        wave = 2 if (i + open_) % 2 else -2
        draw.line([(x, 17), (x + wave, 28), (x, 39)], fill=(240, 170, 220), width=2)
    return image


def bubble(phase):
    """16 x 16: a ring with a glint, squeezed a little every other frame."""
    image = Image.new("RGB", (16, 16))
    draw = ImageDraw.Draw(image)
    squeeze = phase
    draw.ellipse([1 + squeeze, 1, 14 - squeeze, 14], outline=(200, 235, 255), width=2)
    draw.ellipse([4, 4, 7, 7], fill=(255, 255, 255))
    return image


def pop(stage_):
    """16 x 16: the ring breaking apart."""
    image = Image.new("RGB", (16, 16))
    draw = ImageDraw.Draw(image)
    reach = 4 + 3 * stage_
    for k in range(8):
        a = k * math.pi / 4
        x, y = 8 + reach * math.cos(a), 8 + reach * math.sin(a)
        draw.point([(x, y), (x + 1, y)], fill=(220, 240, 255))
    return image


def pictures():
    """The frames of the three kinds; make_form.sh packs them in this order."""
    frames = [("fish1", fish(-1, False)), ("fish2", fish(0, False)), ("fish3", fish(1, False)),
              ("fishhit", fish(0, True)), ("jelly1", jelly(0)), ("jelly2", jelly(1)),
              ("bubble1", bubble(0)), ("bubble2", bubble(1)), ("pop1", pop(0)), ("pop2", pop(1))]
    for name, image in frames:
        save(image, name)


def main():
    stage()
    pictures()


if __name__ == "__main__":
    main()
