#!/usr/bin/env python3
"""Checks the tag templates through web_tags_probe against Python: cookie
expiry dates for random clocks and minute counts (held at 1601 and 9999)
equal email.utils.format_datetime of datetime arithmetic; Set-Cookie lines
whose name and value come from hostile variables (CR, LF, ';', ',', '=',
quotes) are one header line that http.cookies parses into one cookie, whose
name and value urllib.parse.unquote gives back, with the expiry, and whose
attributes (split at ';' as RFC 6265 does) are the expiry and a path that
only lost CR, LF and ';'; the date tags of random local times equal
datetime's strftime in the forms of an English (United States) locale."""
import datetime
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

    probe.stdin.close()
    probe.wait()
    for failure in failures[:20]:
        print(failure)
    print('%d failures' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
