#!/usr/bin/env python3
"""Draws the particle textures of the sample effects and writes them in the
three formats the viewer reads: 24-bit BMP, raw PPM (P6) and 32-bit TGA with
alpha. Python standard library only; the same run always writes the same
bytes. Run from anywhere: the files land next to this script, beside the
effects that name them.

  spark.bmp      soft round spark, white core fading to gold on black (additive)
  flame.ppm      orange glow with a yellow core on black (additive)
  wisp.bmp       pale blue streak, bright head low, tail upwards (additive)
  smoke.tga      grey smoke puff, alpha falling off irregularly (transparent)
  snowflake.tga  six-armed white flake with alpha (transparent)

The textures of the examples that colour their particles over life are white
with alpha (the colour comes from the effect), and PNG: the script writes
them as TGA and has `vornidax-cli texture --png` turn each into a PNG, so the
PNG encoder is libpng's. Pass the command line tool's path as the first
argument (default: build/cli/vornidax-cli below the source tree).

  soft.png       soft round particle
  puff.png       smoke puff with an irregular edge
  streak.png     thin bright streak, brightest in the middle (spark, rain)
  star.png       four-pointed star with a glowing core
  ring.png       thin glowing ring
  explosion.png  a burst in 4 x 4 frames of 64 x 64, left to right and top
                 to bottom: a white flash that swells into orange fire and
                 thins into dark smoke (coloured: the frames carry it)
"""

import math
import os
import struct
import subprocess
import sys
import tempfile

SIZE = 64
HERE = os.path.dirname(os.path.abspath(__file__))


def clamp(value):
    return max(0, min(255, int(round(value))))


