#!/usr/bin/env python3
"""tools/sprites/make_sprites.py — draws the front-end screens' UI sprites (buttons in a sunny palette,
icons, the blinking lights, the level pictures) and writes them as PNG files under assets/sprites/.
Standard library only (zlib + struct); the output is deterministic, so running it again reproduces the
committed files byte for byte.

    python3 tools/sprites/make_sprites.py            # from anywhere

The interface draws a sprite with one scale on both axes unless the image is marked stretchable, so
each button shape is drawn in the proportions the scenes use it at (wide 420 x 120, small 360 x 120,
mid 300 x 120, square 200 x 200, chip 220 x 120, tile 480 x 300, round 140 x 140): its corners stay
round. Edges are anti-aliased from signed distances.
"""
import math
import os
import random
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "sprites")


# ------------------------------------------------------------------ PNG and canvas


def write_png(path, width, height, data):
    """data: a bytearray of width * height * 4 RGBA bytes, rows top first."""
    raw = bytearray()
    stride = width * 4
    for y in range(height):
        raw.append(0)  # filter: none
        raw += data[y * stride:(y + 1) * stride]

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def hexcolor(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def shade(c, f):
    """f < 1 darkens, f > 1 lightens towards white."""
    if f <= 1:
        return tuple(x * f for x in c)
    return mix(c, (1, 1, 1), f - 1)


class Canvas:
    """Straight (not premultiplied) RGBA floats; shapes are composited with source-over."""

    def __init__(self, w, h, fill=None):
        self.w, self.h = w, h
        base = (0.0, 0.0, 0.0, 0.0) if fill is None else (fill[0], fill[1], fill[2], 1.0)
        self.px = [list(base) for _ in range(w * h)]

    def blend(self, x, y, color, alpha):
        if alpha <= 0:
            return
        p = self.px[y * self.w + x]
        a0 = p[3]
        a = alpha + a0 * (1 - alpha)
        if a <= 0:
            return
        for i in range(3):
            p[i] = (color[i] * alpha + p[i] * a0 * (1 - alpha)) / a
        p[3] = a

    def shape(self, sdf, color, bbox=None, alpha=1.0):
        """sdf(x, y) -> signed distance in pixels (negative inside); color: a tuple or f(x, y)."""
        x0, y0, x1, y1 = bbox if bbox else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(math.floor(x0)) - 1), max(0, int(math.floor(y0)) - 1)
        x1, y1 = min(self.w, int(math.ceil(x1)) + 1), min(self.h, int(math.ceil(y1)) + 1)
        fn = color if callable(color) else None
        for y in range(y0, y1):
            for x in range(x0, x1):
                cx, cy = x + 0.5, y + 0.5
                d = sdf(cx, cy)
                cov = 0.5 - d
                if cov <= 0:
                    continue
                if cov > 1:
                    cov = 1.0
                c = fn(cx, cy) if fn else color
                a = alpha * cov * (c[3] if len(c) > 3 else 1.0)
                self.blend(x, y, c, a)

    def bytes(self):
        out = bytearray(self.w * self.h * 4)
        i = 0
        for p in self.px:
            out[i] = max(0, min(255, int(round(p[0] * 255))))
            out[i + 1] = max(0, min(255, int(round(p[1] * 255))))
            out[i + 2] = max(0, min(255, int(round(p[2] * 255))))
            out[i + 3] = max(0, min(255, int(round(p[3] * 255))))
            i += 4
        return out

    def save(self, name):
        write_png(os.path.join(OUT, name + ".png"), self.w, self.h, self.bytes())


# ------------------------------------------------------------------ signed distances


def sd_circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def sd_round_rect(x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def f(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0), max(qy, 0))
        return outside + min(max(qx, qy), 0) - r

    return f


