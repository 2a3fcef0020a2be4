#!/usr/bin/env python3
"""Draws the seven images compiled into the client and writes them as RGBA PNGs.

Standard library only (zlib + struct). Shapes are sampled 4 x 4 per pixel for
smooth edges and real alpha. Run from anywhere: python3 assets/make_images.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SUB = 4  # samples per pixel edge


def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a) tuples of 0..255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


class Canvas:
    """Premultiplied-free float RGBA canvas with 'over' compositing."""

    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = [[[0.0, 0.0, 0.0, 0.0] for _ in range(width)] for _ in range(height)]

    def over(self, x, y, color, alpha):
        if alpha <= 0:
            return
        dst = self.px[y][x]
        a = alpha * color[3]
        out_a = a + dst[3] * (1 - a)
        if out_a <= 0:
            return
        for i in range(3):
            dst[i] = (color[i] * a + dst[i] * dst[3] * (1 - a)) / out_a
        dst[3] = out_a

    def fill(self, inside, color, shade=None):
        """inside(x, y) -> bool on sub-pixel centres; shade(x, y) -> colour or None."""
        for y in range(self.h):
            for x in range(self.w):
                hits = 0
                for sy in range(SUB):
                    for sx in range(SUB):
                        if inside(x + (sx + 0.5) / SUB, y + (sy + 0.5) / SUB):
                            hits += 1
                if hits:
                    c = shade(x + 0.5, y + 0.5) if shade else color
                    self.over(x, y, c, hits / (SUB * SUB))

    def rows(self):
        out = []
        for row in self.px:
            out.append([tuple(max(0, min(255, int(round(v * 255)))) for v in p) for p in row])
        return out


def rgb(r, g, b, a=255):
    return (r / 255.0, g / 255.0, b / 255.0, a / 255.0)


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def polygon(points):
    def inside(x, y):
        c = False
        n = len(points)
        for i in range(n):
            x0, y0 = points[i]
            x1, y1 = points[(i + 1) % n]
            if (y0 > y) != (y1 > y) and x < (x1 - x0) * (y - y0) / (y1 - y0) + x0:
                c = not c
        return c

    return inside


def rect(x0, y0, x1, y1, radius=0.0):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        if radius <= 0:
            return True
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius

    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def vgrad(top, bottom, y0, y1):
    def shade(x, y):
        t = min(1.0, max(0.0, (y - y0) / float(y1 - y0)))
        return tuple(top[i] + (bottom[i] - top[i]) * t for i in range(4))

    return shade


def status_icon(n):
    """Five badges that differ in both colour and shape."""
    c = Canvas(17, 17)
    dark = rgb(20, 20, 28, 200)
    if n == 0:  # green disc with a check mark
        c.fill(circle(8.5, 8.5, 8.0), dark)
        c.fill(circle(8.5, 8.5, 7.0), None, vgrad(rgb(120, 230, 120), rgb(20, 130, 40), 1.5, 15.5))
        check = polygon([(4.0, 8.8), (5.6, 7.2), (7.4, 9.2), (11.6, 4.6), (13.2, 6.2), (7.4, 12.4)])
        c.fill(check, rgb(250, 255, 250))
    elif n == 1:  # amber triangle with an exclamation mark
        c.fill(polygon([(8.5, 0.3), (16.8, 16.0), (0.2, 16.0)]), dark)
        c.fill(polygon([(8.5, 2.2), (15.2, 15.0), (1.8, 15.0)]), None, vgrad(rgb(255, 220, 90), rgb(220, 140, 10), 2, 15))
        c.fill(rect(7.7, 6.0, 9.3, 11.0, 0.6), rgb(40, 30, 10))
        c.fill(circle(8.5, 12.9, 0.95), rgb(40, 30, 10))
    elif n == 2:  # red octagon with a white bar
        k = 2.6
        outer = [(k, 0.5), (17 - k, 0.5), (16.5, k), (16.5, 17 - k), (17 - k, 16.5), (k, 16.5), (0.5, 17 - k), (0.5, k)]
        c.fill(polygon(outer), dark)
        k2 = 3.0
        inner = [(k2, 1.5), (17 - k2, 1.5), (15.5, k2), (15.5, 17 - k2), (17 - k2, 15.5), (k2, 15.5), (1.5, 17 - k2), (1.5, k2)]
        c.fill(polygon(inner), None, vgrad(rgb(250, 110, 100), rgb(170, 20, 20), 1.5, 15.5))
        c.fill(rect(4.0, 7.3, 13.0, 9.7, 0.8), rgb(255, 245, 245))
    elif n == 3:  # blue diamond with a white dot
        c.fill(polygon([(8.5, 0.2), (16.8, 8.5), (8.5, 16.8), (0.2, 8.5)]), dark)
        c.fill(polygon([(8.5, 1.8), (15.2, 8.5), (8.5, 15.2), (1.8, 8.5)]), None, vgrad(rgb(130, 180, 255), rgb(20, 60, 180), 2, 15))
        c.fill(circle(8.5, 8.5, 2.3), rgb(240, 248, 255))
    else:  # violet five-pointed star
        pts_outer, pts_inner = [], []
        for i in range(10):
            ang = -math.pi / 2 + i * math.pi / 5
            r_out, r_in = (8.4, 3.6) if i % 2 == 0 else (3.9, 1.5)
            pts_outer.append((8.5 + r_out * math.cos(ang), 9.0 + r_out * math.sin(ang)))
            pts_inner.append((8.5 + (r_out - 1.4) * math.cos(ang), 9.0 + (r_out - 1.4) * math.sin(ang)))
        c.fill(polygon(pts_outer), dark)
        c.fill(polygon(pts_inner), None, vgrad(rgb(230, 160, 255), rgb(120, 40, 190), 1, 15))
    return c


def scroll_lock_icon():
    """A padlock: rounded body with a keyhole under a shackle."""
    c = Canvas(21, 21)
    shackle = minus(ring(10.5, 8.0, 3.4, 5.6), lambda x, y: y > 8.0)
    legs = union(rect(4.9, 8.0, 7.1, 11.0), rect(13.9, 8.0, 16.1, 11.0))
    c.fill(union(shackle, legs), None, vgrad(rgb(225, 228, 235), rgb(130, 135, 150), 2, 11))
    body = rect(2.5, 9.5, 18.5, 20.0, 2.0)
    c.fill(body, rgb(60, 40, 10, 230))
    c.fill(rect(3.5, 10.5, 17.5, 19.0, 1.5), None, vgrad(rgb(255, 215, 100), rgb(200, 130, 20), 10.5, 19))
    keyhole = union(circle(10.5, 13.6, 1.6), polygon([(9.7, 14.2), (11.3, 14.2), (11.9, 17.6), (9.1, 17.6)]))
    c.fill(keyhole, rgb(50, 30, 5))
    return c


# 5 x 7 glyphs for the letters of the logo.
GLYPHS = {
    "V": ["X...X", "X...X", "X...X", "X...X", ".X.X.", ".X.X.", "..X.."],
    "A": [".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"],
    "N": ["X...X", "XX..X", "X.X.X", "X..XX", "X...X", "X...X", "X...X"],
    "D": ["XXXX.", "X...X", "X...X", "X...X", "X...X", "X...X", "XXXX."],
    "R": ["XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"],
    "E": ["XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"],
    "L": ["X....", "X....", "X....", "X....", "X....", "X....", "XXXXX"],
}


def logo():
    """The word VANDREL in rounded block letters over a translucent plate."""
    c = Canvas(172, 43)
    c.fill(rect(0.5, 0.5, 171.5, 42.5, 8.0), rgb(10, 20, 45, 150))
    c.fill(minus(rect(0.5, 0.5, 171.5, 42.5, 8.0), rect(2.0, 2.0, 170.0, 41.0, 6.5)), rgb(120, 170, 255, 200))
    word = "VANDREL"
    cell, gap = 4.0, 4.0
    glyph_w = 5 * cell
    total = len(word) * glyph_w + (len(word) - 1) * gap
    x0 = (172 - total) / 2.0
    y0 = (43 - 7 * cell) / 2.0
    blocks = []
    for i, ch in enumerate(word):
        gx = x0 + i * (glyph_w + gap)
        for row, line in enumerate(GLYPHS[ch]):
            for col, bit in enumerate(line):
                if bit == "X":
                    bx, by = gx + col * cell, y0 + row * cell
                    blocks.append((bx, by))

    def letters(dx, dy, grow):
        boxes = [(bx + dx - grow, by + dy - grow, bx + dx + cell + grow, by + dy + cell + grow) for bx, by in blocks]

        def inside(x, y):
            for a, b, c2, d in boxes:
                if a <= x <= c2 and b <= y <= d:
                    return True
            return False

        return inside

    c.fill(letters(1.5, 1.5, 0.3), rgb(0, 0, 0, 140))
    c.fill(letters(0, 0, 0.0), None, vgrad(rgb(255, 240, 170), rgb(220, 120, 30), y0, y0 + 7 * cell))
    return c


def main():
    for n in range(5):
        img = status_icon(n)
        write_png(os.path.join(HERE, "status_icon_%d.png" % n), img.w, img.h, img.rows())
    img = scroll_lock_icon()
    write_png(os.path.join(HERE, "scroll_lock.png"), img.w, img.h, img.rows())
    img = logo()
    write_png(os.path.join(HERE, "logo.png"), img.w, img.h, img.rows())


if __name__ == "__main__":
    main()
