#!/usr/bin/python3
"""Writes the stored forms of the screensaver as text forms into resources/forms/.

The pictures and the sprite's data come from resources/pictures/ (make_pictures.py draws them):
the full-screen form Tavistelmain.txt carries the brand picture as its stage's picture, the
background picture in its hidden image, and the sprite's frame list and sequence list as their
"Data". Run it again whenever a picture changes:
    python3 resources/generator/make_forms.py [--out DIR]
It writes the same bytes on every run, laid out as formconv writes text forms.
"""

from pathlib import Path

from form_text import FormText, bmp_size, picture_data, write_form

RESOURCES = Path(__file__).resolve().parent.parent
PICTURES = RESOURCES / "pictures"
FORMS = RESOURCES / "forms"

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


if __name__ == "__main__":
    write_form(__doc__.splitlines()[0], FORMS, "Tavistelmain.txt", screensaver_form)
