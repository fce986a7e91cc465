#!/usr/bin/env python3
"""Lists the images of an icon file, or of the first icon group of a Windows program (read with
wrestool), in the order of their directory, one line each:
    SIZE KIND DIGEST
SIZE is the image's own width x height, KIND "png" or "bmpN" (a bitmap of N bits per pixel), and
DIGEST the start of the image's SHA-256. Fails when an image disagrees with its directory entry.
Usage: icon_images.py FILE.ico | PROGRAM.exe"""

import hashlib
import struct
import subprocess
import sys

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def resource(program, kind, name):
    return subprocess.run(
        ["wrestool", "-x", "--raw", f"--type={kind}", f"--name={name}", program],
        check=True,
        capture_output=True,
    ).stdout


def first_group(program):
    listing = subprocess.run(
        ["wrestool", "-l", "--type=14", program], check=True, capture_output=True, text=True
    ).stdout.split()
    names = [word.split("=", 1)[1] for word in listing if word.startswith("--name=")]
    if not names:
        sys.exit(f"{program}: no icon group")
    return names[0]


def images(path):
    """(directory entry, image bytes) for each image: from an icon file's directory of 16-byte
    entries with offsets, or from a group's 14-byte entries with resource names."""
    data = open(path, "rb").read()
    if path.lower().endswith(".ico"):
        entries, size = data, 16
    else:
        entries, size = resource(path, 14, first_group(path)), 14
    reserved, kind, count = struct.unpack_from("<HHH", entries, 0)
    if (reserved, kind) != (0, 1):
        sys.exit(f"{path}: not an icon directory")
    for i in range(count):
        at = 6 + size * i
        width, height, colours, _, _, bits, length = struct.unpack_from("<BBBBHHI", entries, at)
        if size == 16:
            (offset,) = struct.unpack_from("<I", entries, at + 12)
            image = data[offset : offset + length]
        else:
            (name,) = struct.unpack_from("<H", entries, at + 12)
            image = resource(path, 3, name)
        if len(image) != length:
            sys.exit(f"{path}: image {i} has {len(image)} bytes, its entry says {length}")
        yield (width or 256, height or 256, colours, bits), image


def describe(entry, image):
    width, height, _, bits = entry
    if image.startswith(PNG_SIGNATURE):
        own = struct.unpack_from(">II", image, 16) + (32,)
        kind = "png"
    else:
        _, own_width, double_height, _, own_bits = struct.unpack_from("<IiiHH", image, 0)
        own = (own_width, double_height // 2, own_bits)
        kind = f"bmp{own_bits}"
    if own != (width, height, bits):
        sys.exit(f"an image of {own} under the entry {entry}")
    return f"{width}x{height} {kind} {hashlib.sha256(image).hexdigest()[:16]}"


if __name__ == "__main__":
    for entry, image in images(sys.argv[1]):
        print(describe(entry, image))
