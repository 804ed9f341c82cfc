#!/usr/bin/env python3
"""Paints Hall Pass's textures (school surfaces, props and HUD icons) as PNG files.

Python standard library only (zlib writes the PNG); every texture is seeded by its own name, so a run
always writes the same bytes. Each surface texture says how many metres it covers ("metres" below): the
material library in assets/materials.json repeats it at that size, so a tile stays 30 cm on any wall.
Usage: tools/textures/make_textures.py [--out assets/Textures] [--only NAME ...] [--list] [--check]
"""
import math
import os
import random
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import generated_assets  # noqa: E402


# ---------------------------------------------------------------- images

class Image:
    """RGBA floats in 0..1, rows from the top."""

    def __init__(self, w, h, fill=(1.0, 1.0, 1.0, 1.0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def get(self, x, y):
        return self.px[(y % self.h) * self.w + (x % self.w)]

    def set(self, x, y, c):
        self.px[(y % self.h) * self.w + (x % self.w)] = list(c)

    def blend(self, x, y, c, a):
        p = self.get(x, y)
        for i in range(3):
            p[i] = p[i] * (1 - a) + c[i] * a
        p[3] = max(p[3], a) if len(c) < 4 else p[3] * (1 - a) + c[3] * a

    def rect(self, x0, y0, x1, y1, c, a=1.0):
        for y in range(int(y0), int(y1)):
            for x in range(int(x0), int(x1)):
                self.blend(x, y, c, a)

    def shade(self, f):
        """Multiplies each pixel's colour by f(x, y)."""
        for y in range(self.h):
            for x in range(self.w):
                p = self.px[y * self.w + x]
                k = f(x, y)
                p[0] *= k
                p[1] *= k
                p[2] *= k


def png_bytes(img, alpha):
    def byte(v):
        return max(0, min(255, int(round(v * 255.0))))

    rows = bytearray()
    for y in range(img.h):
        rows.append(0)
        for x in range(img.w):
            p = img.px[y * img.w + x]
            rows.extend((byte(p[0]), byte(p[1]), byte(p[2])))
            if alpha:
                rows.append(byte(p[3]))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", img.w, img.h, 8, 6 if alpha else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
            chunk(b"IEND", b""))


def value_noise(rng, cells):
    """Smooth tiling noise in 0..1 with `cells` lattice cells across."""
    grid = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def at(u, v):
        x, y = u * cells, v * cells
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - x0, y - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)

        def g(i, j):
            return grid[j % cells][i % cells]

        top = g(x0, y0) * (1 - fx) + g(x0 + 1, y0) * fx
        bottom = g(x0, y0 + 1) * (1 - fx) + g(x0 + 1, y0 + 1) * fx
        return top * (1 - fy) + bottom * fy

    return at


def mix(a, b, t):
    return tuple(a[i] * (1 - t) + b[i] * t for i in range(len(a)))


def grain(img, rng, amount):
    img.shade(lambda x, y: 1.0 + rng.uniform(-amount, amount))


# ---------------------------------------------------------------- school surfaces

