#!/usr/bin/env python3
"""Draws the phone-book view's book icons (bitmap 156: SIM, then saved; 32 by 32 each) as a
24-bit BMP strip, white being the mask colour.

Run from this folder: ./make_book_pictures.py. The file is committed; the build only copies
its bytes into the resource library.
"""
from make_pictures import Picture

INK = (40, 40, 40)
GOLD = (212, 170, 40)
CARD = (70, 110, 190)
COVER = (160, 40, 40)
PAGE = (245, 240, 225)


def books():
    p = Picture(64, 32)
    # SIM: a card with a cut corner and its gold contacts.
    p.rect(6, 3, 26, 29, CARD)
    for i in range(7):
        p.rect(19 + i, 3, 26, 4 + i, (255, 255, 255))
    p.line(19, 3, 25, 9, INK)
    p.frame(6, 3, 26, 29, INK)
    p.rect(10, 13, 22, 23, GOLD)
    p.frame(10, 13, 22, 23, INK)
    p.rect(10, 17, 22, 18, INK)
    p.rect(15, 13, 16, 23, INK)
    # Saved: a closed book with its pages and a spine.
    ox = 32
    p.rect(ox + 7, 4, ox + 27, 28, PAGE)
    p.rect(ox + 5, 3, ox + 25, 27, COVER)
    p.frame(ox + 5, 3, ox + 25, 27, INK)
    p.rect(ox + 8, 3, ox + 9, 27, INK)
    p.frame(ox + 12, 8, ox + 22, 13, PAGE)
    p.rect(ox + 25, 5, ox + 27, 28, PAGE)
    p.frame(ox + 7, 4, ox + 28, 29, INK)
    p.save("books_156.bmp")


if __name__ == "__main__":
    books()
