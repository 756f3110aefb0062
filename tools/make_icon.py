#!/usr/bin/env python3
# tools/make_icon.py — draws the game's icon, assets/icons/village.png (256 × 256): a house with a red
# roof on a green hill under a sky, in a rounded square. The window shows it and the install puts it
# among the desktop's icons. Standard library only; run it again after changing the shapes below.
import os
import struct
import zlib

SIZE = 256
SKY_TOP, SKY_BOTTOM = (84, 170, 235), (178, 222, 250)
SUN = (255, 214, 74)
HILL = (76, 170, 72)
HILL_DARK = (52, 132, 54)
WALL, DOOR, WINDOW = (247, 232, 200), (120, 74, 44), (92, 160, 220)
ROOF = (206, 58, 46)
RADIUS = 44  # corner radius of the rounded square


def inside_rounded(x, y):
    cx = min(max(x, RADIUS), SIZE - 1 - RADIUS)
    cy = min(max(y, RADIUS), SIZE - 1 - RADIUS)
    return (x - cx) ** 2 + (y - cy) ** 2 <= RADIUS ** 2


def colour(x, y):
    t = y / SIZE
    c = tuple(int(a + (b - a) * t) for a, b in zip(SKY_TOP, SKY_BOTTOM))
    if (x - 196) ** 2 + (y - 58) ** 2 <= 26 ** 2:
        c = SUN
    hill = 176 + 0.0016 * (x - 128) ** 2  # the hill's top edge, highest in the middle
    if y >= hill:
        c = HILL if (x // 24 + y // 24) % 2 else HILL_DARK
    # The house: walls, a door, a window, and a roof that overhangs them.
    if 78 <= x <= 178 and 118 <= y <= 196:
        c = WALL
        if 114 <= x <= 142 and 150 <= y <= 196:
            c = DOOR
        if 150 <= x <= 170 and 132 <= y <= 152:
            c = WINDOW
    if 62 <= y <= 122 and abs(x - 128) <= (y - 62) * 1.05 + 2 and x >= 64 and x <= 192:
        c = ROOF
    return c


def main():
    rows = []
    for y in range(SIZE):
        row = bytearray([0])
        for x in range(SIZE):
            r, g, b = colour(x, y)
            row += bytes((r, g, b, 255 if inside_rounded(x, y) else 0))
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "icons", "village.png")
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
