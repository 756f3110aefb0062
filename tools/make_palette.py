#!/usr/bin/env python3
"""tools/make_palette.py — writes textures/palette.png from assets/models/palette.json: each named colour
fills a square cell, row by row from the top-left, which the model parts painted with that name sample.
Standard library only; the output is deterministic, and `village --check` compares the two files.

    python3 tools/make_palette.py            # from the repository root
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_textures import ROOT, write_png  # noqa: E402


def main():
    with open(os.path.join(ROOT, "assets", "models", "palette.json")) as f:
        palette = json.load(f)
    cell = palette.get("cell", 4)
    columns = palette.get("columns", 16)
    colours = list(palette["colors"].values())
    rows = max(1, (len(colours) + columns - 1) // columns)
    width, height = columns * cell, rows * cell
    pixels = [[(255, 0, 255, 255)] * width for _ in range(height)]  # magenta: an unused cell
    for i, hexa in enumerate(colours):
        rgb = tuple(int(hexa[k:k + 2], 16) for k in (1, 3, 5))
        col, row = i % columns, i // columns
        for y in range(row * cell, (row + 1) * cell):
            for x in range(col * cell, (col + 1) * cell):
                pixels[y][x] = rgb + (255,)
    name = palette.get("texture", "palette")
    write_png(os.path.join(ROOT, "assets", "textures", name + ".png"), width, height, pixels)


if __name__ == "__main__":
    main()