def sd_polygon(points):
    n = len(points)

    def f(x, y):
        d = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            L = ex * ex + ey * ey
            t = 0 if L == 0 else max(0, min(1, (wx * ex + wy * ey) / L))
            d = min(d, math.hypot(wx - ex * t, wy - ey * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return -d if inside else d

    return f


def sd_segment(ax, ay, bx, by, width):
    def f(x, y):
        ex, ey = bx - ax, by - ay
        wx, wy = x - ax, y - ay
        L = ex * ex + ey * ey
        t = 0 if L == 0 else max(0, min(1, (wx * ex + wy * ey) / L))
        return math.hypot(wx - ex * t, wy - ey * t) - width / 2

    return f


def sd_ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def sd_union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def sd_subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def poly_bbox(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (min(xs), min(ys), max(xs), max(ys))


def vgrad(y0, y1, top, bottom):
    def f(x, y):
        t = 0 if y1 == y0 else max(0.0, min(1.0, (y - y0) / (y1 - y0)))
        return mix(top, bottom, t)

    return f


def star(cx, cy, r_out, r_in, n=5, turn=-math.pi / 2):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = turn + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# ------------------------------------------------------------------ palette

PALETTE = {
    # deep enough that the white labels on the buttons read at 4.5 : 1 or more (WCAG)
    "green": hexcolor("#236A0C"),
    "orange": hexcolor("#A34500"),
    "blue": hexcolor("#145FA8"),
    "yellow": hexcolor("#7A5A00"),
    "red": hexcolor("#C02424"),
    "purple": hexcolor("#6E3BB5"),
}
# the light colours of the pictures and icons (ticks, bars, locks), which carry no text
LIGHT = {
    "green": hexcolor("#5DBB2F"),
    "orange": hexcolor("#FF9A1F"),
    "blue": hexcolor("#34A6F4"),
    "yellow": hexcolor("#FFCC2E"),
    "red": hexcolor("#F0483E"),
    "purple": hexcolor("#9C6ADE"),
}
GOLD = hexcolor("#FFC928")
WHITE = (1.0, 1.0, 1.0)
INK = hexcolor("#3B2A1A")


# ------------------------------------------------------------------ buttons


def button(w, h, base, radius, name, icon=None):
    """A glossy rounded button: a darker lip at the bottom, a gradient body, a highlight on top."""
    c = Canvas(w, h)
    lip = 9 if h >= 100 else 6
    c.shape(sd_round_rect(0, lip, w, h, radius), shade(base, 0.62), (0, 0, w, h))
    c.shape(sd_round_rect(0, 0, w, h - lip, radius), vgrad(0, h - lip, shade(base, 1.1), shade(base, 0.9)),
            (0, 0, w, h - lip))
    inset = max(6, h // 14)
    c.shape(sd_round_rect(inset, inset * 0.7, w - inset, (h - lip) * 0.48, radius - inset * 0.8),
            (1, 1, 1), (0, 0, w, h // 2), alpha=0.22)
    # a thin light rim so the button reads on a background of the same colour
    c.shape(lambda x, y: abs(sd_round_rect(1.5, 1.5, w - 1.5, h - lip - 1.5, radius - 1.5)(x, y)) - 1.2,
            shade(base, 1.45), (0, 0, w, h), alpha=0.6)
    if icon:
        icon(c, w, h - lip)
    c.save(name)


def icon_back(c, w, h):
    cx, cy = w / 2, h / 2
    s = w * 0.2
    pts = [(cx - s * 1.2, cy), (cx - s * 0.1, cy - s * 1.0), (cx - s * 0.1, cy - s * 0.42), (cx + s * 1.15, cy - s * 0.42),
           (cx + s * 1.15, cy + s * 0.42), (cx - s * 0.1, cy + s * 0.42), (cx - s * 0.1, cy + s * 1.0)]
    c.shape(sd_polygon(pts), WHITE, poly_bbox(pts))


def icon_close(c, w, h):
    cx, cy, s = w / 2, h / 2, w * 0.2
    c.shape(sd_union(sd_segment(cx - s, cy - s, cx + s, cy + s, w * 0.11),
                     sd_segment(cx - s, cy + s, cx + s, cy - s, w * 0.11)), WHITE, (0, 0, w, h))


def buttons():
    for name, base in PALETTE.items():
        button(420, 120, base, 40, "ui/button_%s_wide" % name)
        button(200, 200, base, 44, "ui/button_%s_square" % name)
        button(360, 120, base, 38, "ui/button_%s" % name)
        button(300, 120, base, 36, "ui/button_%s_mid" % name)
        button(220, 120, base, 34, "ui/chip_%s" % name)
        button(480, 300, base, 48, "ui/tile_%s" % name)
    button(140, 140, PALETTE["orange"], 70, "ui/button_back", icon_back)
    button(120, 120, PALETTE["red"], 60, "ui/button_close", icon_close)


# ------------------------------------------------------------------ icons


def coin(size=96, name="ui/coin"):
    c = Canvas(size, size)
    m = size / 2
    c.shape(sd_circle(m, m + 2, m - 3), shade(GOLD, 0.6), (0, 0, size, size))
    c.shape(sd_circle(m, m, m - 4), vgrad(0, size, shade(GOLD, 1.18), shade(GOLD, 0.85)), (0, 0, size, size))
    c.shape(sd_ring(m, m, m * 0.68, size * 0.05), shade(GOLD, 0.7), (0, 0, size, size))
    pts = star(m, m + 1, m * 0.45, m * 0.2)
    c.shape(sd_polygon(pts), shade(GOLD, 0.72), poly_bbox(pts))
    c.shape(sd_circle(m - m * 0.35, m - m * 0.4, m * 0.16), WHITE, (0, 0, size, size), alpha=0.55)
    c.save(name)


def lock_shape(c, cx, cy, s, body=hexcolor("#FFB300")):
    """A padlock centred at (cx, cy) about s pixels tall."""
    bw, bh = s * 0.74, s * 0.54
    top = cy - s * 0.5 + s * 0.42
    arc_r = s * 0.24
    # the shackle: the upper half of a ring, with straight legs down into the body
    c.shape(sd_subtract(sd_ring(cx, top, arc_r, s * 0.11), lambda x, y: top - y),
            hexcolor("#B0BEC5"), (cx - s, cy - s, cx + s, cy + s))
    for side in (-1, 1):
        x = cx + side * arc_r
        c.shape(sd_segment(x, top, x, top + s * 0.1, s * 0.11), hexcolor("#B0BEC5"), (cx - s, cy - s, cx + s, cy + s))
    y0 = top + s * 0.06
    c.shape(sd_round_rect(cx - bw / 2, y0 + 3, cx + bw / 2, y0 + bh + 3, s * 0.1), shade(body, 0.6),
            (cx - bw, y0 - 2, cx + bw, y0 + bh + 6))
    c.shape(sd_round_rect(cx - bw / 2, y0, cx + bw / 2, y0 + bh, s * 0.1),
            vgrad(y0, y0 + bh, shade(body, 1.2), shade(body, 0.9)), (cx - bw, y0 - 2, cx + bw, y0 + bh + 2))
    kh = sd_union(sd_circle(cx, y0 + bh * 0.4, s * 0.07),
                  sd_polygon([(cx - s * 0.04, y0 + bh * 0.42), (cx + s * 0.04, y0 + bh * 0.42),
                              (cx + s * 0.06, y0 + bh * 0.78), (cx - s * 0.06, y0 + bh * 0.78)]))
    c.shape(kh, INK, (cx - s, y0, cx + s, y0 + bh))


def lock_icon():
    c = Canvas(128, 128)
    lock_shape(c, 64, 64, 120)
    c.save("ui/lock")


def light(name, core, glow):
    size = 72
    c = Canvas(size, size)
    m = size / 2
    for i in range(6, 0, -1):
        c.shape(sd_circle(m, m, m * (0.45 + i * 0.09)), glow, (0, 0, size, size), alpha=0.07)
    c.shape(sd_circle(m, m, m * 0.5), shade(core, 0.7), (0, 0, size, size))
    c.shape(sd_circle(m, m, m * 0.44), vgrad(m * 0.5, m * 1.5, shade(core, 1.35), core), (0, 0, size, size))
    c.shape(sd_circle(m - m * 0.15, m - m * 0.17, m * 0.13), WHITE, (0, 0, size, size), alpha=0.8)
    c.save(name)


def video_icon():
    c = Canvas(96, 96)
    body = hexcolor("#E53935")
    c.shape(sd_round_rect(6, 18, 90, 82, 14), shade(body, 0.65), (0, 0, 96, 96))
    c.shape(sd_round_rect(6, 14, 90, 78, 14), vgrad(14, 78, shade(body, 1.2), body), (0, 0, 96, 96))
    pts = [(38, 30), (38, 62), (64, 46)]
    c.shape(sd_polygon(pts), WHITE, poly_bbox(pts))
    c.save("ui/video")


def tick_icon():
    c = Canvas(64, 64)
    g = LIGHT["green"]
    c.shape(sd_circle(32, 32, 29), WHITE, (0, 0, 64, 64))
    c.shape(sd_circle(32, 32, 25), g, (0, 0, 64, 64))
    c.shape(sd_union(sd_segment(19, 33, 28, 42, 7), sd_segment(28, 42, 45, 23, 7)), WHITE, (0, 0, 64, 64))
    c.save("ui/tick")


def wheel(c, cx, cy, r):
    c.shape(sd_circle(cx, cy, r), hexcolor("#37474F"), (cx - r, cy - r, cx + r, cy + r))
    c.shape(sd_circle(cx, cy, r * 0.45), hexcolor("#CFD8DC"), (cx - r, cy - r, cx + r, cy + r))


def vehicle_car():
    c = Canvas(160, 110)
    body = LIGHT["red"]
    pts = [(14, 62), (30, 40), (56, 38), (76, 18), (116, 18), (136, 40), (150, 44), (150, 80), (14, 80)]
    c.shape(sd_polygon(pts), vgrad(18, 80, shade(body, 1.2), shade(body, 0.85)), poly_bbox(pts))
    win = [(82, 26), (112, 26), (126, 42), (70, 42)]
    c.shape(sd_polygon(win), hexcolor("#B3E5FC"), poly_bbox(win))
    wheel(c, 44, 82, 16)
    wheel(c, 120, 82, 16)
    c.save("ui/vehicle_car")


def vehicle_bike():
    """A motorbike, not a pedal cycle: chunky tyres, an engine block with its exhaust, a fuel tank, a seat,
    a front fork up to the bars, a headlight and a mudguard."""
    c = Canvas(160, 110)
    body = LIGHT["red"]
    metal = hexcolor("#546E7A")
    for cx in (34, 126):  # tyres with a rim and a hub
        c.shape(sd_circle(cx, 80, 24), hexcolor("#263238"), (cx - 25, 55, cx + 25, 105))
        c.shape(sd_circle(cx, 80, 14), hexcolor("#B0BEC5"), (cx - 15, 65, cx + 15, 95))
        c.shape(sd_circle(cx, 80, 6), hexcolor("#37474F"), (cx - 7, 73, cx + 7, 87))
    c.shape(sd_segment(34, 80, 72, 70, 7), metal, (24, 60, 80, 90))          # swing arm
    c.shape(sd_segment(126, 80, 108, 30, 7), hexcolor("#90A4AE"), (100, 22, 132, 88))  # front fork
    engine = [(60, 58), (92, 58), (98, 80), (66, 84)]
    c.shape(sd_polygon(engine), hexcolor("#455A64"), poly_bbox(engine))
    for fy in (64, 70, 76):  # the cylinder's fins
        c.shape(sd_segment(70, fy, 90, fy, 2), hexcolor("#78909C"), (66, fy - 3, 94, fy + 3))
    c.shape(sd_segment(66, 84, 20, 78, 6), hexcolor("#B0BEC5"), (14, 72, 72, 90))  # exhaust
    tank = [(62, 44), (100, 36), (108, 50), (96, 60), (62, 60)]
    c.shape(sd_polygon(tank), vgrad(36, 60, shade(body, 1.25), shade(body, 0.85)), poly_bbox(tank))
    c.shape(sd_round_rect(30, 46, 66, 56, 5), INK, (26, 42, 70, 60))         # seat
    tail = [(14, 44), (34, 46), (36, 56), (18, 54)]
    c.shape(sd_polygon(tail), shade(body, 0.95), poly_bbox(tail))
    c.shape(sd_segment(98, 24, 116, 26, 6), INK, (92, 18, 122, 32))          # handlebar
    c.shape(sd_circle(118, 40, 8), hexcolor("#FFE082"), (108, 30, 128, 50))  # headlight
    guard = [(112, 58), (136, 58), (142, 66), (116, 64)]
    c.shape(sd_polygon(guard), shade(body, 0.9), poly_bbox(guard))
    c.save("ui/vehicle_bike")


def star_icon():
    """The level-complete rating: a gold star with a darker rim and a highlight, legible on the cream plate."""
    c = Canvas(96, 96)
    rim = star(48, 51, 46, 20)
    c.shape(sd_polygon(rim), hexcolor("#B26A00"), poly_bbox(rim))
    body = star(48, 51, 38, 16.5)
    c.shape(sd_polygon(body), vgrad(12, 86, hexcolor("#FFE066"), hexcolor("#F5A300")), poly_bbox(body))
    c.shape(sd_circle(38, 36, 6), WHITE, (30, 28, 46, 44), alpha=0.55)
    c.save("ui/star")


def vehicle_tractor():
    c = Canvas(160, 110)
    body = LIGHT["green"]
    pts = [(20, 44), (70, 44), (74, 18), (118, 18), (122, 50), (146, 54), (146, 84), (20, 84)]
    c.shape(sd_polygon(pts), vgrad(18, 84, shade(body, 1.2), shade(body, 0.82)), poly_bbox(pts))
    win = [(80, 24), (112, 24), (114, 46), (78, 46)]
    c.shape(sd_polygon(win), hexcolor("#B3E5FC"), poly_bbox(win))
    c.shape(sd_segment(36, 44, 36, 22, 7), hexcolor("#455A64"), (26, 14, 46, 50))
    wheel(c, 108, 78, 28)
    wheel(c, 40, 86, 16)
    c.save("ui/vehicle_tractor")


def icons():
    coin()
    lock_icon()
    light("ui/light_red", hexcolor("#FF3B30"), hexcolor("#FF6F61"))
    light("ui/light_green", hexcolor("#34C759"), hexcolor("#7CFF9B"))
    light("ui/light_off", hexcolor("#8D8D8D"), (0, 0, 0))
    video_icon()
    tick_icon()
    vehicle_car()
    vehicle_bike()
    vehicle_tractor()
    star_icon()
    # the bar's fill: stripes that read as moving when the fill grows
    w, h = 512, 48
    c = Canvas(w, h)
    g = LIGHT["green"]
    c.shape(sd_round_rect(0, 0, w, h, 24), lambda x, y: (
        shade(g, 1.25) if int((x + y) / 22) % 2 == 0 else shade(g, 1.05)), (0, 0, w, h))
    c.shape(sd_round_rect(8, 5, w - 8, h * 0.42, 12), WHITE, (0, 0, w, h // 2), alpha=0.3)
    c.save("ui/bar_fill")


# ------------------------------------------------------------------ village pictures


def village(w, h, seed, sky_top, sky_bottom, sun, hill_colors, dusk=0.0, combat=False):
    """A drawn village: sky, sun, two rows of hills, a road, houses with roofs, trees, fences."""
    rng = random.Random(seed)
    c = Canvas(w, h, fill=sky_top)
    c.shape(lambda x, y: -1, vgrad(0, h * 0.7, sky_top, sky_bottom), (0, 0, w, h))
    sx, sy, sr, scol = sun
    for i in range(4, 0, -1):
        c.shape(sd_circle(sx, sy, sr * (1 + i * 0.35)), scol, (0, 0, w, h), alpha=0.08)
    c.shape(sd_circle(sx, sy, sr), scol, (0, 0, w, h))
    # clouds
    for _ in range(rng.randint(2, 4)):
        cx, cy, s = rng.uniform(0, w), rng.uniform(h * 0.08, h * 0.35), rng.uniform(18, 30)
        blob = sd_union(sd_circle(cx, cy, s), sd_circle(cx + s, cy + s * 0.2, s * 0.8),
                        sd_circle(cx - s, cy + s * 0.25, s * 0.7), sd_round_rect(cx - s * 1.6, cy, cx + s * 1.7, cy + s * 0.9, s * 0.45))
        c.shape(blob, mix((1, 1, 1), sky_bottom, dusk * 0.6), (cx - 3 * s, cy - 2 * s, cx + 3 * s, cy + 2 * s), alpha=0.9)
    # hills
    far, near = hill_colors
    ph1, ph2 = rng.uniform(0, 6), rng.uniform(0, 6)
    c.shape(lambda x, y: (h * 0.52 + 18 * math.sin(x / w * 5 + ph1)) - y, far, (0, h * 0.3, w, h))
    c.shape(lambda x, y: (h * 0.64 + 14 * math.sin(x / w * 3.3 + ph2)) - y,
            vgrad(h * 0.55, h, shade(near, 1.08), shade(near, 0.85)), (0, h * 0.4, w, h))
    # road
    road = [(w * 0.42, h), (w * 0.58, h), (w * 0.52, h * 0.62), (w * 0.49, h * 0.62)]
    c.shape(sd_polygon(road), hexcolor("#C8A165") if not combat else hexcolor("#9E8A6E"), poly_bbox(road))
    # houses
    roofs = [hexcolor("#E53935"), hexcolor("#1E88E5"), hexcolor("#FB8C00"), hexcolor("#8E24AA"), hexcolor("#6D4C41")]
    walls = [hexcolor("#FFF3E0"), hexcolor("#FFE0B2"), hexcolor("#F5F5F5"), hexcolor("#FFECB3")]
    count = rng.randint(3, 5)
    slots = sorted(rng.sample(range(8), count))
    for i, slot in enumerate(slots):
        hw = rng.uniform(w * 0.09, w * 0.13)
        x0 = (slot + 0.5) * w / 8 - hw / 2
        if w * 0.38 < x0 + hw / 2 < w * 0.62:
            continue  # keep the road clear
        base = h * rng.uniform(0.7, 0.8)
        hh = hw * rng.uniform(0.6, 0.8)
        wall = mix(rng.choice(walls), sky_bottom, dusk * 0.35)
        c.shape(sd_round_rect(x0 + 3, base - hh + 3, x0 + hw + 3, base + 3, 2), (0, 0, 0), (x0, base - hh, x0 + hw + 6, base + 6), alpha=0.18)
        c.shape(sd_round_rect(x0, base - hh, x0 + hw, base, 2), wall, (x0 - 2, base - hh - 2, x0 + hw + 2, base + 2))
        roof = [(x0 - hw * 0.12, base - hh), (x0 + hw / 2, base - hh - hw * 0.5), (x0 + hw * 1.12, base - hh)]
        c.shape(sd_polygon(roof), shade(rng.choice(roofs), 1 - dusk * 0.25), poly_bbox(roof))
        dw = hw * 0.22
        c.shape(sd_round_rect(x0 + hw / 2 - dw / 2, base - hh * 0.48, x0 + hw / 2 + dw / 2, base, 2), hexcolor("#795548"),
                (x0, base - hh, x0 + hw, base))
        win_col = hexcolor("#FFE082") if dusk > 0.4 else hexcolor("#90CAF9")
        for wx in (x0 + hw * 0.12, x0 + hw * 0.66):
            c.shape(sd_round_rect(wx, base - hh * 0.8, wx + hw * 0.22, base - hh * 0.5, 2), win_col, (wx - 1, base - hh, wx + hw * 0.3, base))
    # trees
    for _ in range(rng.randint(3, 6)):
        tx = rng.choice([rng.uniform(0, w * 0.36), rng.uniform(w * 0.64, w)])
        ty = h * rng.uniform(0.82, 0.95)
        r = rng.uniform(10, 17)
        c.shape(sd_segment(tx, ty, tx, ty - r * 1.4, r * 0.35), hexcolor("#6D4C41"), (tx - r, ty - 3 * r, tx + r, ty + 2))
        c.shape(sd_circle(tx, ty - r * 1.9, r), shade(hexcolor("#43A047"), 1 - dusk * 0.3), (tx - r - 2, ty - 3 * r - 2, tx + r + 2, ty))
        c.shape(sd_circle(tx - r * 0.35, ty - r * 2.2, r * 0.35), WHITE, (tx - r, ty - 3 * r, tx, ty), alpha=0.15)
    if combat:
        # crates and a barrel by the road: the fight is here
        for bx in (w * 0.3, w * 0.66):
            by = h * 0.9
            c.shape(sd_round_rect(bx, by - 24, bx + 26, by, 2), hexcolor("#A1887F"), (bx - 2, by - 26, bx + 28, by + 2))
            c.shape(sd_segment(bx + 2, by - 22, bx + 24, by - 2, 3), hexcolor("#6D4C41"), (bx, by - 24, bx + 26, by))
        flag = [(w * 0.8, h * 0.42), (w * 0.8 + 30, h * 0.45), (w * 0.8, h * 0.48)]
        c.shape(sd_segment(w * 0.8, h * 0.42, w * 0.8, h * 0.66, 3), INK, (w * 0.78, h * 0.4, w * 0.82, h * 0.68))
        c.shape(sd_polygon(flag), hexcolor("#D32F2F"), poly_bbox(flag))
    # a soft vignette keeps the caption strip and the corners readable
    c.shape(lambda x, y: -1, lambda x, y: (0, 0, 0, 0.22 * max(0, (y / h - 0.75) / 0.25)), (0, int(h * 0.75), w, h))
    return c


def round_corners(c, r):
    """Cards are sprites, and the renderer rounds only plain rectangles: bake the corners in."""
    f = sd_round_rect(0, 0, c.w, c.h, r)
    for y in list(range(0, r + 1)) + list(range(c.h - r - 1, c.h)):
        for x in list(range(0, r + 1)) + list(range(c.w - r - 1, c.w)):
            cov = max(0.0, min(1.0, 0.5 - f(x + 0.5, y + 0.5)))
            c.px[y * c.w + x][3] *= cov
    return c


def greyed(c, tint=0.55):
    for p in c.px:
        l = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2]
        v = l * tint
        p[0], p[1], p[2] = v * 0.95, v * 0.97, v * 1.05
    return c


def locked_overlay(w, h):
    """The lock picture of every locked mission level: a dark veil with a padlock in the middle."""
    c = Canvas(w, h)
    c.shape(sd_round_rect(0, 0, w, h, 22), (0.1, 0.08, 0.06), (0, 0, w, h), alpha=0.62)
    lock_shape(c, w / 2, h * 0.32, h * 0.42)
    return c


def picked_frame(w, h):
    """Around the picked level card: a thick sunny outline with a tick in its top-right corner."""
    c = Canvas(w, h)
    c.shape(lambda x, y: abs(sd_round_rect(6, 6, w - 6, h - 6, 30)(x, y)) - 6, hexcolor("#FFCC2E"), (0, 0, w, h))
    c.shape(lambda x, y: abs(sd_round_rect(12.5, 12.5, w - 12.5, h - 12.5, 24)(x, y)) - 1.5, WHITE, (0, 0, w, h))
    g = LIGHT["green"]
    cx, cy = w - 44, 44
    c.shape(sd_circle(cx, cy, 34), WHITE, (cx - 36, cy - 36, cx + 36, cy + 36))
    c.shape(sd_circle(cx, cy, 29), g, (cx - 36, cy - 36, cx + 36, cy + 36))
    c.shape(sd_union(sd_segment(cx - 15, cy + 1, cx - 5, cy + 11, 8), sd_segment(cx - 5, cy + 11, cx + 15, cy - 11, 8)),
            WHITE, (cx - 36, cy - 36, cx + 36, cy + 36))
    return c


LEVELS = [
    # sky top, sky bottom, sun (x, y, r, colour), hills (far, near), dusk
    ("#5EC4FF", "#C9F0FF", (0.18, 0.22, 22, "#FFE66D"), ("#9CCC65", "#7CB342"), 0.0),
    ("#49B4F5", "#B8E8FF", (0.78, 0.18, 24, "#FFF176"), ("#AED581", "#8BC34A"), 0.0),
    ("#6EC6FF", "#FFF3C4", (0.5, 0.16, 20, "#FFEB3B"), ("#C5E1A5", "#9CCC65"), 0.05),
    ("#FFB74D", "#FFE0B2", (0.24, 0.34, 26, "#FFF59D"), ("#A5C46A", "#7E9F45"), 0.25),
    ("#FF8A65", "#FFD180", (0.7, 0.42, 30, "#FFEE58"), ("#8FAE5A", "#6B8E3A"), 0.45),
    ("#5C6BC0", "#FF8A65", (0.82, 0.46, 24, "#FFF8E1"), ("#6D8B4A", "#4E6B33"), 0.7),
]


def level_pictures():
    w, h = 420, 280
    for i, (top, bottom, sun, hills, dusk) in enumerate(LEVELS):
        sx, sy, sr, sc = sun
        args = (hexcolor(top), hexcolor(bottom), (sx * w, sy * h, sr, hexcolor(sc)),
                (hexcolor(hills[0]), hexcolor(hills[1])), dusk)
        round_corners(village(w, h, 100 + i, *args), 22).save("levels/mission_%d" % (i + 1))
        pic = village(w, h, 200 + i, *args, combat=True)
        round_corners(pic, 22).save("levels/combat_%d" % (i + 1))
        locked = greyed(pic)
        lock_shape(locked, w / 2, h * 0.32, h * 0.42)
        locked.save("levels/combat_%d_locked" % (i + 1))
    locked_overlay(w, h).save("levels/locked")
    picked_frame(w + 24, h + 24).save("levels/picked")


def backgrounds():
    w, h = 960, 540
    # the screens put their back button top left and the coin bar top right: the sun sets low on the left
    village(w, h, 7, hexcolor("#5EC4FF"), hexcolor("#D6F4FF"), (w * 0.1, h * 0.5, 46, hexcolor("#FFE66D")),
            (hexcolor("#AED581"), hexcolor("#8BC34A")), 0.0).save("bg/village_day")
    village(w, h, 11, hexcolor("#FFB74D"), hexcolor("#FFF3E0"), (w * 0.2, h * 0.3, 50, hexcolor("#FFF59D")),
            (hexcolor("#A5C46A"), hexcolor("#7E9F45")), 0.2).save("bg/village_evening")


def main():
    buttons()
    icons()
    level_pictures()
    backgrounds()


if __name__ == "__main__":
    main()
