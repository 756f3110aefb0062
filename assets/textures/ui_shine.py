#!/usr/bin/env python3
# assets/textures/ui_shine.py — writes ui_shine.png beside it: the button shine, a soft diagonal band of
# white on transparent, centred, so that shifting the horizontal texture offset sweeps it across.
# Standard library only; run it again after changing the numbers below.
import math
import os
import struct
import zlib

WIDTH, HEIGHT = 256, 64
BAND = 0.11    # half-width of the band, in texture widths
SLANT = 0.35   # how far the band leans over the texture's height, in texture widths
PEAK = 0.85    # alpha at the band's centre


def alpha(x, y):
    u = (x + 0.5) / WIDTH - 0.5 + SLANT * ((y + 0.5) / HEIGHT - 0.5)
    d = abs(u) / BAND
    return PEAK * (0.5 + 0.5 * math.cos(math.pi * d)) if d < 1 else 0.0


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


rows = bytearray()
for y in range(HEIGHT):
    rows.append(0)  # filter: none
    for x in range(WIDTH):
        rows += bytes((255, 255, 255, round(255 * alpha(x, y))))

png = b"\x89PNG\r\n\x1a\n"
png += chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
png += chunk(b"IEND", b"")
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "ui_shine.png"), "wb") as f:
    f.write(png)
