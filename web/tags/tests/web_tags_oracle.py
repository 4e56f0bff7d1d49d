#!/usr/bin/env python3
"""Checks the tag templates through web_tags_probe against Python: cookie
expiry dates for random clocks and minute counts (held at 1601 and 9999)
equal email.utils.format_datetime of datetime arithmetic; Set-Cookie lines
whose name and value come from hostile variables (CR, LF, ';', ',', '=',
quotes) are one header line that http.cookies parses into one cookie, whose
name and value urllib.parse.unquote gives back, with the expiry, and whose
attributes (split at ';' as RFC 6265 does) are the expiry and a path that
only lost CR, LF and ';'; the date tags of random local times equal
datetime's strftime in the forms of an English (United States) locale;
the paging, record and image links of a found set of 60 at skips 0, 25 and
35 are read back by html.parser and urllib.parse (hostile request values
come back exact), and following each moves qvp-rangestart; a layout field
listing in edit, new and find modes, read by html.parser and by html5lib
(when installed, the tree a browser's parser builds), holds the
controls, names, sizes, values and selections the form's objects and its
record call for, and none for a field the client may not view or edit."""
import datetime
import html.parser
import email.utils
import http.cookies
import random
import subprocess
import sys
import urllib.parse

failures = []
UTC = datetime.timezone.utc
START = datetime.datetime(1601, 1, 1, tzinfo=UTC)
LAST = datetime.datetime(9999, 12, 31, 23, 59, 59, tzinfo=UTC)


def check(condition, message):
    if not condition:
        failures.append(message)


def expiry(filetime, minutes):
    """The expected expiry: the clock plus the minutes, held within the range, whole seconds."""
    seconds = max(filetime, 0) // 10**7 + minutes * 60
    if seconds < 0:
        return START
    if seconds > (LAST - START).total_seconds():
        return LAST
    return START + datetime.timedelta(seconds=seconds)


