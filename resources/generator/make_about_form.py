#!/usr/bin/python3
"""Writes the About dialog's stored form, resources/forms/Tavistelabou.txt.

Image1 carries the brand picture from resources/pictures/brand.bmp (make_pictures.py draws it).
Run it again whenever that picture changes:
    python3 resources/generator/make_about_form.py [--out DIR]
It writes the same bytes on every run, laid out as formconv writes text forms.
"""

from form_text import FormText, bmp_size, picture_data, write_form
from make_forms import FORMS, PICTURES

MAKER = "Vemtra Software"
MAKER_PLACE = "Brevendam, The Netherlands"
MAKER_WEB = "www.vemtra.example"
MAKER_MAIL = "info@vemtra.example"


def quoted(text):
    return "'" + text.replace("'", "''") + "'"


def label(f, name, left, top, width, caption):
    f.begin(name, "TLabel")
    f.prop("Left", left)
    f.prop("Top", top)
    f.prop("Width", width)
    f.prop("Height", 17)
    f.prop("AutoSize", "False")
    f.prop("Caption", quoted(caption))
    f.end()


def button(f, name, left, caption, tab_order, events):
    f.begin(name, "TButton")
    f.prop("Left", left)
    f.prop("Top", 256)
    f.prop("Width", 81)
    f.prop("Height", 25)
    f.prop("Caption", quoted(caption))
    if name == "butOK":
        f.prop("Default", "True")
    f.prop("ModalResult", 1)
    f.prop("TabOrder", tab_order)
    for event, handler in events:
        f.prop(event, handler)
    f.end()


def about_form():
    """frmAbout: a dialog with the brand picture, the maker's lines and an OK button."""
    brand = PICTURES / "brand.bmp"
    assert bmp_size(brand) == (397, 142), "the brand picture is 397 x 142"

    f = FormText()
    f.begin("frmAbout", "TfrmAbout")
    f.prop("Left", 306)
    f.prop("Top", 239)
    f.prop("BorderIcons", "[]")
    f.prop("BorderStyle", "bsDialog")
    f.prop("Caption", quoted("About..."))
    f.prop("ClientHeight", 289)
    f.prop("ClientWidth", 412)
    f.prop("Color", "clBtnFace")
    f.prop("Font.Color", "clWindowText")
    f.prop("Font.Height", -12)
    f.prop("Font.Name", quoted("Arial"))
    f.prop("Font.Style", "[]")
    f.prop("Position", "poScreenCenter")
    f.prop("Scaled", "False")
    f.prop("OnClose", "FormClose")
    f.prop("OnCreate", "FormCreate")

    f.begin("Image1", "TImage")
    f.prop("Left", 8)
    f.prop("Top", 8)
    f.prop("Width", 397)
    f.prop("Height", 142)
    f.prop("AutoSize", "True")
    f.binary("Picture.Data", picture_data(brand))
    f.end()

    label(f, "lblCreated", 8, 160, 297, "This screensaver has been created by:")
    label(f, "lblVemtra", 8, 176, 297, MAKER)
    label(f, "lblVemtraAddress", 8, 192, 297, MAKER_PLACE)
    label(f, "lblWebCaption", 8, 208, 41, "Web:")
    label(f, "lblMailCaption", 8, 224, 41, "Email:")
    label(f, "lblWeb", 48, 208, 257, MAKER_WEB)
    label(f, "lblMail", 48, 224, 257, MAKER_MAIL)

    button(f, "butOK", 120, "OK", 0, [("OnClick", "butOKClick"), ("OnKeyPress", "butOKKeyPress")])
    button(f, "butPassword", 208, "Password", 1, [("OnClick", "butPasswordClick")])

    f.end()
    return f.text()


if __name__ == "__main__":
    write_form(__doc__.splitlines()[0], FORMS, "Tavistelabou.txt", about_form)
