#!/usr/bin/env python3
"""Checks the page web_layout_page_test wrote of layout "Page" against the
database as "tqdb layouts" reads it back: html.parser finds the part bands
(2000 pixels wide at each part's top, of its height) and then, in stored
order, one absolutely positioned DIV per object the page can show (the
diagonal line left out), each at the object's layout coordinates less the
insets of its line: a framed rectangle 2 pixels of pen narrower on each
side, a field framed on its top and left sides that many pixels narrower
and lower, lines and unframed objects exactly at their bounds; the portal
(framed by its pen) holds one row per record of the first record's team
(as "tqdb records" lists the teams), each member a row height (the
portal's height over its rows) lower than the one before, placed relative
to the portal's inner corner."""
import html.parser
import re
import subprocess
import sys

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


class TopLevel(html.parser.HTMLParser):
    """The DIVs that stand directly in the page, with their style, and the
    DIVs inside each of them with their style and text."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.depth = 0
        self.divs = []
        self.inner = []
        self.open = []

    def handle_starttag(self, tag, attrs):
        if tag == 'div':
            style = dict(attrs).get('style', '')
            if self.depth == 0:
                self.divs.append(style)
                self.inner.append([])
            else:
                self.inner[-1].append([style, ''])
                self.open.append(self.inner[-1][-1])
            self.depth += 1

    def handle_endtag(self, tag):
        if tag == 'div':
            self.depth -= 1
            if self.depth > 0 and self.open:
                self.open.pop()

    def handle_data(self, data):
        for element in self.open:
            element[1] += data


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
            objects.append({'type': int(words[3]), 'bounds': (left, top, right, bottom), 'pen': 0,
                            'member': False})
        elif words[:1] == ['pen'] and objects:
            objects[-1]['pen'] = int(words[2]) if int(words[1]) != 1 else 0
    check(len(objects) == 9, 'objects listed: %d' % len(objects))
    parser = TopLevel()
    parser.feed(open(page).read())
    divs = [style_of(s) for s in parser.divs]
    for (top, height), div in zip(parts, divs):
        check((px(div['top']), px(div['height']), px(div['width']), px(div['left'])) == (top, height, 2000, 0),
              'part at %d: %r' % (top, div))
    shown = divs[len(parts):]
    portals = [o for o in objects if o['type'] == 11]
    for o in objects[objects.index(portals[0]) + 1:] if portals else []:
        o['member'] = True  # the portal's fields follow it
    wanted = []
    for o in objects:
        if o['member']:
            continue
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
            if o['type'] == 11:
                portal_at = len(wanted) - 1
    check(len(shown) == len(wanted), '%d objects shown, %d drawable' % (len(shown), len(wanted)))
    for want, div in zip(wanted, shown):
        got = (px(div['left']), px(div['top']), px(div['width']), px(div['height']))
        check(got == want, 'object at %r, not %r' % (got, want))
        check(div.get('position') == 'absolute', 'not absolutely positioned: %r' % div)
    # The portal's rows: one per record of the first record's team.
    records = subprocess.run([tqdb, 'records', database], stdout=subprocess.PIPE, text=True, check=True).stdout
    people = re.findall(r'Name = (\S+)\n  Amount = \S+\n  Team = (\S+)', records)
    team = [name for name, t in people if t == people[0][1]]
    portal, member = portals[0], [o for o in objects if o['member']][0]
    rows_shown = 3
    row_height = (portal['bounds'][3] - portal['bounds'][1]) // rows_shown
    inset = portal['pen']
    members = [(style_of(s), text) for s, text in parser.inner[len(parts) + portal_at] if 'text-align' in style_of(s)]
    check(len(members) == len(team) == 5, '%d rows, %d in the team' % (len(members), len(team)))
    for i, (style, _) in enumerate(members):
        left, top = member['bounds'][0], member['bounds'][1]
        want = (left - portal['bounds'][0] - inset, top + i * row_height - portal['bounds'][1] - inset)
        check((px(style['left']), px(style['top'])) == want, 'row %d at %r, not %r' %
              (i, (px(style['left']), px(style['top'])), want))
    for failure in failures:
        print('FAIL', failure)
    print('%d parts, %d objects, %d portal rows; %d failures' % (len(parts), len(wanted), len(members),
                                                                 len(failures)))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
