#!/usr/bin/env python3
"""Draws the program's icon and writes it as zarvowin.ico next to this script.

The icon is 32 x 32 in the 16 colours of the Windows palette, a 4-bit DIB with its AND mask, as icons
of 16-bit Windows programs were: a blue rounded tile with a white "Z" and a yellow arrow under it.
Run with --show to print it as text instead.
"""
import pathlib
import struct
import sys

SIZE = 32

# The 16 colours of the Windows palette, by index.
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
NAVY, YELLOW, BLUE, WHITE = 4, 11, 12, 15
TRANSPARENT = None

TILE_FIRST, TILE_LAST, TILE_RADIUS = 1, 30, 6


def in_tile(x, y, inset=0):
    """Whether the pixel lies in the rounded tile, shrunk by `inset` pixels."""
    low, high, radius = TILE_FIRST + inset, TILE_LAST - inset, TILE_RADIUS - inset
    if not (low <= x <= high and low <= y <= high):
        return False
    cx = min(max(x, low + radius), high - radius)
    cy = min(max(y, low + radius), high - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2 + radius // 2


def in_z(x, y):
    if 8 <= x <= 23 and (6 <= y <= 8 or 19 <= y <= 21):
        return True
    if 9 <= y <= 18 and 8 <= x <= 23:
        # The diagonal runs from the top bar's right end to the bottom bar's left end.
        centre = 21.5 - (y - 9) * 12 / 9
        return abs(x - centre) <= 2
    return False


def in_arrow(x, y):
    if 8 <= x <= 18 and 25 <= y <= 26:
        return True
    if 19 <= x <= 24:
        # The head narrows by a row on each side every two columns, to a two-row tip.
        spread = (24 - x) // 2
        return 25 - spread <= y <= 26 + spread
    return False


def draw():
    pixels = [[TRANSPARENT] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            if not in_tile(x, y):
                continue
            colour = BLUE if in_tile(x, y, inset=1) else NAVY
            if in_z(x, y):
                colour = WHITE
            elif in_arrow(x, y):
                colour = YELLOW
            pixels[y][x] = colour
    return pixels


def ico_bytes(pixels):
    colour_stride = SIZE * 4 // 8
    mask_stride = ((SIZE + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    colour_rows, mask_rows = [], []
    for row in reversed(pixels):  # DIB rows are bottom-up
        colour = bytearray(colour_stride)
        mask = bytearray(mask_stride)
        for x, index in enumerate(row):
            if index is TRANSPARENT:
                mask[x // 8] |= 0x80 >> (x % 8)
                index = 0
            colour[x // 2] |= index << (4 if x % 2 == 0 else 0)
        colour_rows.append(bytes(colour))
        mask_rows.append(bytes(mask))
    image = header + palette + b"".join(colour_rows) + b"".join(mask_rows)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def show(pixels):
    glyphs = {TRANSPARENT: ".", NAVY: "n", BLUE: "b", WHITE: "W", YELLOW: "Y"}
    for row in pixels:
        print("".join(glyphs.get(p, "?") for p in row))


def main():
    pixels = draw()
    if "--show" in sys.argv[1:]:
        show(pixels)
        return
    target = pathlib.Path(__file__).with_name("zarvowin.ico")
    target.write_bytes(ico_bytes(pixels))


if __name__ == "__main__":
    main()
