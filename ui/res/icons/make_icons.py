#!/usr/bin/env python3
"""Draws the manager's small icons (16 x 16 PNG) into this folder.

The tray icons show five signal bars: filled bars count the signal, the colour tells the
coverage (green GPRS, amber searching, blue any other). The others: no service, radio off,
background (the card alone) and the message storage full. Run it again after a change:
    python3 make_icons.py
"""
import os
import struct
import zlib

SIZE = 16
HERE = os.path.dirname(os.path.abspath(__file__))

GREEN = (30, 150, 40, 255)
AMBER = (220, 150, 0, 255)
BLUE = (30, 90, 200, 255)
GREY = (150, 150, 150, 255)
DARK = (70, 70, 70, 255)
RED = (200, 30, 30, 255)
WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)


def blank():
    return [[CLEAR] * SIZE for _ in range(SIZE)]


def rect(img, x0, y0, x1, y1, colour):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            img[y][x] = colour


def frame(img, x0, y0, x1, y1, colour):
    for x in range(x0, x1 + 1):
        img[y0][x] = img[y1][x] = colour
    for y in range(y0, y1 + 1):
        img[y][x0] = img[y][x1] = colour


def bars(img, filled, colour):
    # Five bars of width 2 with a gap of 1, rising from 3 to 15 pixels high.
    for i in range(5):
        x0 = 1 + i * 3
        top = 14 - (3 + i * 3) + 1
        if i < filled:
            rect(img, x0, top, x0 + 1, 14, colour)
        else:
            frame(img, x0, top, x0 + 1, 14, GREY)


def cross(img, colour):
    for i in range(10):
        for d in (0, 1):
            img[3 + i][3 + i + d if 3 + i + d < SIZE else 15] = colour
            img[3 + i][12 - i + d if 12 - i + d < SIZE else 15] = colour


def card(img):
    rect(img, 2, 4, 13, 12, DARK)
    rect(img, 3, 5, 12, 11, GREY)
    rect(img, 10, 6, 11, 10, DARK)


def envelope(img, colour):
    rect(img, 1, 3, 14, 12, colour)
    rect(img, 2, 4, 13, 11, WHITE)
    for i in range(6):
        img[4 + i][2 + i] = colour
        img[4 + i][13 - i] = colour


def write_png(name, img):
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in img)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(png)


def main():
    for kind, colour in (("gprs", GREEN), ("searching", AMBER), ("other", BLUE)):
        for n in range(6):
            img = blank()
            bars(img, n, colour)
            write_png("tray_%s_%d.png" % (kind, n), img)
    img = blank()
    bars(img, 0, GREY)
    cross(img, RED)
    write_png("tray_no_service.png", img)
    img = blank()
    bars(img, 0, GREY)
    rect(img, 0, 7, 15, 8, DARK)
    write_png("tray_radio_off.png", img)
    img = blank()
    card(img)
    write_png("tray_background.png", img)
    img = blank()
    envelope(img, RED)
    write_png("sms_full.png", img)


if __name__ == "__main__":
    main()
