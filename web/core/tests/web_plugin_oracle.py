#!/usr/bin/env python3
"""Checks Web folder paths and HTTP dates through web_paths_probe against
Python: every path built from random and hostile names and request folders
(also names decoded by urllib.parse.unquote) must stay inside the Web folder
after ntpath.normpath, and a name that passes the servable check must keep
its last component through ntpath; FormatHTTPDate must equal
email.utils.formatdate(usegmt=True) for a table of dates."""
import calendar
import email.utils
import ntpath
import random
import subprocess
import sys
import time
import urllib.parse

WEB = ntpath.normpath('C:\\Prog\\Web')
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


class Probe:
    def __init__(self, path):
        self.process = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE)

    def ask(self, line):
        self.process.stdin.write(line.encode('latin-1') + b'\n')
        self.process.stdin.flush()
        return self.process.stdout.readline().decode('latin-1').rstrip('\n')

    def close(self):
        self.process.stdin.close()
        check(self.process.wait() == 0, 'probe exit code')


def hex_or_dash(text):
    return text.encode('latin-1').hex() or '-'


def web_path(probe, name, base):
    answer = probe.ask(f'path {hex_or_dash(name)} {hex_or_dash(base)}')
    return '' if answer == '-' else bytes.fromhex(answer).decode('latin-1')


def inside_web_folder(path):
    normal = ntpath.normpath(path)
    return normal == WEB or normal.lower().startswith(WEB.lower() + '\\')


def check_paths(probe):
    hostile = ['..', '../', '..\\', '....//', '...\\\\', '../../../Windows/win.ini', '..\\..\\x.tq5',
               urllib.parse.unquote('%2e%2e%2f%2e%2e%2fx'), urllib.parse.unquote('%2E%2E%5Cx'),
               urllib.parse.unquote('..%252f'), '\\\\server\\share\\x', '//server/share/x', 'a/../../..',
               '.../...//..', '. ./..']
    bases = ['', '/', '/a', '/a/b', '/a/../../x', '/..', '/../..', '/....//', '\\..\\..']
    cases = [(name, base) for name in hostile for base in bases]
    generator = random.Random(59)
    alphabet = ['.', '.', '..', '/', '\\', 'a', ' ']
    for _ in range(3000):
        name = ''.join(generator.choice(alphabet) for _ in range(generator.randint(1, 14)))
        base = '/' + ''.join(generator.choice(alphabet) for _ in range(generator.randint(0, 10)))
        cases.append((name, base))
    for name, base in cases:
        path = web_path(probe, name, base)
        check(inside_web_folder(path), f'{name!r} under {base!r} gives {path!r}')
        servable = probe.ask(f'servable {hex_or_dash(name)}') == '1'
        if servable:
            # Windows strips trailing dots and blanks; a servable name must have none to lose.
            last = ntpath.basename(path)
            check(last == last.rstrip('. '), f'servable {name!r} ends in {last!r}')
    # Plain names land where ntpath.join puts them.
    for name in ['x.htm', 'a\\b\\c.htm', 'sub dir\\page 1.htm']:
        for base in ['', '/a', '/a/b']:
            expected = ntpath.join(WEB, *[part for part in base.split('/') if part], name)
            check(ntpath.normpath(web_path(probe, name, base)) == expected, f'{name!r} under {base!r}')


def check_dates(probe):
    stamps = [0, 946684800, 946684799, 951782400, 1709164800, 2147483647, 4102444799, 253402300799]
    generator = random.Random(1959)
    stamps += [generator.randint(0, 253402300799) for _ in range(200)]
    for stamp in stamps:
        parts = time.gmtime(stamp)
        day_of_week = (parts.tm_wday + 1) % 7  # Python counts from Monday, Windows from Sunday
        answer = probe.ask(f'date {parts.tm_year} {parts.tm_mon} {day_of_week} {parts.tm_mday} '
                           f'{parts.tm_hour} {parts.tm_min} {parts.tm_sec}')
        expected = email.utils.formatdate(stamp, usegmt=True)
        check(answer == expected, f'{stamp}: {answer!r} is not {expected!r}')
    now = probe.ask('now')
    parsed = email.utils.parsedate_to_datetime(now)
    check(parsed.utcoffset().total_seconds() == 0, f'{now!r} is not in GMT')
    check(email.utils.formatdate(calendar.timegm(parsed.utctimetuple()), usegmt=True) == now, f'{now!r} round trip')


def main():
    probe = Probe(sys.argv[1])
    check_paths(probe)
    check_dates(probe)
    probe.close()
    for failure in failures[:40]:
        print(failure)
    print(f'{len(failures)} failures')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
