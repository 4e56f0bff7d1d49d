#!/usr/bin/env python3
"""Writes the layout assistant's pictures of the layout kinds (kind143.bmp
to kind149.bmp, picture 143 + kind, 112 x 60, 24-bit colour): a small page
in the kind's own accent colour showing what the kind makes.

  143 no kind: an empty page
  144 standard form: labels and fields one below another
  145 columnar report: a title, column heads and rows of values
  146 table view: a grid of cells with a head row
  147 blank layout: header, body and footer bands only
  148 labels: a sheet of labels in two columns
  149 envelope: an envelope with a stamp and an address

and the report kind page's pictures of the report kinds (kind150.bmp to
kind154.bmp and kind165.bmp, the same size):

  150 grouped by fields: a group's heading over its indented rows, twice
  151 grouped, with sub-totals: a total line under each group
  152 grouped, with grand totals: one total line at the end
  153 grouped, with sub-totals and grand totals: both
  154 columnar report: column heads over rows of values
  165 columnar report fitted to the page: the columns spread to the edges

usage: make_kind_pictures.py <output folder>
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_about_pictures import bmp  # noqa: E402

WIDTH, HEIGHT = 112, 60
GROUND, PAPER, EDGE, INK = (236, 236, 236), (255, 255, 255), (64, 64, 64), (90, 90, 90)
ACCENTS = {143: (160, 160, 160), 144: (40, 100, 200), 145: (200, 110, 30), 146: (30, 150, 90),
           147: (150, 60, 170), 148: (200, 50, 70), 149: (120, 100, 40),
           150: (40, 120, 160), 151: (40, 140, 110), 152: (170, 90, 40), 153: (150, 50, 110),
           154: (200, 110, 30), 165: (90, 90, 190)}
TOTAL = (20, 20, 20)


class Picture:
    def __init__(self):
        self.rows = [[GROUND] * WIDTH for _ in range(HEIGHT)]

    def box(self, left, top, right, bottom, colour):
        for y in range(max(top, 0), min(bottom, HEIGHT)):
            for x in range(max(left, 0), min(right, WIDTH)):
                self.rows[y][x] = colour

    def frame(self, left, top, right, bottom, colour):
        self.box(left, top, right, top + 1, colour)
        self.box(left, bottom - 1, right, bottom, colour)
        self.box(left, top, left + 1, bottom, colour)
        self.box(right - 1, top, right, bottom, colour)


def page(accent):
    picture = Picture()
    picture.box(4, 2, 108, 58, PAPER)
    picture.frame(4, 2, 108, 58, EDGE)
    return picture


def bands(picture, accent):
    light = tuple((c + 255 * 2) // 3 for c in accent)
    picture.box(5, 3, 107, 12, accent)
    picture.box(5, 48, 107, 57, light)


def standard_form(accent):
    picture = page(accent)
    bands(picture, accent)
    for row in range(4):
        y = 15 + 8 * row
        picture.box(10, y + 2, 34, y + 4, INK)
        picture.frame(38, y, 98, y + 6, accent)
    return picture


def report(accent):
    picture = page(accent)
    picture.box(10, 5, 70, 9, accent)
    for column in range(4):
        x = 10 + 24 * column
        picture.box(x, 14, x + 18, 17, accent)
        for row in range(5):
            picture.box(x, 21 + 6 * row, x + 14 - 2 * (row % 2), 23 + 6 * row, INK)
    picture.box(8, 19, 104, 20, EDGE)
    return picture


def table_view(accent):
    picture = page(accent)
    picture.box(8, 6, 104, 14, accent)
    for x in range(8, 105, 24):
        picture.box(x, 6, x + 1, 54, EDGE)
    for y in range(6, 55, 8):
        picture.box(8, y, 104, y + 1, EDGE)
    return picture


def blank(accent):
    picture = page(accent)
    bands(picture, accent)
    return picture


def labels(accent):
    picture = page(accent)
    for column in range(2):
        for row in range(3):
            left, top = 9 + 50 * column, 6 + 17 * row
            picture.frame(left, top, left + 44, top + 14, accent)
            for line in range(2):
                picture.box(left + 4, top + 4 + 4 * line, left + 30 - 8 * line, top + 6 + 4 * line, INK)
    return picture


def envelope(accent):
    picture = Picture()
    picture.box(4, 8, 108, 54, PAPER)
    picture.frame(4, 8, 108, 54, EDGE)
    picture.box(90, 12, 103, 25, accent)
    for line in range(3):
        picture.box(40, 28 + 6 * line, 84 - 8 * line, 30 + 6 * line, INK)
    picture.box(9, 13, 30, 15, accent)
    return picture


def columns(accent, count, width, gap):
    picture = page(accent)
    for column in range(count):
        x = 8 + (width + gap) * column
        picture.box(x, 6, x + width, 10, accent)
        for row in range(7):
            picture.box(x, 15 + 6 * row, x + width - 4 - 3 * (row % 2), 17 + 6 * row, INK)
    picture.box(8, 12, 8 + (width + gap) * count - gap, 13, EDGE)
    return picture


def grouped(accent, subtotals, grand):
    picture = page(accent)
    y = 5
    for group in range(2):
        picture.box(8, y, 44, y + 3, accent)
        y += 5
        for row in range(3):
            picture.box(16, y, 60 - 6 * (row % 2), y + 2, INK)
            picture.box(72, y, 96, y + 2, INK)
            y += 4
        if subtotals:
            picture.box(70, y, 98, y + 1, EDGE)
            picture.box(72, y + 2, 98, y + 4, TOTAL)
            y += 5
        y += 2
    if grand:
        picture.box(8, 52, 104, 53, EDGE)
        picture.box(64, 54, 104, 56, accent)
    return picture


DRAWINGS = {143: page, 144: standard_form, 145: report, 146: table_view, 147: blank, 148: labels, 149: envelope,
            150: lambda a: grouped(a, False, False), 151: lambda a: grouped(a, True, False),
            152: lambda a: grouped(a, False, True), 153: lambda a: grouped(a, True, True),
            154: lambda a: columns(a, 3, 22, 10), 165: lambda a: columns(a, 3, 30, 3)}


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for number, draw in DRAWINGS.items():
        with open(os.path.join(folder, "kind%d.bmp" % number), "wb") as out:
            out.write(bmp(draw(ACCENTS[number]).rows, 24))


if __name__ == "__main__":
    main(sys.argv[1])
