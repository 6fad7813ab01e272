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
"""

import math
import os
import struct

SIZE = 64
HERE = os.path.dirname(os.path.abspath(__file__))


def clamp(value):
    return max(0, min(255, int(round(value))))


def pixels_of(shade):
    """Rows bottom first; `shade(u, v)` gets coordinates from -1 to 1 (v up)
    and returns (r, g, b, a) in 0..1."""
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            u = (x + 0.5) / SIZE * 2 - 1
            v = (y + 0.5) / SIZE * 2 - 1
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
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, SIZE, SIZE, 32, 8)
    data = bytearray()
    for row in rows:
        for r, g, b, a in row:
            data += bytes((b, g, r, a))
    with open(path, "wb") as f:
        f.write(header + data)


def main():
    write_bmp(os.path.join(HERE, "spark.bmp"), pixels_of(spark))
    write_ppm(os.path.join(HERE, "flame.ppm"), pixels_of(flame))
    write_bmp(os.path.join(HERE, "wisp.bmp"), pixels_of(wisp))
    write_tga(os.path.join(HERE, "smoke.tga"), pixels_of(smoke))
    write_tga(os.path.join(HERE, "snowflake.tga"), pixels_of(snowflake))


if __name__ == "__main__":
    main()