class Elements(html.parser.HTMLParser):
    """Every start tag with its attributes and the text up to the next tag."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.elements = []

    def handle_starttag(self, tag, attrs):
        self.elements.append([tag, dict(attrs), ''])

    def handle_endtag(self, tag):
        self.elements.append(['/' + tag, {}, ''])

    def handle_data(self, data):
        if self.elements:
            self.elements[-1][2] += data


def parse(body):
    parser = Elements()
    parser.feed(body)
    parser.close()
    return parser.elements


BASE = [('-db', 'people.tq5'), ('-lay', 'form'), ('-format', 'list.htm'), ('-token.1', 'a<b&c "x" \'y\' >'),
        ('Name', 'P&r=1'), ('-op', 'eq'), ('Note', 'x y+%41'), ('-sortfield', 'Name'), ('-sortorder', 'descend')]
LINKS = ('[qvp-linkfirst]F[/qvp-linkfirst][qvp-linkprevious]P[/qvp-linkprevious][qvp-linknext]N[/qvp-linknext]'
         '[qvp-linklast]L[/qvp-linklast]<p>[qvp-rangestart]</p>[qvp-record]<i>[qvp-link]</i><b>[qvp-link: dl]</b>'
         '<u>[qvp-link: nolayout]</u><img src="[qvp-image: Picture]" alt="[qvp-field: Picture]" '
         'title="[qvp-currentrecid]">[/qvp-record]')


def check_links(ask):
    def page(query):
        return bytes.fromhex(ask('page 60 %s %s' % (query.encode().hex(), LINKS.encode().hex()))).decode('latin-1')

    def range_start(query):
        return [text for tag, _, text in parse(page(query)) if tag == 'p'][0]

    def params(href, label):
        check(href.startswith('QVPro?'), '%s: %r' % (label, href))
        return urllib.parse.parse_qsl(href[len('QVPro?'):], keep_blank_values=True)

    def want(skip, leave=()):
        pairs = [p for p in BASE + [('-skip', str(skip)), ('-find', '')] if p[0] not in leave]
        return sorted(p for p in pairs if p != ('-skip', '0'))

    for skip in (0, 25, 35):
        query = urllib.parse.urlencode(BASE + [('-skip', skip), ('-find', '')])
        elements = parse(page(query))
        anchors = {text: attrs['href'] for tag, attrs, text in elements if tag == 'a'}
        targets = {'F': 0, 'P': max(skip - 25, 0), 'N': skip + 25, 'L': 60 - 25}
        shown = {'F': skip > 0, 'P': skip > 0, 'N': skip + 25 < 60, 'L': skip + 25 < 60}
        for text, target in targets.items():
            label = 'skip %d link %s' % (skip, text)
            check((text in anchors) == shown[text], '%s: shown %r' % (label, text in anchors))
            if text not in anchors:
                continue
            got = params(anchors[text], label)
            check(sorted(got) == want(target), '%s: %r' % (label, got))
            check(got.index(('-op', 'eq')) + 1 == got.index(('Note', 'x y+%41')), '%s: operator order %r' % (label, got))
            moved = range_start(anchors[text][len('QVPro?'):])
            check(moved == str(target + 1), '%s: followed, range start %r' % (label, moved))
        records = [e for e in elements if e[0] in ('i', 'b', 'u', 'img')]
        check(len(records) == 4 * min(25, 60 - skip), 'skip %d: %d record items' % (skip, len(records)))
        for n in range(0, len(records) - 3, 4):
            rec = skip + n // 4
            label = 'skip %d record %d' % (skip, rec)
            link = params(records[n][2], label)
            check(sorted(link) == want(rec), '%s: link %r' % (label, link))
            if n // 4 in (0, 7, 24):
                moved = range_start(records[n][2][len('QVPro?'):])
                check(moved == str(rec + 1), '%s: followed, range start %r' % (label, moved))
            check(sorted(params(records[n + 1][2], label)) == want(rec, ('-db', '-lay')), '%s: dl' % label)
            check(sorted(params(records[n + 2][2], label)) == want(rec, ('-lay', '-token.1', '-find')),
                  '%s: nolayout' % label)
            image = params(records[n + 3][1]['src'], label)
            # The picture by the record's own ID and its field's first value.
            check(image == [('-db', 'people.tq5'), ('-recid', records[n + 3][1]['title']), ('picture.1', ''),
                            ('-img', '')], '%s: image %r' % (label, image))
            check(records[n + 3][1]['title'].isdigit(), '%s: record ID %r' % (label, records[n + 3][1]['title']))
            check(records[n + 3][1]['alt'].isdigit(), '%s: key %r' % (label, records[n + 3][1]['alt']))


# The probe's form: name, bounds (left, top, right, bottom), rotation, style, values, value list, calculation.
FORM = [
    ('Name', (10, 10, 150, 30), 0, 0, ['Ann <b>&amp; "Co"</b>'], [], False),
    ('Note', (10, 40, 170, 84), 0, 5, ['two\rlines </textarea><script>'], [], False),
    ('Colour', (10, 90, 110, 110), 0, 2, ['Green'], ['Red', 'Green', '-', 'Blue <i>'], False),
    ('Sizes', (10, 120, 110, 140), 0, 1, ['M'], ['S', 'M', 'L'], False),
    ('Tags', (10, 150, 110, 170), 0, 3, ['b\rd'], ['a', 'b', '', 'c<', 'd'], False),
    ('Grade', (10, 180, 110, 200), 0, 4, ['2'], ['1', '2', '3'], False),
    ('Turned', (10, 210, 54, 350), 900, 0, ['sideways'], [], False),
    ('Remark', (10, 360, 220, 380), 0, 0, ['fixed'], [], False),
    ('Total', (10, 390, 80, 410), 0, 0, ['42'], [], True),
    ('Secret', (10, 420, 80, 440), 0, 0, ['s3cret'], [], False),
    ('Phone', (10, 450, 150, 470), 0, 0, ['555-1', '', '555-3'], [], False),
]
READ_ONLY, HIDDEN = {'Remark'}, {'Secret'}


def expected_controls(mode):
    """The controls (kind, name, attributes) the form's fields call for in a mode."""
    controls = []
    for name, (left, top, right, bottom), rotation, style, values, items, calculation in FORM:
        width, height = right - left, bottom - top
        if rotation not in (0, 1800):
            width, height = height, width
        if name in HIDDEN or (name in READ_ONLY and mode != 'find'):
            continue
        if calculation and mode != 'find':
            continue
        rows = values if name == 'Phone' and mode == 'edit' else [''] * 3 if name == 'Phone' and mode == 'new' else values[:1]
        for value in rows:
            value = value if mode == 'edit' else ''
            chosen = set(value.split('\r')) if value else set()
            if style == 0:
                controls.append(('input', name, ('text', value, str(width // 7))))
            elif style == 5:
                controls.append(('textarea', name, (str(height // 11), str(width // 8), value)))
            elif style in (1, 2):
                options = [(i, i in chosen) for i in items if i != '-'] + [('', not chosen)]
                controls.append(('select', name, ('5' if style == 1 else '1', options)))
            else:
                for item in items:
                    if item not in ('', '-'):
                        controls.append(('input', name, ('checkbox' if style == 3 else 'radio', item, item in chosen)))
    return controls


def found_controls(body):
    controls = []
    for tag, attrs, text in parse(body):
        if tag == 'input' and attrs.get('type') == 'text':
            controls.append(('input', attrs['name'], ('text', attrs['value'], attrs.get('size'))))
        elif tag == 'input':
            controls.append(('input', attrs['name'], (attrs['type'], attrs['value'], 'checked' in attrs)))
        elif tag == 'textarea':
            controls.append(('textarea', attrs['name'], (attrs['rows'], attrs['cols'], text.lstrip('\n'))))
        elif tag == 'select':
            controls.append(('select', attrs['name'], (attrs['size'], [])))
        elif tag == 'option':
            controls[-1][2][1].append((text.rstrip('\n'), 'selected' in attrs))
    return controls


def html5lib_controls(body):
    """The same controls as a browser's parser builds them (html5lib's tree), or None without html5lib."""
    try:
        import html5lib
    except ImportError:
        return None
    controls = []
    for element in html5lib.parse(body, namespaceHTMLElements=False).iter():
        a = element.attrib
        if element.tag == 'input' and a.get('type') == 'text':
            controls.append(('input', a['name'], ('text', a.get('value', ''), a.get('size'))))
        elif element.tag == 'input':
            controls.append(('input', a['name'], (a['type'], a.get('value', ''), 'checked' in a)))
        elif element.tag == 'textarea':
            controls.append(('textarea', a['name'], (a['rows'], a['cols'], element.text or '')))
        elif element.tag == 'select':
            options = [((o.text or '').rstrip('\n'), 'selected' in o.attrib) for o in element.iter('option')]
            controls.append(('select', a['name'], (a['size'], options)))
    return controls


def check_form(ask):
    for mode in ('edit', 'new', 'find'):
        body = bytes.fromhex(ask('layout ' + mode)).decode('latin-1')
        got, wanted = found_controls(body), expected_controls(mode)
        check(got == wanted, 'form %s:\n got  %r\n want %r' % (mode, got, wanted))
        # An HTML parser reads a CR in the text as a line end (LF), as a browser shows it.
        as_parsed = [(k, n, (a[0], a[1], a[2].replace('\r\n', '\n').replace('\r', '\n')) if k == 'textarea' else a)
                     for k, n, a in wanted]
        built = html5lib_controls(body)
        check(built is None or built == as_parsed, 'form %s by html5lib:\n got  %r\n want %r' % (mode, built, as_parsed))
        check('s3cret' not in body and body.count('<UL><LI></LI></UL>') == 1, 'form %s: hidden field shown' % mode)
        check('<script>' not in body and '<b>' not in body and '<i>' not in body, 'form %s: markup of values' % mode)


def main():
    probe = subprocess.Popen([sys.argv[1]], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def ask(line):
        probe.stdin.write(line + '\n')
        probe.stdin.flush()
        return probe.stdout.readline().rstrip('\n')

    rng = random.Random(109)
    now = int((datetime.datetime(2026, 12, 18, 8, 5, 30, tzinfo=UTC) - START).total_seconds()) * 10**7
    cases = [(now, 60), (now, -5), (now, 44640), (now, -44640), (now, 10**12), (now, -10**12), (0, -1), (0, 0)]
    for _ in range(300):
        cases.append((rng.randrange(0, 2650467744000000000), rng.randrange(-10**9, 10**9)))
    for filetime, minutes in cases:
        got = ask('expiry %d %d' % (filetime, minutes))
        want = email.utils.format_datetime(expiry(filetime, minutes), usegmt=True)
        check(got == want, 'expiry %d %d: %r, want %r' % (filetime, minutes, got, want))

    hostile = ['a;b', 'x\r\nSet-Cookie: evil=1', 'q"u,o=te', 'sp ace', 'semi;colon; secure', '(paren)', 'plain', '\t%41']
    for name in hostile:
        for value in hostile:
            for minutes in (60, -5):
                header = bytes.fromhex(ask('setcookie %s %s %d' % (name.encode().hex(), value.encode().hex(),
                                                                     minutes))).decode('latin-1')
                lines = [l for l in header.split('\r\n') if l.startswith('Set-Cookie')]
                label = '%r=%r' % (name, value)
                check(len(lines) == 1, '%s: %d Set-Cookie lines in %r' % (label, len(lines), header))
                if len(lines) != 1:
                    continue
                # RFC 6265 attributes run to the next ';': the path gained no attribute, only lost CR, LF and ';'.
                parts = [p.strip() for p in lines[0][len('Set-Cookie: '):].split(';')]
                names = [p.split('=', 1)[0].lower() for p in parts[1:]]
                check(names == ['expires', 'path'], '%s: attributes %r' % (label, names))
                want_path = '/x' + ''.join(c for c in value if c not in '\r\n;' and ord(c) >= 32).strip()
                check(parts[-1] == 'path=' + want_path, '%s: %r, want path=%r' % (label, parts[-1], want_path))
                cookie = http.cookies.SimpleCookie()
                cookie.load('; '.join(parts[:-1]))
                check(len(cookie) == 1, '%s: %d cookies in %r' % (label, len(cookie), lines[0]))
                for key, morsel in cookie.items():
                    check(urllib.parse.unquote(key) == name, '%s: name %r' % (label, key))
                    check(urllib.parse.unquote(morsel.value) == value, '%s: value %r' % (label, morsel.value))
                    want = email.utils.format_datetime(expiry(now, minutes), usegmt=True)
                    check(morsel['expires'] == want, '%s: expires %r, want %r' % (label, morsel['expires'], want))

    for _ in range(200):
        moment = datetime.datetime(2000, 1, 1) + datetime.timedelta(seconds=rng.randrange(0, 40 * 365 * 86400))
        weekday = (moment.weekday() + 1) % 7  # Sunday 0
        got = ask('date %d %d %d %d %d %d %d' % (moment.year, moment.month, moment.day, weekday, moment.hour,
                                                 moment.minute, moment.second))
        hour = moment.strftime('%I').lstrip('0')
        want = '|'.join([
            '%d/%d/%d' % (moment.month, moment.day, moment.year),
            moment.strftime('%A, %B ') + str(moment.day) + moment.strftime(', %Y'),
            moment.strftime('%a'),
            moment.strftime('%A'),
            hour + moment.strftime(':%M %p'),
            hour + moment.strftime(':%M:%S %p'),
        ])
        check(got == want, 'date %s: %r, want %r' % (moment, got, want))

    check_links(ask)
    check_form(ask)

    probe.stdin.close()
    probe.wait()
    for failure in failures[:20]:
        print(failure)
    print('%d failures' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
