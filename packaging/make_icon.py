#!/usr/bin/env python3
"""Draws the game's icon (a school door ajar with light spilling out, on a night-blue tile) as a PNG.

The icon is committed (packaging/hallpass.png); run this again only to change it:
    packaging/make_icon.py packaging/hallpass.png
Plain Python, no imaging library: the picture is computed per pixel with 4x4 supersampling.
"""
import struct
import sys
import zlib

SIZE = 256
SAMPLES = 4


def rounded_box(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and x0 <= x <= x1 and y0 <= y <= y1


def colour_at(x, y):
    """RGBA of one sample; coordinates in 0..256, y down."""
    if not rounded_box(x, y, 8, 8, 248, 248, 44):
        return (0, 0, 0, 0)
    tile = (28 + int(y * 0.08), 36 + int(y * 0.08), 72 + int(y * 0.1), 255)
    # Light spilling from the gap on the floor, widening towards the viewer.
    if y > 206 and 0 <= (x - 150) < (y - 206) * 1.6 + 10 and y < 240:
        return (236, 200, 96, 255)
    # Door frame.
    if 64 <= x <= 192 and 40 <= y <= 208 and not (78 <= x <= 178 and 54 <= y <= 208):
        return (196, 202, 214, 255)
    # The gap between frame and door is lit.
    if 150 <= x <= 178 and 54 <= y <= 208:
        return (250, 214, 110, 255)
    # The door, swung in a little (its free edge is shorter: perspective).
    if 78 <= x <= 150:
        t = (x - 78) / 72.0
        top, bottom = 54 + 6 * t, 208 - 6 * t
        if top <= y <= bottom:
            shade = 1.0 - 0.25 * t
            # Window pane in the door, and a round handle.
            if 92 <= x <= 136 and top + 14 <= y <= top + 56:
                return (int(120 * shade), int(160 * shade), int(200 * shade), 255)
            if (x - 140) ** 2 + (y - 134) ** 2 <= 25:
                return (240, 210, 120, 255)
            return (int(176 * shade), int(96 * shade), int(48 * shade), 255)
    return tile


def render():
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # PNG filter type: none
        for px in range(SIZE):
            acc = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    a = c[3]
                    acc[0] += c[0] * a
                    acc[1] += c[1] * a
                    acc[2] += c[2] * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if acc[3] > 0:
                row += bytes([round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3])])
            else:
                row += bytes([0, 0, 0])
            row.append(round(alpha))
        rows.append(bytes(row))
    return b"".join(rows)


def png(pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) +
            chunk(b"IEND", b""))


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "hallpass.png"
    with open(out, "wb") as f:
        f.write(png(render()))
