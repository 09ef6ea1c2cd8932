#!/usr/bin/env python3
"""Draws the window's icon, a folder under a magnifying glass, as a 32 x 32
XPM in the 16 colours of the classic VGA palette (transparency counted as one
of them). Run it to regenerate quorvex_icon.xpm."""

import math
import pathlib

SIZE = 32
PALETTE = {
    " ": "None",
    "k": "#000000",  # black outline
    "y": "#FFFF00",  # folder
    "o": "#808000",  # folder shade
    "n": "#000080",  # lens rim
    "c": "#00FFFF",  # glass
    "t": "#008080",  # glass shade
    "w": "#FFFFFF",  # highlight
    "m": "#800000",  # handle
    "r": "#FF0000",  # handle light
}


def draw():
    px = [[" "] * SIZE for _ in range(SIZE)]

    def put(x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            px[y][x] = c

    # Folder: tab, body, outline, shade along the bottom.
    for x in range(2, 10):
        for y in range(11, 14):
            put(x, y, "y")
    for x in range(2, 24):
        for y in range(13, 29):
            put(x, y, "y")
    for x in range(2, 24):
        put(x, 28, "o")
        put(x, 27, "o")
    for x in range(2, 10):
        put(x, 10, "k")
    put(10, 11, "k")
    put(10, 12, "k")
    for x in range(10, 24):
        put(x, 12, "k")
    for x in range(1, 25):
        put(x, 29, "k")
    for y in range(10, 30):
        put(1, y, "k")
    for y in range(12, 30):
        put(24, y, "k")

    # Lens: glass with a shade and a highlight, rim two pixels wide.
    cx, cy, r = 19.5, 11.5, 8.0
    for y in range(SIZE):
        for x in range(SIZE):
            d = math.hypot(x + 0.5 - cx - 0.5, y + 0.5 - cy - 0.5)
            if d <= r - 2:
                put(x, y, "t" if x + y > cx + cy + 3 else "c")
            elif d <= r:
                put(x, y, "n")
            elif d <= r + 0.8:
                put(x, y, "k")
    for x, y in [(15, 8), (16, 7), (17, 6), (15, 9), (16, 8)]:
        put(x, y, "w")

    # Handle, down to the lower right corner.
    for i in range(9):
        x, y = 25 + i // 1.5, 17 + i
        for dx in range(-1, 2):
            put(int(x) + dx, int(y), "m" if dx < 1 else "r")
        put(int(x) - 2, int(y), "k")
        put(int(x) + 2, int(y), "k")
    return px


def main():
    px = draw()
    used = sorted({c for row in px for c in row})
    assert len(used) <= 16, used
    lines = ["/* XPM */", "static const char* const quorvex_icon_xpm[] = {",
             f'"{SIZE} {SIZE} {len(used)} 1",']
    lines += [f'"{c} c {PALETTE[c]}",' for c in used]
    lines += [f'"{"".join(row)}",' for row in px]
    lines[-1] = lines[-1].rstrip(",")
    lines.append("};")
    out = pathlib.Path(__file__).with_name("quorvex_icon.xpm")
    out.write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
