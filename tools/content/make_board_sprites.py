#!/usr/bin/env python3
"""Draws the board's status pictures and frames into data/sprites/ as PNG files: the bubble, the
cobweb, three carton looks, the selection frame and the clock face (stand-ins for data/art/board/ when a file is missing). Run from the repository root."""
import math
import os
import struct
import zlib

SIZE = 128
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "data", "sprites")


def png(path, px):
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in px)
    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def canvas():
    return [[(0, 0, 0, 0) for _ in range(SIZE)] for _ in range(SIZE)]


def blend(px, x, y, rgb, a):
    if not (0 <= x < SIZE and 0 <= y < SIZE) or a <= 0:
        return
    r, g, b, da = px[y][x]
    da /= 255.0
    out = a + da * (1 - a)
    if out <= 0:
        return
    mix = lambda s, d: int(round((s * a + d * da * (1 - a)) / out))
    px[y][x] = (mix(rgb[0], r), mix(rgb[1], g), mix(rgb[2], b), int(round(out * 255)))


def paint(px, rgb, cover):
    for y in range(SIZE):
        for x in range(SIZE):
            c = max(0.0, min(1.0, cover(x + 0.5, y + 0.5)))
            if c > 0:
                blend(px, x, y, rgb[:3], c * (rgb[3] if len(rgb) > 3 else 1.0))


def disk(cx, cy, r):
    return lambda x, y: r - math.hypot(x - cx, y - cy) + 0.5


def ring(cx, cy, r, w):
    return lambda x, y: w / 2 - abs(math.hypot(x - cx, y - cy) - r) + 0.5


def segment(ax, ay, bx, by, w):
    def f(x, y):
        ex, ey = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
        return w / 2 - math.hypot(x - (ax + ex * t), y - (ay + ey * t)) + 0.5
    return f


def rrect(x0, y0, x1, y1, r):
    cx, cy, hw, hh = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2
    def f(x, y):
        qx, qy = abs(x - cx) - (hw - r), abs(y - cy) - (hh - r)
        d = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
        return 0.5 - d
    return f


def bubble():
    px = canvas()
    c = SIZE / 2
    paint(px, (150, 215, 255, 0.30), disk(c, c, 60))
    paint(px, (235, 248, 255, 0.9), ring(c, c, 59, 4))
    paint(px, (255, 255, 255, 0.85), segment(34, 40, 46, 28, 7))
    return px


def cobweb():
    px = canvas()
    c = SIZE / 2
    for k in range(8):
        a = k * math.pi / 4 + 0.2
        paint(px, (230, 230, 235, 0.9), segment(c, c, c + 66 * math.cos(a), c + 66 * math.sin(a), 2.5))
    for r in (16, 32, 48):
        pts = [(c + r * math.cos(k * math.pi / 4 + 0.2), c + r * math.sin(k * math.pi / 4 + 0.2)) for k in range(9)]
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            paint(px, (230, 230, 235, 0.85), segment(ax, ay, bx, by, 2))
    return px


def carton(shade, tape_vertical, label):
    px = canvas()
    base = (int(186 * shade), int(134 * shade), int(82 * shade), 1.0)
    paint(px, base, rrect(8, 14, 120, 120, 10))
    paint(px, (int(150 * shade), int(104 * shade), int(60 * shade), 1.0), rrect(8, 14, 120, 34, 8))
    if tape_vertical:
        paint(px, (222, 196, 140, 1.0), rrect(54, 14, 74, 120, 2))
    else:
        paint(px, (222, 196, 140, 1.0), rrect(8, 58, 120, 76, 2))
    if label:
        paint(px, (245, 236, 214, 1.0), rrect(20, 84, 50, 108, 3))
    paint(px, (90, 60, 30, 0.8), lambda x, y: min(rrect(8, 14, 120, 120, 10)(x, y), 2.5 - rrect(10.5, 16.5, 117.5, 117.5, 8)(x, y)))
    return px


def frame():
    px = canvas()
    outer, inner = rrect(2, 2, 126, 126, 18), rrect(10, 10, 118, 118, 12)
    paint(px, (255, 214, 64, 1.0), lambda x, y: min(outer(x, y), 1 - inner(x, y)))
    return px


def clock_face():
    px = canvas()
    c = SIZE / 2
    paint(px, (40, 48, 64, 0.85), disk(c, c, 60))
    paint(px, (255, 255, 255, 1.0), ring(c, c, 56, 5))
    return px


def main():
    os.makedirs(OUT, exist_ok=True)
    pictures = {
        "status_bubble": bubble(),
        "status_cobweb": cobweb(),
        "status_carton_1": carton(1.0, True, True),
        "status_carton_2": carton(0.92, False, False),
        "status_carton_3": carton(1.06, True, False),
        "status_frame_selected": frame(),
        "status_clock_face": clock_face(),
    }
    for name, px in pictures.items():
        png(os.path.join(OUT, name + ".png"), px)


if __name__ == "__main__":
    main()
