#!/usr/bin/env python3
"""Prints the colour of pixels of a binary PPM picture (a headless screenshot) as RRGGBB.

Usage: pixel.py PICTURE X,Y [X,Y ...]   prints one colour a line
       pixel.py PICTURE --count RRGGBB  prints how many pixels differ from that colour
"""
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos : pos + 1].isspace():
            pos += 1
        if data[pos : pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end : end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit(f"{path}: not an 8-bit binary PPM")
    return int(fields[1]), int(fields[2]), data[pos + 1 :]


def main():
    width, height, pixels = read_ppm(sys.argv[1])
    if sys.argv[2] == "--count":
        other = bytes.fromhex(sys.argv[3])
        print(sum(1 for i in range(0, width * height * 3, 3) if pixels[i : i + 3] != other))
        return
    for point in sys.argv[2:]:
        x, y = (int(v) for v in point.split(","))
        if not (0 <= x < width and 0 <= y < height):
            sys.exit(f"{point} lies outside the {width} x {height} picture")
        print(pixels[(y * width + x) * 3 : (y * width + x) * 3 + 3].hex().upper())


if __name__ == "__main__":
    main()
