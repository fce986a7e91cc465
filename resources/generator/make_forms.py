#!/usr/bin/python3
"""Writes the stored forms of the screensaver as text forms into resources/forms/.

The pictures and the sprite's data come from resources/pictures/ (make_pictures.py draws them):
the full-screen form Tavistelmain.txt carries the brand picture as its stage's picture, the
background picture in its hidden image, and the sprite's frame list and sequence list as their
"Data". Run it again whenever a picture changes:
    python3 resources/generator/make_forms.py [--out DIR]
It writes the same bytes on every run, laid out as formconv writes text forms.
"""

import argparse
import struct
from pathlib import Path

RESOURCES = Path(__file__).resolve().parent.parent
PICTURES = RESOURCES / "pictures"
FORMS = RESOURCES / "forms"

BYTES_PER_LINE = 32  # as the form converter writes binary values


def picture_data(bmp_path):
    """A picture's "Data": the graphic's class name, then its 4-byte length and the BMP file."""
    bmp = bmp_path.read_bytes()
    class_name = b"TBitmap"
    return bytes([len(class_name)]) + class_name + struct.pack("<I", len(bmp)) + bmp


def bmp_size(bmp_path):
    header = bmp_path.read_bytes()[:26]
    width, height = struct.unpack("<ii", header[18:26])
    return width, abs(height)


class FormText:
    def __init__(self):
        self.lines = []
        self.depth = 0

    def line(self, text):
        self.lines.append("  " * self.depth + text)

    def prop(self, name, value):
        self.line(f"{name} = {value}")

    def binary(self, name, data):
        self.line(f"{name} = {{")
        indent = "  " * (self.depth + 1)
        for start in range(0, len(data), BYTES_PER_LINE):
            self.lines.append(indent + data[start : start + BYTES_PER_LINE].hex().upper())
        self.line("}")

    def begin(self, name, class_name):
        self.line(f"object {name}: {class_name}")
        self.depth += 1

    def end(self):
        self.depth -= 1
        self.line("end")

    def text(self):
        return "\n".join(self.lines) + "\n"


def screensaver_form():
    """frmScreensaver: a borderless form whose stage shows the brand picture at design time."""
    brand = PICTURES / "brand.bmp"
    background = PICTURES / "background.bmp"
    assert bmp_size(brand) == (397, 142), "the stage picture is 397 x 142"
    assert bmp_size(background) == (800, 600), "the background is 800 x 600"
    stage_width, stage_height = 401, 145

    f = FormText()
    f.begin("frmScreensaver", "TfrmScreensaver")
    f.prop("Left", 0)
    f.prop("Top", 0)
    f.prop("BorderIcons", "[]")
    f.prop("BorderStyle", "bsNone")
    f.prop("Caption", "'Screensaver - design'")
    f.prop("ClientHeight", stage_height)
    f.prop("ClientWidth", stage_width)
    f.prop("Color", "clWhite")
    f.prop("KeyPreview", "True")
    f.prop("Scaled", "False")
    f.prop("OnCloseQuery", "FormCloseQuery")
    f.prop("OnCreate", "FormCreate")
    f.prop("OnDestroy", "FormDestroy")
    f.prop("OnKeyDown", "FormKeyDown")
    f.prop("OnMouseDown", "FormMouseDown")
    f.prop("OnMouseMove", "FormMouseMove")
    f.prop("OnShow", "FormShow")

    f.begin("sbStage", "TSpriteBox")
    f.prop("Left", 0)
    f.prop("Top", 0)
    f.prop("Width", stage_width)
    f.prop("Height", stage_height)
    f.binary("Picture.Data", picture_data(brand))
    f.prop("OnMouseDown", "FormMouseDown")
    f.prop("OnMouseMove", "FormMouseMove")
    f.prop("ThreeD.Enabled", "False")
    f.prop("ThreeD.XDis", 0)
    f.prop("ThreeD.YDis", 0)
    f.prop("ThreeD.ZDis", 0)
    f.prop("ThreeD.DiaF", 0)
    f.end()

    f.begin("imgBackground", "TImage")
    f.prop("Left", 8)
    f.prop("Top", 8)
    f.prop("Width", 105)
    f.prop("Height", 105)
    f.binary("Picture.Data", picture_data(background))
    f.prop("Visible", "False")
    f.end()

    f.begin("lblUnused", "TLabel")
    f.prop("Left", 8)
    f.prop("Top", 120)
    f.prop("Width", 57)
    f.prop("Height", 13)
    f.prop("Caption", "'Tavistel'")
    f.prop("Visible", "False")
    f.end()

    f.begin("timerScreensaver", "TTimer")
    f.prop("Enabled", "False")
    f.prop("Interval", 100)
    f.prop("OnTimer", "timerScreensaverTimer")
    f.end()

    f.begin("spriteText", "TSprite")
    f.prop("About", "'1.1d'")
    f.prop("Transparent", "clBlack")
    f.prop("SpriteBox", "sbStage")
    f.prop("HitTest", "htNone")
    f.binary("FrameList.Data", (PICTURES / "framelist.data").read_bytes())
    f.binary("SequenceList.Data", (PICTURES / "sequencelist.data").read_bytes())
    f.prop("CurrentFrame", "'TEKST01'")
    f.prop("FrameIndex", 0)
    f.prop("MirrorX", "False")
    f.prop("MirrorY", "False")
    f.end()

    f.end()
    return f.text()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=Path, default=FORMS, help="where to write the forms")
    out = parser.parse_args().out
    out.mkdir(parents=True, exist_ok=True)
    (out / "Tavistelmain.txt").write_text(screensaver_form(), newline="\n")


if __name__ == "__main__":
    main()