def floor_tiles(rng):
    """Two by two 50 cm vinyl tiles in cream and grey with dark grout (1 m)."""
    s = 128
    img = Image(s, s)
    noise = value_noise(rng, 8)
    colours = [(0.86, 0.83, 0.74), (0.62, 0.63, 0.62)]
    for y in range(s):
        for x in range(s):
            c = colours[((x // 64) + (y // 64)) % 2]
            k = 0.93 + 0.1 * noise(x / s, y / s)
            img.set(x, y, (c[0] * k, c[1] * k, c[2] * k, 1))
    for i in range(0, s, 64):
        img.rect(i, 0, i + 2, s, (0.25, 0.24, 0.22))
        img.rect(0, i, s, i + 2, (0.25, 0.24, 0.22))
    grain(img, rng, 0.03)
    return img


def wood_floor(rng):
    """Oak boards 12.5 cm wide, ends staggered (2 m)."""
    s = 256
    img = Image(s, s)
    noise = value_noise(rng, 16)
    board = 16  # pixels per 12.5 cm
    ends = [rng.randrange(s) for _ in range(s // board)]
    for y in range(s):
        for x in range(s):
            b = x // board
            tone = 0.85 + 0.15 * ((b * 7919) % 5) / 4.0
            rings = 0.5 + 0.5 * math.sin((y / s) * 2 * math.pi * 3 + noise(x / s, y / s) * 9 + b)
            c = mix((0.55, 0.36, 0.2), (0.72, 0.52, 0.32), rings * 0.6 + 0.2)
            img.set(x, y, (c[0] * tone, c[1] * tone, c[2] * tone, 1))
    for b in range(s // board):
        img.rect(b * board, 0, b * board + 1, s, (0.2, 0.12, 0.06))
        e = ends[b]
        img.rect(b * board, e, b * board + board, e + 1, (0.22, 0.14, 0.07))
    grain(img, rng, 0.04)
    return img


def lino(rng):
    """Speckled grey-green linoleum with a faint sheen (2 m)."""
    s = 128
    img = Image(s, s)
    noise = value_noise(rng, 4)
    for y in range(s):
        for x in range(s):
            k = 0.92 + 0.12 * noise(x / s, y / s)
            img.set(x, y, (0.55 * k, 0.6 * k, 0.55 * k, 1))
    for _ in range(900):
        x, y = rng.randrange(s), rng.randrange(s)
        c = rng.choice([(0.85, 0.85, 0.8), (0.3, 0.32, 0.3), (0.7, 0.62, 0.45)])
        img.blend(x, y, c, 0.7)
    return img


def block_wall(rng):
    """Painted concrete blocks 40 x 20 cm in running bond, pale cream (0.8 m)."""
    s = 128
    img = Image(s, s)
    noise = value_noise(rng, 16)
    paint = (0.86, 0.84, 0.76)
    for y in range(s):
        for x in range(s):
            k = 0.94 + 0.08 * noise(x / s, y / s)
            img.set(x, y, (paint[0] * k, paint[1] * k, paint[2] * k, 1))
    mortar = (0.68, 0.66, 0.6)
    row = 32  # 20 cm
    for r in range(s // row):
        y = r * row
        img.rect(0, y, s, y + 2, mortar)
        offset = 0 if r % 2 == 0 else 32
        for x in range(offset, s + offset, 64):
            img.rect(x, y, x + 2, y + row, mortar)
    grain(img, rng, 0.025)
    return img


def ceiling_tiles(rng):
    """Acoustic ceiling tiles 60 cm square in a white grid, pinholed (1.2 m)."""
    s = 128
    img = Image(s, s, (0.9, 0.9, 0.88, 1))
    for _ in range(1400):
        img.blend(rng.randrange(s), rng.randrange(s), (0.6, 0.6, 0.58), 0.6)
    for i in range(0, s, 64):
        img.rect(i, 0, i + 2, s, (0.97, 0.97, 0.97))
        img.rect(0, i, s, i + 2, (0.97, 0.97, 0.97))
        img.rect(i + 2, 0, i + 3, s, (0.7, 0.7, 0.68))
        img.rect(0, i + 2, s, i + 3, (0.7, 0.7, 0.68))
    return img


def locker(rng):
    """One locker door, stretched over the door: vents at the top, a handle, a number plate."""
    w, h = 64, 160
    img = Image(w, h, (0.3, 0.42, 0.62, 1))
    noise = value_noise(rng, 8)
    img.shade(lambda x, y: 0.93 + 0.1 * noise(x / w, y / h))
    img.rect(0, 0, w, 2, (0.18, 0.25, 0.38))
    img.rect(0, h - 2, w, h, (0.18, 0.25, 0.38))
    img.rect(0, 0, 2, h, (0.18, 0.25, 0.38))
    img.rect(w - 2, 0, w, h, (0.18, 0.25, 0.38))
    for i in range(6):
        y = 12 + i * 6
        img.rect(14, y, w - 14, y + 3, (0.06, 0.07, 0.1))
        img.rect(14, y + 3, w - 14, y + 4, (0.5, 0.62, 0.8))
    for i in range(4):
        y = h - 30 + i * 6
        img.rect(14, y, w - 14, y + 3, (0.06, 0.07, 0.1))
    img.rect(w - 16, 70, w - 10, 96, (0.75, 0.76, 0.78))
    img.rect(w - 15, 71, w - 11, 95, (0.55, 0.56, 0.6))
    img.rect(22, 54, 42, 62, (0.85, 0.85, 0.8))
    return img


def blackboard(rng):
    """A chalk-dusted green board in a wooden frame, with a few lines of chalk."""
    w, h = 256, 96
    img = Image(w, h, (0.12, 0.26, 0.18, 1))
    noise = value_noise(rng, 8)
    img.shade(lambda x, y: 0.85 + 0.3 * noise(x / w, y / h))
    for _ in range(6):
        y = rng.randrange(20, h - 20)
        x0 = rng.randrange(16, 100)
        x1 = x0 + rng.randrange(40, 120)
        for x in range(x0, x1):
            yy = y + int(2 * math.sin(x * 0.7))
            img.blend(x, yy, (0.92, 0.92, 0.88), 0.8)
            img.blend(x, yy + 1, (0.92, 0.92, 0.88), 0.4)
    for _ in range(500):
        img.blend(rng.randrange(w), rng.randrange(h), (0.8, 0.82, 0.8), 0.25)
    frame = (0.45, 0.3, 0.16)
    img.rect(0, 0, w, 5, frame)
    img.rect(0, h - 7, w, h, frame)
    img.rect(0, 0, 5, h, frame)
    img.rect(w - 5, 0, w, h, frame)
    img.rect(5, h - 9, w - 5, h - 7, (0.85, 0.85, 0.8))
    return img


def wood(rng):
    """Light beech for desks, chairs and doors (1 m)."""
    s = 128
    img = Image(s, s)
    noise = value_noise(rng, 8)
    for y in range(s):
        for x in range(s):
            t = 0.5 + 0.5 * math.sin(x / s * 2 * math.pi * 6 + noise(x / s, y / s) * 6)
            img.set(x, y, mix((0.62, 0.45, 0.28, 1), (0.78, 0.62, 0.42, 1), t))
    grain(img, rng, 0.03)
    return img


def crate(rng):
    """A slatted wooden crate face with a frame and a diagonal brace."""
    s = 128
    img = wood(rng)
    dark = (0.32, 0.2, 0.1)
    for i in range(0, s, 32):
        img.rect(0, i, s, i + 2, dark)
    img.rect(0, 0, s, 12, (0.5, 0.34, 0.18))
    img.rect(0, s - 12, s, s, (0.5, 0.34, 0.18))
    img.rect(0, 0, 12, s, (0.5, 0.34, 0.18))
    img.rect(s - 12, 0, s, s, (0.5, 0.34, 0.18))
    for i in range(12, s - 12):
        for d in range(-5, 6):
            img.blend(i, i + d, (0.5, 0.34, 0.18), 1.0)
    return img


def window_view(rng):
    """What a window looks out on, stretched once over the glass: sky fading to a pale horizon with a few
    clouds, a line of trees behind the playing field and the playground's chain-link fence in front."""
    w, h = 200, 160
    img = Image(w, h)
    horizon = 92
    for y in range(h):
        for x in range(w):
            if y < horizon:
                t = y / horizon
                c = mix((0.36, 0.58, 0.9), (0.8, 0.88, 0.96), t * t)
            else:
                t = (y - horizon) / (h - horizon)
                c = mix((0.42, 0.6, 0.3), (0.3, 0.48, 0.22), t)
            img.set(x, y, (c[0], c[1], c[2], 1))
    # clouds: soft white blobs in the upper sky
    for _ in range(5):
        cx, cy = rng.uniform(0, w), rng.uniform(12, 50)
        for _ in range(6):
            bx, by = cx + rng.uniform(-18, 18), cy + rng.uniform(-4, 4)
            r = rng.uniform(6, 11)
            for y in range(int(by - r), int(by + r) + 1):
                for x in range(int(bx - 2 * r), int(bx + 2 * r) + 1):
                    d = ((x - bx) / (2 * r)) ** 2 + ((y - by) / r) ** 2
                    if d < 1 and 0 <= y < horizon:
                        img.blend(x, y, (0.97, 0.98, 1.0), 0.55 * (1 - d))
    # trees behind the field: round crowns in a few greens on short trunks, standing on the horizon
    x = -6.0
    while x < w + 6:
        r = rng.uniform(9, 15)
        top = horizon - rng.uniform(1.2, 1.9) * r
        green = rng.choice([(0.16, 0.34, 0.14), (0.22, 0.4, 0.16), (0.13, 0.28, 0.13)])
        img.rect(x - 1.5, top + r, x + 1.5, horizon + 1, (0.3, 0.22, 0.14))
        for y in range(int(top), horizon + 1):
            for xx in range(max(0, int(x - r)), min(w, int(x + r) + 1)):
                if math.hypot(xx - x, (y - top - r) * 1.1) < r:
                    # lit from the upper left
                    k = 0.8 + 0.35 * (0.5 * (x - xx) / r + 0.5 * (top + r - y) / r)
                    img.set(xx, y, (green[0] * k, green[1] * k, green[2] * k, 1))
        x += r * rng.uniform(1.1, 1.7)
    # the field: mown stripes and a little noise
    noise = value_noise(rng, 10)
    for y in range(horizon, h):
        for x in range(w):
            p = img.get(x, y)
            k = (0.94 if ((y - horizon) // 9) % 2 else 1.04) * (0.92 + 0.16 * noise(x / w, y / h))
            img.set(x, y, (p[0] * k, p[1] * k, p[2] * k, 1))
    # the chain-link fence: posts, a top rail and a diamond mesh over the lower part of the view
    top, bottom = 112, h
    for y in range(top, bottom):
        for x in range(w):
            if (x + y) % 7 == 0 or (x - y) % 7 == 0:
                img.blend(x, y, (0.62, 0.64, 0.66), 0.55)
    img.rect(0, top - 2, w, top + 1, (0.66, 0.68, 0.7))
    for px in range(8, w, 48):
        img.rect(px, top - 3, px + 3, bottom, (0.55, 0.57, 0.6))
        img.rect(px + 2, top - 3, px + 3, bottom, (0.38, 0.4, 0.42))
    return img


# ---------------------------------------------------------------- HUD and overlays

def coverage(rng_unused, size, inside, samples=4, height=None):
    """An alpha mask from an inside(u, v) test, supersampled for smooth edges (u, v in 0..1 across the
    picture, which is `size` square or `size` wide and `height` tall)."""
    h = height or size
    img = Image(size, h, (1, 1, 1, 0))
    for y in range(h):
        for x in range(size):
            hits = 0
            for sy in range(samples):
                for sx in range(samples):
                    u = (x + (sx + 0.5) / samples) / size
                    v = (y + (sy + 0.5) / samples) / h
                    hits += 1 if inside(u, v) else 0
            img.px[y * size + x][3] = hits / (samples * samples)
    return img


def star_points(cx, cy, outer, inner):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = outer if i % 2 == 0 else inner
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def in_polygon(pts, x, y):
    inside = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def star(rng):
    """A white five-pointed star (tinted gold or grey by the HUD); points up, centre at the middle."""
    pts = star_points(0.5, 0.53, 0.48, 0.2)
    return coverage(rng, 128, lambda u, v: in_polygon(pts, u, v))


def lock(rng):
    """A white padlock: a shackle over a body with a keyhole."""
    def inside(u, v):
        body = 0.18 <= u <= 0.82 and 0.45 <= v <= 0.92
        hole = (u - 0.5) ** 2 + (v - 0.62) ** 2 < 0.006 or (0.47 <= u <= 0.53 and 0.62 <= v <= 0.78)
        r = math.hypot(u - 0.5, v - 0.45)
        shackle = v <= 0.45 and 0.17 <= r <= 0.26 or (v > 0.45 and v < 0.5 and (0.24 <= u <= 0.33 or
                                                                                   0.67 <= u <= 0.76))
        return (body and not hole) or shackle
    return coverage(rng, 64, inside)


def key_icon(rng):
    """The HUD's key: a white key with a dark outline (the HUD tints the white gold), lying at a slant with its
    ring at the top left and its teeth at the bottom right."""
    size = 64

    def key_at(u, v, grow):
        # key space: the key along +x from the ring at the origin, turned 40 degrees down to the right
        a = math.radians(40)
        x0, y0 = u - 0.3, v - 0.3
        x = x0 * math.cos(a) + y0 * math.sin(a)
        y = -x0 * math.sin(a) + y0 * math.cos(a)
        r = math.hypot(x, y)
        ring = 0.085 - grow <= r <= 0.215 + grow
        shaft = 0.15 <= x <= 0.64 + grow and abs(y) <= 0.055 + grow
        teeth = (0.42 - grow <= x <= 0.5 + grow or 0.55 - grow <= x <= 0.64 + grow) and 0 <= y <= 0.16 + grow
        return ring or shaft or teeth

    body = coverage(rng, size, lambda u, v: key_at(u, v, 0.0))
    outline = coverage(rng, size, lambda u, v: key_at(u, v, 0.035))
    img = Image(size, size, (0, 0, 0, 0))
    for i in range(size * size):
        a_in, a_out = body.px[i][3], outline.px[i][3]
        g = 0.12 + 0.88 * a_in  # white inside, near black on the rim
        img.px[i] = [g, g, g, max(a_in, a_out * 0.85)]
    return img


def egg_icon(rng):
    """The egg counter's egg: white, narrower at the top, lit from the upper left, with a dark rim (the HUD
    tints the white cream). 48 x 64, the shape of its place on the counter."""
    w, h = 48, 64

    def egg_at(u, v, grow):
        x, y = (u - 0.5) * 2 * w / h, (0.54 - v) * 2  # y up, the egg's widest a little below the middle
        half_width = (0.62 + grow) * (1 - 0.16 * y)
        return (x / half_width) ** 2 + (y / (0.86 + grow)) ** 2 <= 1

    body = coverage(rng, w, lambda u, v: egg_at(u, v, 0.0), height=h)
    outline = coverage(rng, w, lambda u, v: egg_at(u, v, 0.07), height=h)
    img = Image(w, h, (0, 0, 0, 0))
    for y in range(h):
        for x in range(w):
            i = y * w + x
            a_in, a_out = body.px[i][3], outline.px[i][3]
            lit = 1.0 - 0.3 * max(0.0, min(1.0, (x / w + y / h) - 0.7))
            g = 0.12 + (lit - 0.12) * a_in
            img.px[i] = [g, g, g, max(a_in, a_out * 0.85)]
    return img


def vent_slats(rng):
    """The inside of a locker door: dark slats with the corridor showing through the gaps."""
    w, h = 256, 128
    img = Image(w, h, (0.08, 0.09, 0.11, 1))
    for y in range(h):
        slot = y % 16
        if 5 <= slot <= 11:
            for x in range(24, w - 24):
                edge = min(x - 24, w - 24 - x, 8) / 8.0
                img.px[y * w + x] = [0.0, 0.0, 0.0, 1.0 - 0.95 * edge]
        elif slot == 12:
            for x in range(24, w - 24):
                img.px[y * w + x] = [0.2, 0.22, 0.26, 1]
    return img


TEXTURES = {
    "FloorTiles": (floor_tiles, False),
    "WoodFloor": (wood_floor, False),
    "Lino": (lino, False),
    "BlockWall": (block_wall, False),
    "CeilingTiles": (ceiling_tiles, False),
    "Locker": (locker, False),
    "Blackboard": (blackboard, False),
    "Wood": (wood, False),
    "Crate": (crate, False),
    "WindowView": (window_view, False),
    "Star": (star, True),
    "Lock": (lock, True),
    "KeyIcon": (key_icon, True),
    "EggIcon": (egg_icon, True),
    "VentSlats": (vent_slats, True),
}


def make(name):
    paint, alpha = TEXTURES[name]
    img = paint(random.Random(name))
    data = png_bytes(img, alpha)
    return data, f"{name:14s} {img.w}x{img.h} {len(data) / 1024:6.1f} KiB"


def main():
    return generated_assets.run(__doc__, "texture", TEXTURES, make, os.path.join("assets", "Textures"), ".png",
                                "tools/textures/make_textures.py")


if __name__ == "__main__":
    sys.exit(main())
