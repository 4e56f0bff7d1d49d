#!/usr/bin/env python3
"""Checks Web folder paths and HTTP dates through web_paths_probe against
Python: every path built from random and hostile names and request folders
(also names decoded by urllib.parse.unquote) must stay inside the Web folder
after ntpath.normpath, and a name that passes the servable check must keep
its last component through ntpath; FormatHTTPDate must equal
email.utils.formatdate(usegmt=True) for a table of dates; log time stamps
must equal datetime's strftime with the zone, and access log lines must
parse as single common log format lines whatever their fields hold; string
list resources made and read here must match the layout packed and
unpacked with struct."""
import calendar
import datetime
import email.utils
import ntpath
import random
import re
import struct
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


COMMON_LOG_LINE = re.compile(rb'^(\S+) - (\S+) (\[[^]]+\]) "([^\r\n]*)" (\d{3}) (\d+)\r\n$')


def check_logs(probe):
    generator = random.Random(159)
    for _ in range(200):
        moment = datetime.datetime(generator.randint(1, 9999), generator.randint(1, 12), generator.randint(1, 28),
                                   generator.randint(0, 23), generator.randint(0, 59), generator.randint(0, 59))
        bias = generator.choice([0, 60, -60, 300, 480, -330, -345, -720, -840, 210])
        zone = datetime.timezone(datetime.timedelta(minutes=-bias))
        answer = probe.ask(f'stamp {moment.year} {moment.month} {moment.day} {moment.hour} {moment.minute} '
                           f'{moment.second} {bias}')
        expected = moment.replace(tzinfo=zone).strftime('[%d/%b/%Y:%H:%M:%S %z]')
        if moment.year < 1000:  # strftime does not pad the year everywhere
            expected = expected.replace(f'/{moment.year}:', f'/{moment.year:04d}:')
        check(answer == expected, f'{moment} bias {bias}: {answer!r} is not {expected!r}')
        parsed = datetime.datetime.strptime(answer, '[%d/%b/%Y:%H:%M:%S %z]')
        check(parsed == moment.replace(tzinfo=zone), f'{answer!r} parses back to {parsed}')
    requests = ['GET / HTTP/1.0', 'GET /a%20b.htm?x=1 HTTP/1.1', 'NO URL', 'GET /x HTTP/1.0\r\n1.1.1.1 - - [x] "GET',
                'POST /QVPro\x00 HTTP/1.0']
    users = ['', 'chief', 'eve\r\n9.9.9.9', 'tab\tuser']
    for request in requests:
        for user in users:
            answer = probe.ask(f'access {hex_or_dash("10.0.0.7")} {hex_or_dash(user)} {hex_or_dash(request)} 200 1234')
            line = bytes.fromhex(answer)
            match = COMMON_LOG_LINE.match(line)
            check(match is not None and line.count(b'\r\n') == 1, f'{user!r} {request!r}: {line!r}')
            if match:
                check(match.group(1) == b'10.0.0.7' and match.group(5) == b'200' and match.group(6) == b'1234',
                      f'fields of {line!r}')
                check(match.group(2) == (user.encode('latin-1') if user else b'-') or '\r' in user or '\t' in user,
                      f'user of {line!r}')
                stamp = datetime.datetime.strptime(match.group(3).decode(), '[%d/%b/%Y:%H:%M:%S %z]')
                check(stamp.utcoffset() == datetime.timedelta(hours=1), f'zone of {line!r}')


def pack_list(entries):
    body = struct.pack('>H', len(entries)) + b''.join(struct.pack('B', len(e)) + e for e in entries)
    return struct.pack('<I', len(body)) + body


def unpack_list(resource):
    (length,) = struct.unpack_from('<I', resource)
    body = resource[4:]
    check(length == len(body), f'length field {length} of {len(body)} bytes')
    (count,) = struct.unpack_from('>H', body)
    entries, at = [], 2
    for _ in range(count):
        size = body[at]
        entries.append(body[at + 1:at + 1 + size])
        at += 1 + size
    check(at == len(body), 'list bytes after the last entry')
    return entries


def check_string_lists(probe):
    generator = random.Random(23005)
    tables = [[b'Web', b'Access.log', b'Error.log', b'Info.log', b'(Built-in)', b'ZEnglish', b'NO URL'], [], [b''],
              [bytes([255]) * 255, b'\x00\x01', b',']]
    for _ in range(40):
        tables.append([bytes(generator.randrange(256) for _ in range(generator.randint(0, 255)))
                       for _ in range(generator.randint(0, 30))])
    for entries in tables:
        made = bytes.fromhex(probe.ask('makelist ' + ','.join(e.hex() or '-' for e in entries))
                             .replace('-', ''))
        check(made == pack_list(entries) and unpack_list(made) == entries, f'made list of {entries[:3]!r}')
        packed = pack_list(entries)
        for n in range(0, len(entries) + 2):
            answer = probe.ask(f'list {packed.hex()} {n}')
            expected = entries[n - 1].hex() or '-' if 1 <= n <= len(entries) else '!'
            check(answer == expected, f'entry {n} of {entries[:3]!r}: {answer!r}')
        if entries:
            # A list cut short anywhere never gives an entry that is not wholly inside it.
            cut = packed[:generator.randint(4, len(packed) - 1)] if len(packed) > 5 else packed[:4]
            for n in range(1, len(entries) + 1):
                answer = probe.ask(f'list {cut.hex()} {n}')
                check(answer in ('!', entries[n - 1].hex() or '-'), f'entry {n} of a cut list: {answer!r}')


def main():
    probe = Probe(sys.argv[1])
    check_paths(probe)
    check_dates(probe)
    check_logs(probe)
    check_string_lists(probe)
    probe.close()
    for failure in failures[:40]:
        print(failure)
    print(f'{len(failures)} failures')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
