#!/usr/bin/env python3
"""Draws the program icon KBXICON (an archive box with a zipper) and writes it as a .ico file.

The .ico is committed; run this again only to change the drawing:
    python3 scripts/make-icon.py src/resources/kbxicon.ico
"""
import struct
import sys


def draw(size):
    """Returns rows (top to bottom) of (r, g, b, a) pixels."""
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]
    s = size / 32.0
    body = (38, 110, 168)
    body_dark = (24, 74, 118)
    lid = (236, 170, 52)
    lid_dark = (176, 118, 26)
    tooth_light = (232, 236, 240)
    tooth_dark = (120, 128, 138)

    def fill(x0, y0, x1, y1, colour):
        for y in range(int(round(y0 * s)), int(round(y1 * s))):
            for x in range(int(round(x0 * s)), int(round(x1 * s))):
                if 0 <= x < size and 0 <= y < size:
                    px[y][x] = colour + (255,)

    fill(4, 9, 28, 29, body_dark)        # box outline
    fill(5, 10, 27, 28, body)            # box face
    fill(3, 4, 29, 10, lid_dark)         # lid outline
    fill(4, 5, 28, 9, lid)               # lid face
    fill(14, 4, 18, 29, tooth_dark)      # zipper track
    step = max(1, int(round(2 * s)))
    y = int(round(5 * s))
    left = True
    while y < int(round(27 * s)):
        x0 = int(round((14.5 if left else 16) * s))
        x1 = int(round((16 if left else 17.5) * s))
        for yy in range(y, min(y + step - (1 if step > 1 else 0), size)):
            for xx in range(x0, x1):
                px[yy][xx] = tooth_light + (255,)
        y += step
        left = not left
    fill(13, 22, 19, 27, lid)            # zipper pull
    fill(15, 23, 17, 26, lid_dark)
    return px


def bitmap_entry(size):
    rows = draw(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            pixels += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(pixels) + bytes(mask)


def main():
    # The sizes the dialogs, the shortcuts and the file types show (16, 32 and 48 pixels); a
    # system that wants another size scales the nearest one.
    sizes = [16, 32, 48]
    images = [bitmap_entry(n) for n in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for n, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for data in images:
        out += data
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
