#!/usr/bin/env python3
"""Checks the page web_layout_page_test wrote of layout "Page" against the
database as "tqdb layouts" reads it back: html.parser finds the part bands
(2000 pixels wide at each part's top, of its height) and then, in stored
order, one absolutely positioned DIV per object the page can show (the
diagonal line left out), each at the object's layout coordinates less the
insets of its line: a framed rectangle 2 pixels of pen narrower on each
side, a field framed on its top and left sides that many pixels narrower
and lower, lines and unframed objects exactly at their bounds."""
import html.parser
import re
import subprocess
import sys

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


class TopLevel(html.parser.HTMLParser):
    """The DIVs that stand directly in the page, with their style."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.depth = 0
        self.divs = []

    def handle_starttag(self, tag, attrs):
        if tag == 'div':
            if self.depth == 0:
                self.divs.append(dict(attrs).get('style', ''))
            self.depth += 1

    def handle_endtag(self, tag):
        if tag == 'div':
            self.depth -= 1


def style_of(text):
    out = {}
    for part in text.split(';'):
        if ':' in part:
            name, value = part.split(':', 1)
            out[name.strip()] = value.strip()
    return out


def px(value):
    return int(value.rstrip('px'))


def main():
    tqdb, database, page = sys.argv[1:4]
    listing = subprocess.run([tqdb, 'layouts', database], stdout=subprocess.PIPE, text=True, check=True).stdout
    parts, objects, layout = [], [], None
    for line in listing.split('\n'):
        words = line.split()
        if line.startswith('layout '):
            layout = None
        if words[:1] == ['counter'] and words[-1] == 'Page':
            layout = 'Page'
        if layout != 'Page':
            continue
        if words[:1] == ['part']:
            parts.append((int(words[3]), int(words[5])))
        elif words[:1] == ['object']:
            top, left, bottom, right = map(int, words[5:9])
            objects.append({'type': int(words[3]), 'bounds': (left, top, right, bottom), 'pen': 0})
        elif words[:1] == ['pen'] and objects:
            objects[-1]['pen'] = int(words[2]) if int(words[1]) != 1 else 0
    check(len(objects) == 7, 'objects listed: %d' % len(objects))
    parser = TopLevel()
    parser.feed(open(page).read())
    divs = [style_of(s) for s in parser.divs]
    for (top, height), div in zip(parts, divs):
        check((px(div['top']), px(div['height']), px(div['width']), px(div['left'])) == (top, height, 2000, 0),
              'part at %d: %r' % (top, div))
    shown = divs[len(parts):]
    wanted = []
    for o in objects:
        left, top, right, bottom = o['bounds']
        width, height, w = right - left, bottom - top, o['pen']
        if o['type'] in (3, 4) and w not in (width, height):
            continue  # a diagonal line is not drawn
        if o['type'] in (3, 4):
            wanted.append((left, top, width, height))
        elif o['type'] == 0:
            # border sides top and left: each w, taken from the width and height
            wanted.append((left, top, width - w, height - w) if w else (left, top, width, height))
        else:
            wanted.append((left, top, width - 2 * w, height - 2 * w))
    check(len(shown) == len(wanted), '%d objects shown, %d drawable' % (len(shown), len(wanted)))
    for want, div in zip(wanted, shown):
        got = (px(div['left']), px(div['top']), px(div['width']), px(div['height']))
        check(got == want, 'object at %r, not %r' % (got, want))
        check(div.get('position') == 'absolute', 'not absolutely positioned: %r' % div)
    for failure in failures:
        print('FAIL', failure)
    print('%d parts, %d objects; %d failures' % (len(parts), len(wanted), len(failures)))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
