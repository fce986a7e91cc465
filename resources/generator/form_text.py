"""What the generators of stored forms share: a picture's "Data" and a text form written as the
form converter writes one."""

import argparse
import struct
from pathlib import Path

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

    def props(self, **values):
        """Several properties in order; a double underscore in a name stands for a dot."""
        for name, value in values.items():
            self.prop(name.replace("__", "."), value)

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


def write_form(description, default_folder, name, make):
    """A generator's command line: writes the text form `name`, as make() returns it, into the
    folder that --out names (default_folder without it)."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--out", type=Path, default=default_folder, help="where to write the form")
    out = parser.parse_args().out
    out.mkdir(parents=True, exist_ok=True)
    (out / name).write_text(make(), newline="\n")
