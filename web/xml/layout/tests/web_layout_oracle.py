#!/usr/bin/env python3
"""Checks layout pages of web_layout_probe with Python's html.parser: values
that look like script (a quote that would end a script string, a script
element, a format-file field tag) come out as text, exactly, inside their
DIV; no script element and no event attribute other than the button's
appears; the button's onClick holds one kvr.gotolay call whose single
script string, unescaped as a script engine would, is the hostile layout
name; the font name holding quotes stays inside one CSS string; edit boxes
hold the raw value and check boxes carry the hostile items as their values;
each object's DIV stands at its layout coordinates plus the page offsets
(less the line width of a framed rectangle on each side)."""
import html.parser
import re
import subprocess
import sys

failures = []
TITLE_SCRIPT = "');document.title=1;('"
FIELD_TAG = "[qvp-field: Secret]"
SCRIPT = "<script>document.title=2</script>"


def check(condition, message):
    if not condition:
        failures.append(message)


class Elements(html.parser.HTMLParser):
    """Start tags with their attributes and the text inside each."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.elements = []
        self.open = []

    def handle_starttag(self, tag, attrs):
        element = {'tag': tag, 'attrs': dict(attrs), 'text': ''}
        self.elements.append(element)
        self.open.append(element)

    def handle_endtag(self, tag):
        while self.open:
            if self.open.pop()['tag'] == tag:
                break

    def handle_data(self, data):
        for element in self.open:
            element['text'] += data


def parse(text):
    parser = Elements()
    parser.feed(text)
    parser.close()
    return parser.elements


def style_of(element):
    declarations = {}
    for part in (element['attrs'].get('style') or '').split(';'):
        if ':' in part:
            name, value = part.split(':', 1)
            declarations[name.strip()] = value.strip()
    return declarations


def script_string(literal):
    """A single-quoted script string's value: \\xHH and \\c escapes."""
    return re.sub(r"\\x([0-9A-Fa-f]{2})|\\(.)", lambda m: chr(int(m.group(1), 16)) if m.group(1) else m.group(2),
                  literal)


def main():
    out = subprocess.run([sys.argv[1]], stdout=subprocess.PIPE, text=True, check=True).stdout
    pages = {}
    for block in out.split('=== ')[1:]:
        name, rest = block.split('\n', 1)
        body, expect = rest.split('\n--- expect\n')
        pages[name] = (body, expect)

    body, expect = pages['browse']
    elements = parse(body)
    tags = [e['tag'] for e in elements]
    check('script' not in tags, 'a script element in the browse page')
    divs = [e for e in elements if e['tag'] == 'div' and 'position' in style_of(e)]
    texts = [e['text'] for e in divs]
    for value in (TITLE_SCRIPT, FIELD_TAG, SCRIPT, 'Text ' + SCRIPT):
        check(value in texts, 'value %r not shown as text: %r' % (value, texts))
    check('s3cret' not in body, 'the field tag in a value was rendered')
    events = [(e['tag'], name) for e in elements for name in e['attrs'] if name.startswith('on')]
    check(sorted(n for _, n in events) == ['onclick', 'onmouseout', 'onmouseover'], 'event attributes %r' % events)
    clicks = [e['attrs']['onclick'] for e in elements if 'onclick' in e['attrs']]
    match = re.fullmatch(r"kvr\.gotolay\('((?:[^'\\]|\\.)*)'\)", clicks[0] if clicks else '')
    check(match is not None, 'onClick is not one call with one string: %r' % clicks)
    if match:
        check(script_string(match.group(1)) == TITLE_SCRIPT, 'layout name %r' % script_string(match.group(1)))
    fonts = [style_of(e).get('font-family') for e in elements if e['tag'] == 'span']
    check(fonts[0] == "'O\\27 Hara \\22 Bold\\22 '", 'font family %r' % fonts[0])

    # Positions: layout coordinates plus the page offsets, less a frame's line.
    for line, div in zip(expect.strip().split('\n'), divs):
        kind, left, top, right, bottom, top_offset, left_offset, frame = line.split()
        left, top, right, bottom = int(left), int(top), int(right), int(bottom)
        top_offset, left_offset, frame = int(top_offset), int(left_offset), int(frame)
        style = style_of(div)
        want = {'left': left + left_offset, 'top': top + top_offset,
                'width': right - left - 2 * frame, 'height': bottom - top - 2 * frame}
        got = {name: int(style[name].rstrip('px')) for name in want}
        check(got == want, '%s at %r, not %r' % (kind, got, want))
        check(style['position'] == 'absolute', '%s not absolutely positioned' % kind)

    body, _ = pages['edit']
    elements = parse(body)
    check('script' not in [e['tag'] for e in elements], 'a script element in the edit page')
    areas = [e for e in elements if e['tag'] == 'textarea']
    check([a['text'] for a in areas] == [TITLE_SCRIPT], 'edit boxes %r' % [a['text'] for a in areas])
    boxes = [e['attrs'].get('value') for e in elements if e['tag'] == 'input']
    check(boxes == [TITLE_SCRIPT, '"><script>x</script>', FIELD_TAG], 'check boxes %r' % boxes)
    checked = [e['attrs'].get('value') for e in elements if e['tag'] == 'input' and 'checked' in e['attrs']]
    check(checked == [FIELD_TAG], 'checked %r' % checked)

    for failure in failures:
        print('FAIL', failure)
    print('%d failures' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
