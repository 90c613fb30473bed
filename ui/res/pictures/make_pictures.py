#!/usr/bin/env python3
"""Draws the status view's pictures as 24-bit BMP files (white is the mask colour).

Run from this folder: ./make_pictures.py. The files are committed; the build only copies
their bytes into the resource library.
"""
import struct

WHITE = (255, 255, 255)

# 5 by 7 glyphs for the coverage letters.
FONT = {
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
}


class Picture:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = [[WHITE] * width for _ in range(height)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1):
            self.put(x, y0, c)
            self.put(x, y1 - 1, c)
        for y in range(y0, y1):
            self.put(x0, y, c)
            self.put(x1 - 1, y, c)

    def text(self, x, y, word, c):
        for ch in word:
            for row, bits in enumerate(FONT[ch]):
                for col, bit in enumerate(bits):
                    if bit == "1":
                        self.put(x + col, y + row, c)
            x += 6

    def line(self, x0, y0, x1, y1, c, width=1):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = x0 + (x1 - x0) * i // steps
            y = y0 + (y1 - y0) * i // steps
            self.rect(x, y, x + width, y + width, c)

    def save(self, name):
        stride = (self.w * 3 + 3) & ~3
        rows = b""
        for y in range(self.h - 1, -1, -1):
            row = b"".join(bytes((b, g, r)) for (r, g, b) in self.px[y])
            rows += row + b"\0" * (stride - len(row))
        header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
        with open(name, "wb") as f:
            f.write(header + info + rows)


def signal_strip():
    # 7 pictures of 48 by 39: index 0 no bars, 1-5 bars, 6 the same as 0.
    p = Picture(48 * 7, 39)
    for i in range(7):
        bars = i if i <= 5 else 0
        ox = 48 * i
        p.line(ox + 4, 4, ox + 8, 12, (64, 64, 64))
        p.line(ox + 12, 4, ox + 8, 12, (64, 64, 64))
        p.rect(ox + 8, 12, ox + 9, 30, (64, 64, 64))
        for b in range(5):
            x0 = ox + 18 + b * 6
            top = 30 - (b + 1) * 5
            if b < bars:
                p.rect(x0, top, x0 + 5, 31, (0, 150, 40))
            p.frame(x0, top, x0 + 5, 31, (96, 96, 96))
    p.save("signal_270.bmp")


def coverage_strip():
    # 6 overlays of 48 by 40 (the view shows their top 39 rows): 0 none, 1 GSM, 2 GPRS,
    # 3 GSM while GPRS is only attached, 4 radio off, 5 spare.
    p = Picture(48 * 6, 40)
    words = {1: ("GSM", (0, 0, 192)), 2: ("GPRS", (0, 128, 0)), 3: ("GSM", (160, 96, 0))}
    for i, (word, colour) in words.items():
        p.text(48 * i + 1, 32, word, colour)
    ox = 48 * 4
    p.line(ox + 16, 6, ox + 44, 34, (200, 0, 0), 3)
    p.line(ox + 44, 6, ox + 16, 34, (200, 0, 0), 3)
    p.save("coverage_271.bmp")


def envelope(name, paper, edge):
    p = Picture(24, 24)
    p.rect(2, 6, 22, 19, paper)
    p.frame(2, 6, 22, 19, edge)
    p.line(2, 6, 12, 13, edge)
    p.line(21, 6, 12, 13, edge)
    p.save(name)


def connected():
    p = Picture(24, 24)
    p.line(3, 9, 18, 9, (0, 128, 0), 2)
    p.line(14, 5, 19, 9, (0, 128, 0), 2)
    p.line(14, 13, 19, 9, (0, 128, 0), 2)
    p.line(5, 15, 20, 15, (0, 0, 160), 2)
    p.line(4, 15, 9, 11, (0, 0, 160), 2)
    p.line(4, 15, 9, 19, (0, 0, 160), 2)
    p.save("connected_234.bmp")


def voice_mail():
    p = Picture(24, 24)
    for cx in (7, 17):
        for y in range(24):
            for x in range(24):
                d = (x - cx) ** 2 + (y - 12) ** 2
                if 10 <= d <= 22:
                    p.put(x, y, (0, 0, 128))
    p.rect(7, 15, 18, 17, (0, 0, 128))
    p.save("voicemail_266.bmp")


TEAL = (0, 128, 128)


def wlan_level_strip():
    # 7 pictures of 48 by 39: an antenna with 0-5 arcs lit, 6 the radio switched off.
    p = Picture(48 * 7, 39)
    for i in range(7):
        ox = 48 * i
        grey = (96, 96, 96)
        p.rect(ox + 8, 14, ox + 10, 34, (64, 64, 64))
        p.rect(ox + 5, 33, ox + 13, 35, (64, 64, 64))
        for arc in range(5):
            lit = i <= 5 and arc < i
            colour = (0, 110, 200) if lit else (200, 200, 200)
            r = 6 + arc * 5
            for y in range(39):
                for x in range(48):
                    d = (x - 9) ** 2 + (y - 14) ** 2
                    if r * r <= d <= (r + 2) ** 2 and x > 11 and abs(y - 14) < (x - 9):
                        p.put(ox + x, y, colour)
        p.frame(ox + 7, 12, ox + 12, 15, grey)
        if i == 6:
            p.line(ox + 14, 6, ox + 42, 34, (200, 0, 0), 3)
            p.line(ox + 42, 6, ox + 14, 34, (200, 0, 0), 3)
    p.save("wlan_level_283.bmp")


def access_point_icons():
    # 8 icons of 16 by 16 on the mask colour: 2 an infrastructure network (a tower), 5 an
    # ad-hoc network (two computers); the others are plain marks.
    p = Picture(16 * 8, 16)
    p.rect(0, 0, 16 * 8, 16, TEAL)
    for i in range(8):
        ox = 16 * i
        if i == 2:
            p.rect(ox + 7, 4, ox + 9, 15, (64, 64, 64))
            p.line(ox + 7, 4, ox + 3, 14, (64, 64, 64))
            p.line(ox + 8, 4, ox + 12, 14, (64, 64, 64))
            p.frame(ox + 2, 1, ox + 14, 4, (0, 110, 200))
        elif i == 5:
            for cx in (1, 9):
                p.rect(ox + cx, 3, ox + cx + 6, 8, (0, 0, 128))
                p.rect(ox + cx + 1, 4, ox + cx + 5, 7, (180, 220, 255))
                p.rect(ox + cx, 9, ox + cx + 6, 11, (96, 96, 96))
            p.line(ox + 4, 12, ox + 12, 12, (0, 128, 0))
        else:
            p.rect(ox + 5, 5, ox + 11, 11, (128, 128, 128))
    p.save("access_points_1326.bmp")


def wep_lock():
    p = Picture(24, 24)
    p.rect(5, 11, 19, 21, (200, 160, 0))
    p.frame(5, 11, 19, 21, (120, 80, 0))
    p.frame(8, 4, 16, 12, (96, 96, 96))
    p.frame(9, 5, 15, 12, (96, 96, 96))
    p.rect(11, 14, 13, 18, (60, 40, 0))
    p.save("wep_299.bmp")


if __name__ == "__main__":
    signal_strip()
    coverage_strip()
    envelope("message_225.bmp", (255, 255, 200), (0, 0, 128))
    envelope("message_full_226.bmp", (255, 80, 80), (128, 0, 0))
    connected()
    voice_mail()
    wlan_level_strip()
    access_point_icons()
    wep_lock()
