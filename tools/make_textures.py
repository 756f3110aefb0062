#!/usr/bin/env python3
"""tools/make_textures.py — draws the game's tileable material textures and the graphics test's fixture
pictures, and writes them as PNG files. Standard library only (zlib + struct); the output is
deterministic, so running it again reproduces the committed files byte for byte.

    python3 tools/make_textures.py            # from the repository root

Textures meant to be tinted (roof_tiles, wall_plaster, ...) are kept light and neutral: a material's
colour multiplies its texture, so one picture serves the red and the blue roof.
"""
import math
import os
import random
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def write_png(path, width, height, pixels):
    """pixels: a list of rows, each a list of (r, g, b, a) tuples of 0..255 ints."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter: none
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def clamp(v):
    return max(0, min(255, int(round(v))))


def rgb(c, a=255):
    return (clamp(c[0]), clamp(c[1]), clamp(c[2]), clamp(a))


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


class Noise:
    """Smooth value noise on a `cells` grid that wraps, so textures tile."""

    def __init__(self, seed, cells):
        rng = random.Random(seed)
        self.cells = cells
        self.grid = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def at(self, u, v):  # u, v in 0..1
        x, y = u * self.cells, v * self.cells
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - x0, y - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        c = self.cells
        g = self.grid
        a = g[y0 % c][x0 % c] + (g[y0 % c][(x0 + 1) % c] - g[y0 % c][x0 % c]) * fx
        b = g[(y0 + 1) % c][x0 % c] + (g[(y0 + 1) % c][(x0 + 1) % c] - g[(y0 + 1) % c][x0 % c]) * fx
        return a + (b - a) * fy


def fractal(seed, octaves=3, base=4):
    layers = [Noise(seed * 31 + i, base << i) for i in range(octaves)]

    def f(u, v):
        total, weight, w = 0.0, 0.0, 1.0
        for n in layers:
            total += n.at(u, v) * w
            weight += w
            w *= 0.5
        return total / weight

    return f


def texture(size, shade):
    return [[shade(x / size, y / size, x, y) for x in range(size)] for y in range(size)]


def grass(size=64):
    n = fractal(1)
    rng = random.Random(11)
    speck = [[rng.random() for _ in range(size)] for _ in range(size)]

    def shade(u, v, x, y):
        c = mix((72, 128, 52), (120, 176, 70), n(u, v))
        if speck[y][x] > 0.93:
            c = mix(c, (150, 200, 90), 0.6)
        elif speck[y][x] < 0.05:
            c = mix(c, (50, 96, 40), 0.6)
        return rgb(c)

    return texture(size, shade)


def dirt(size=64):
    n = fractal(2)
    rng = random.Random(12)
    speck = [[rng.random() for _ in range(size)] for _ in range(size)]

    def shade(u, v, x, y):
        c = mix((128, 96, 62), (170, 132, 88), n(u, v))
        if speck[y][x] > 0.95:
            c = mix(c, (200, 180, 150), 0.5)
        return rgb(c)

    return texture(size, shade)


def road(size=128):
    """Asphalt with a dashed centre line along v and solid edge lines; u runs across the road."""
    n = fractal(3, base=8)

    def shade(u, v, x, y):
        c = mix((70, 72, 76), (100, 102, 106), n(u, v))
        if abs(u - 0.5) < 0.018 and (v % 0.5) < 0.28:
            c = (235, 232, 210)
        if 0.04 < u < 0.065 or 0.935 < u < 0.96:
            c = (225, 225, 225)
        return rgb(c)

    return texture(size, shade)


def water(size=64):
    n = fractal(4)

    def shade(u, v, x, y):
        wave = 0.5 + 0.5 * math.sin((v * 4 + n(u, v) * 1.5) * 2 * math.pi)
        c = mix((40, 110, 170), (90, 165, 215), 0.6 * wave + 0.4 * n(u, v))
        return rgb(c)

    return texture(size, shade)


def wood(size=64):
    """Four planks across v, grain along u."""
    n = fractal(5, base=8)

    def shade(u, v, x, y):
        plank = int(v * 4)
        grain = 0.5 + 0.5 * math.sin((v * 4 - plank) * 18 + n(u, v + plank * 0.25) * 6)
        c = mix((150, 104, 62), (190, 140, 90), 0.5 * grain + 0.5 * n(u * 0.5, v))
        if (v * 4 - plank) < 0.06:
            c = mix(c, (80, 52, 30), 0.8)
        return rgb(c)

    return texture(size, shade)


def roof_tiles(size=64):
    """Rows of rounded tiles, light grey: the material colour gives the roof its colour."""
    n = fractal(6)

    def shade(u, v, x, y):
        rows = 6
        row = int(v * rows)
        t = v * rows - row
        offset = 0.5 / 4 if row % 2 else 0.0
        s = ((u + offset) * 4) % 1.0
        tile = math.sin(s * math.pi)  # rounded across each tile
        light = 0.55 + 0.35 * tile * (0.6 + 0.4 * t) + 0.1 * n(u, v)
        if t < 0.08:
            light *= 0.55  # the shadow under the row above
        g = 255 * min(light, 1.0)
        return rgb((g, g, g))

    return texture(size, shade)


def wall_plaster(size=64):
    n = fractal(7, base=8)

    def shade(u, v, x, y):
        g = 225 + 30 * n(u, v)
        return rgb((g, g, g - 4))

    return texture(size, shade)


def bricks(size=64):
    n = fractal(8)

    def shade(u, v, x, y):
        rows = 8
        row = int(v * rows)
        offset = 0.125 if row % 2 else 0.0
        bu = ((u + offset) * 4) % 1.0
        bv = v * rows - row
        if bu < 0.06 or bv < 0.12:
            return rgb((205, 200, 190))  # mortar
        k = 0.85 + 0.15 * n(u, v)
        return rgb((170 * k, 84 * k, 62 * k))

    return texture(size, shade)


def leaves(size=64):
    n = fractal(9, base=8)
    m = fractal(19, base=4)

    def shade(u, v, x, y):
        clump = n(u, v)
        c = mix((44, 100, 40), (104, 160, 60), clump)
        if clump > 0.62:
            c = mix(c, (140, 190, 80), (clump - 0.62) * 2)
        return rgb(mix(c, (40, 80, 35), 0.3 * m(u, v)))

    return texture(size, shade)


def bark(size=64):
    n = fractal(10, base=8)

    def shade(u, v, x, y):
        streak = 0.5 + 0.5 * math.sin(u * 2 * math.pi * 6 + n(u, v) * 5)
        c = mix((80, 56, 38), (122, 88, 60), 0.6 * streak + 0.4 * n(u, v))
        return rgb(c)

    return texture(size, shade)


def tractor_skin(body, stripe, size=64):
    """Paint with a band along u and a little wear."""
    n = fractal(20 + body[0], base=8)

    def shade(u, v, x, y):
        c = body
        if 0.42 < v < 0.58:
            c = stripe
        if abs(v - 0.42) < 0.02 or abs(v - 0.58) < 0.02:
            c = (40, 40, 40)
        return rgb(mix(c, (255, 255, 255), 0.08 * n(u, v)))

    return texture(size, shade)


def checker(size=64, cells=8):
    """Light and slate squares with one red square at the top-left, so a texture offset shows."""

    def shade(u, v, x, y):
        cx, cy = x * cells // size, y * cells // size
        if cx == 0 and cy == 0:
            return (215, 60, 50, 255)
        return (235, 235, 235, 255) if (cx + cy) % 2 == 0 else (70, 90, 120, 255)

    return texture(size, shade)


def bar_sprite(width=256, height=32):
    """A rounded bar with a vertical gradient and transparent corners."""
    r = height / 2 - 1

    def coverage(x, y):
        cx = min(max(x + 0.5, r + 1), width - r - 1)
        d = math.hypot(x + 0.5 - cx, y + 0.5 - height / 2) - r
        return max(0.0, min(1.0, 0.5 - d))

    rows = []
    for y in range(height):
        t = y / (height - 1)
        c = mix((255, 214, 90), (236, 140, 30), t)
        rows.append([rgb(c, 255 * coverage(x, y)) for x in range(width)])
    return rows


def sky(width=256, height=128):
    """The sky dome's picture: u once around, v from the horizon (bottom row) to the zenith (top row).
    A pale haze at the horizon deepening to blue overhead, and fair-weather clouds in a band above
    the hills; the noise wraps, so the seam where u meets itself does not show."""
    noise = fractal(41, octaves=4, base=4)
    haze, mid, zenith = (218, 232, 241), (146, 194, 238), (86, 144, 221)
    rows = []
    for y in range(height):
        v = 1 - y / (height - 1)
        t = max(0.0, v - 0.03)
        base = mix(haze, mid, min(1.0, t / 0.3)) if t < 0.3 else mix(mid, zenith, min(1.0, (t - 0.3) / 0.6))
        row = []
        for x in range(width):
            u = x / width
            band = max(0.0, min(1.0, (v - 0.05) / 0.06)) * max(0.0, min(1.0, (0.62 - v) / 0.2))
            n = noise(u, v * 0.5)
            cover = max(0.0, min(1.0, (n - 0.52) / 0.12)) * band
            # Lit from above: the clouds' undersides a touch greyer.
            cloud = mix((226, 231, 238), (252, 252, 253), min(1.0, max(0.0, (n - 0.52) / 0.2)))
            row.append(rgb(mix(base, cloud, cover * 0.92)))
        rows.append(row)
    return rows


def main():
    game = os.path.join(ROOT, "assets", "textures")
    for name, make in [
        ("grass", grass),
        ("dirt", dirt),
        ("road", road),
        ("water", water),
        ("wood", wood),
        ("roof_tiles", roof_tiles),
        ("wall_plaster", wall_plaster),
        ("bricks", bricks),
        ("leaves", leaves),
        ("bark", bark),
        ("sky", sky),
        ("tractor_skin0", lambda: tractor_skin((52, 140, 60), (240, 200, 40))),
        ("tractor_skin1", lambda: tractor_skin((200, 40, 36), (245, 245, 240))),
    ]:
        pixels = make()
        write_png(os.path.join(game, name + ".png"), len(pixels[0]), len(pixels), pixels)

    fixture = os.path.join(ROOT, "tests", "scenarios", "graphics", "assets")
    pixels = checker()
    write_png(os.path.join(fixture, "textures", "checker.png"), len(pixels[0]), len(pixels), pixels)
    pixels = bar_sprite()
    write_png(os.path.join(fixture, "sprites", "ui", "bar.png"), len(pixels[0]), len(pixels), pixels)


if __name__ == "__main__":
    main()