def pixels_of(shade, size=SIZE):
    """Rows bottom first; `shade(u, v)` gets coordinates from -1 to 1 (v up)
    and returns (r, g, b, a) in 0..1."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            u = (x + 0.5) / size * 2 - 1
            v = (y + 0.5) / size * 2 - 1
            row.append(tuple(clamp(c * 255) for c in shade(u, v)))
        rows.append(row)
    return rows


def smoothstep(edge0, edge1, x):
    t = max(0.0, min(1.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def spark(u, v):
    r = math.hypot(u, v)
    glow = (1 - smoothstep(0.0, 1.0, r)) ** 2
    core = 1 - smoothstep(0.0, 0.25, r)
    return (min(1, glow * 1.0 + core), min(1, glow * 0.8 + core), min(1, glow * 0.45 + core), 1)


def flame(u, v):
    r = math.hypot(u, v * 0.85)
    glow = (1 - smoothstep(0.0, 1.0, r)) ** 2.2
    core = (1 - smoothstep(0.0, 0.4, r)) ** 2
    return (glow * 0.55 + core * 0.2, glow * 0.22 + core * 0.25, glow * 0.04 + core * 0.05, 1)


def wisp(u, v):
    # A streak: a bright head low in the square and a tail fading upwards.
    # Under Local orientation the square's up edge points back along the
    # particle's motion, so the tail trails behind the head.
    across = math.exp(-(u / 0.2) ** 2)
    tail = (1 - smoothstep(-0.5, 0.95, v)) * (1 - smoothstep(-0.5, -0.95, v))
    head = math.exp(-(u / 0.3) ** 2 - ((v + 0.5) / 0.28) ** 2)
    glow = across * tail * 0.55 + head * 0.8
    return (glow * 0.45, glow * 0.75, min(1, glow * 1.1), 1)


def value_noise(u, v, seed):
    """Smooth deterministic noise from a small lattice of hashed values."""

    def lattice(i, j):
        h = (i * 374761393 + j * 668265263 + seed * 2147483647) & 0xFFFFFFFF
        h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
        return (h & 0xFFFF) / 65535.0

    i, j = math.floor(u), math.floor(v)
    fu, fv = u - i, v - j
    su, sv = fu * fu * (3 - 2 * fu), fv * fv * (3 - 2 * fv)
    top = lattice(i, j) * (1 - su) + lattice(i + 1, j) * su
    bottom = lattice(i, j + 1) * (1 - su) + lattice(i + 1, j + 1) * su
    return top * (1 - sv) + bottom * sv


def smoke(u, v):
    r = math.hypot(u, v)
    noise = 0.55 * value_noise(u * 3 + 7, v * 3 + 7, 1) + 0.45 * value_noise(u * 7 + 3, v * 7 + 3, 2)
    edge = 0.7 + 0.3 * noise
    alpha = (1 - smoothstep(edge * 0.2, edge, r)) * (0.2 + 0.35 * noise)
    grey = 0.5 + 0.4 * noise
    return (grey, grey, grey * 1.02, alpha)


def snowflake(u, v):
    r = math.hypot(u, v)
    angle = math.atan2(v, u)
    # Distance to the nearest of six arms, and to the side branches on them.
    sector = (angle + math.pi / 6) % (math.pi / 3) - math.pi / 6
    along, across = r * math.cos(sector), abs(r * math.sin(sector))
    arm = 1 - smoothstep(0.03, 0.07, across) if along < 0.85 else 0
    branch = 0.0
    for at in (0.35, 0.6):
        d = along - at
        if d > 0 and d < 0.25:
            branch = max(branch, 1 - smoothstep(0.02, 0.06, abs(across - d * 0.9)))
    hub = 1 - smoothstep(0.1, 0.16, r)
    halo = (1 - smoothstep(0.0, 0.9, r)) * 0.25
    alpha = max(arm, branch, hub, halo)
    return (1, 1, 1, alpha)


def write_bmp(path, rows):
    stride = (SIZE * 3 + 3) & ~3
    data = bytearray()
    for row in rows:  # BMP rows are stored bottom first
        line = bytearray()
        for r, g, b, _ in row:
            line += bytes((b, g, r))
        data += line + bytes(stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def write_ppm(path, rows):
    data = bytearray(b"P6\n# %s\n%d %d\n255\n" % (os.path.basename(path).encode(), SIZE, SIZE))
    for row in reversed(rows):  # PPM rows are stored top first
        for r, g, b, _ in row:
            data += bytes((r, g, b))
    with open(path, "wb") as f:
        f.write(data)


def write_tga(path, rows):
    # Uncompressed true colour, 32 bits, 8 alpha bits, origin bottom left.
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, len(rows[0]), len(rows), 32, 8)
    data = bytearray()
    for row in rows:
        for r, g, b, a in row:
            data += bytes((b, g, r, a))
    with open(path, "wb") as f:
        f.write(header + data)


def white(alpha):
    return (1, 1, 1, max(0.0, min(1.0, alpha)))


def soft(u, v):
    return white((1 - smoothstep(0.0, 1.0, math.hypot(u, v))) ** 1.6)


def puff(u, v):
    r = math.hypot(u, v)
    noise = 0.6 * value_noise(u * 2.5 + 11, v * 2.5 + 5, 3) + 0.4 * value_noise(u * 6 + 2, v * 6 + 9, 4)
    edge = 0.65 + 0.35 * noise
    alpha = (1 - smoothstep(edge * 0.15, edge, r)) * (0.45 + 0.55 * noise)
    shade = 0.8 + 0.2 * noise
    return (shade, shade, shade, alpha)


def streak(u, v):
    across = math.exp(-(u / 0.09) ** 2)
    along = (1 - smoothstep(0.1, 0.98, abs(v))) ** 1.5
    core = math.exp(-(u / 0.2) ** 2 - (v / 0.25) ** 2) * 0.5
    return white(across * along + core * along)


def star(u, v):
    r = math.hypot(u, v)
    fade = (1 - smoothstep(0.0, 1.0, r))
    arms = max(math.exp(-(u / 0.05) ** 2), math.exp(-(v / 0.05) ** 2)) * fade ** 1.5
    diagonal = max(math.exp(-((u - v) / 0.07) ** 2), math.exp(-((u + v) / 0.07) ** 2)) * fade ** 3 * 0.5
    core = (1 - smoothstep(0.0, 0.35, r)) ** 2
    return white(arms + diagonal + core)


def ring(u, v):
    r = math.hypot(u, v)
    band = math.exp(-((r - 0.68) / 0.1) ** 2)
    inner = (1 - smoothstep(0.0, 0.7, r)) * 0.12
    return white(band + inner)


def explosion_frame(t):
    """Frame at time t (0 to 1) of the burst."""

    def shade(u, v):
        r = math.hypot(u, v)
        angle = math.atan2(v, u)
        # The rim wanders with the angle (noise around a circle), so the
        # ball stays round; the inside churns with noise of its own.
        rim = value_noise(math.cos(angle) * 1.7 + 30, math.sin(angle) * 1.7 + 30 + t, 7)
        churn = 0.5 * value_noise(u * 4 + 20, v * 4 + 20 - t * 2, 5) + 0.3 * value_noise(u * 9 + 3, v * 9 + 3, 6) + \
            0.2 * value_noise(u * 17 + 9, v * 17 + 1 + t * 4, 8)
        radius = 0.2 + 0.72 * (1 - (1 - t) ** 2.5)
        edge = radius * (0.82 + 0.3 * rim)
        body = 1 - smoothstep(edge * 0.6, edge, r)
        # Hot at first and in the middle; cooling outwards and with time.
        inside = r / max(edge, 1e-6)
        heat = max(0.0, min(1.0, (1.35 - 1.45 * t) * (1.1 - 0.7 * inside) + 0.35 * (churn - 0.5)))
        smoke = 0.16 + 0.14 * churn
        red = smoke + (1.0 - smoke) * min(1.0, heat * 1.8)
        green = smoke + (0.97 - smoke) * max(0.0, min(1.0, heat * 1.6 - 0.3))
        blue = smoke + (0.85 - smoke) * max(0.0, min(1.0, heat * 2.0 - 1.1))
        thin = 1 - smoothstep(0.5, 1.0, t) * (0.6 + 0.4 * (1 - churn))
        return (red, green, blue, body * thin * (0.75 + 0.25 * churn))

    return shade


def atlas_rows(frames, columns, cell):
    """One image of cells in rows, left to right and top to bottom as seen;
    rows bottom first as pixels_of gives them."""
    rows_of_cells = (len(frames) + columns - 1) // columns
    cells = [pixels_of(shade, cell) for shade in frames]
    rows = []
    for cell_row in reversed(range(rows_of_cells)):  # the top row of cells comes last, bottom first
        for y in range(cell):
            row = []
            for column in range(columns):
                row += cells[cell_row * columns + column][y]
            rows.append(row)
    return rows


def write_png(cli, path, rows):
    """Through a TGA and the command line tool, whose PNG writer is libpng's."""
    with tempfile.TemporaryDirectory() as work:
        tga = os.path.join(work, "image.tga")
        write_tga(tga, rows)
        subprocess.run([cli, "texture", tga, "--png", path], check=True, stdout=subprocess.DEVNULL)


