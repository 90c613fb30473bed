#!/usr/bin/env python3
"""Draws the messages view's pictures as 24-bit BMP files (white is the mask colour):
the message icons (16 by 16 cells) and the folder icons (32 by 32 cells).

Run from this folder: ./make_message_pictures.py. The files are committed; the build only
copies their bytes into the resource library.
"""
from make_pictures import Picture

NAVY = (0, 0, 128)
GREY = (96, 96, 96)


def envelope(p, ox, oy, w, h, paper, edge, open_flap=False):
    p.rect(ox, oy, ox + w, oy + h, paper)
    p.frame(ox, oy, ox + w, oy + h, edge)
    if open_flap:
        p.line(ox, oy, ox + w // 2, oy - h // 2, edge)
        p.line(ox + w - 1, oy, ox + w // 2, oy - h // 2, edge)
        p.line(ox, oy, ox + w // 2, oy + h // 2, edge)
        p.line(ox + w - 1, oy, ox + w // 2, oy + h // 2, edge)
    else:
        p.line(ox, oy, ox + w // 2, oy + h // 2, edge)
        p.line(ox + w - 1, oy, ox + w // 2, oy + h // 2, edge)


def message_icons():
    # 0 unread or waiting, 1 read, 2 incomplete, 3 spare, 4 send error, 5 sent, 6 placeholder.
    p = Picture(16 * 7, 16)
    envelope(p, 1, 4, 14, 9, (255, 255, 200), NAVY)
    envelope(p, 16 + 1, 7, 14, 8, (235, 235, 235), GREY, open_flap=True)
    envelope(p, 32 + 1, 4, 14, 9, (255, 255, 200), NAVY)
    p.rect(32 + 9, 8, 32 + 16, 16, (255, 255, 255))
    for x in range(32 + 9, 32 + 16, 2):
        p.put(x, 8, NAVY)
    envelope(p, 64 + 1, 4, 14, 9, (255, 255, 200), NAVY)
    p.line(64 + 8, 7, 64 + 15, 14, (200, 0, 0), 2)
    p.line(64 + 15, 7, 64 + 8, 14, (200, 0, 0), 2)
    envelope(p, 80 + 1, 5, 11, 8, (255, 255, 200), NAVY)
    p.line(80 + 10, 2, 80 + 15, 6, (0, 128, 0), 2)
    p.line(80 + 10, 10, 80 + 15, 6, (0, 128, 0), 2)
    for i, x in enumerate(range(96 + 3, 96 + 14, 4)):
        p.rect(x, 7, x + 2, 9, GREY)
    p.save("messages_273.bmp")


def folder_icons():
    # 0 SIM inbox (a card), 1 Saved, 2 Sent, 3 Unsent, 4 the SIM inbox full.
    p = Picture(32 * 5, 32)

    def sim(ox, colour):
        p.rect(ox + 7, 3, ox + 25, 29, colour)
        p.frame(ox + 7, 3, ox + 25, 29, GREY)
        for y in range(3, 9):
            for x in range(ox + 19 + (y - 3), ox + 25):
                p.put(x, y, (255, 255, 255))
        p.rect(ox + 11, 14, ox + 21, 24, (220, 180, 60))
        p.frame(ox + 11, 14, ox + 21, 24, (140, 100, 20))

    def folder(ox, colour):
        p.rect(ox + 3, 8, ox + 14, 12, colour)
        p.rect(ox + 3, 11, ox + 29, 27, colour)
        p.frame(ox + 3, 11, ox + 29, 27, (140, 100, 20))

    sim(0, (120, 170, 230))
    folder(32, (250, 210, 90))
    envelope(p, 32 + 11, 17, 14, 8, (255, 255, 255), NAVY)
    folder(64, (250, 210, 90))
    p.line(64 + 12, 19, 64 + 24, 19, (0, 128, 0), 2)
    p.line(64 + 19, 15, 64 + 24, 19, (0, 128, 0), 2)
    p.line(64 + 19, 23, 64 + 24, 19, (0, 128, 0), 2)
    folder(96, (250, 210, 90))
    p.rect(96 + 12, 16, 96 + 22, 23, (255, 255, 255))
    p.frame(96 + 12, 16, 96 + 22, 23, GREY)
    sim(128, (230, 90, 90))
    p.save("folders_155.bmp")


if __name__ == "__main__":
    message_icons()
    folder_icons()