def main():
    root = os.path.dirname(HERE)
    cli = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "cli", "vornidax-cli")
    if not os.access(cli, os.X_OK):
        sys.exit("make_textures.py: no command line tool at %s (build it, or name it as the first argument)" % cli)
    write_png(cli, os.path.join(HERE, "soft.png"), pixels_of(soft))
    write_png(cli, os.path.join(HERE, "puff.png"), pixels_of(puff))
    write_png(cli, os.path.join(HERE, "streak.png"), pixels_of(streak))
    write_png(cli, os.path.join(HERE, "star.png"), pixels_of(star))
    write_png(cli, os.path.join(HERE, "ring.png"), pixels_of(ring))
    write_png(cli, os.path.join(HERE, "explosion.png"), atlas_rows([explosion_frame(k / 15) for k in range(16)], 4, 64))
    write_bmp(os.path.join(HERE, "spark.bmp"), pixels_of(spark))
    write_ppm(os.path.join(HERE, "flame.ppm"), pixels_of(flame))
    write_bmp(os.path.join(HERE, "wisp.bmp"), pixels_of(wisp))
    write_tga(os.path.join(HERE, "smoke.tga"), pixels_of(smoke))
    write_tga(os.path.join(HERE, "snowflake.tga"), pixels_of(snowflake))


if __name__ == "__main__":
    main()
