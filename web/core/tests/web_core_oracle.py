#!/usr/bin/env python3
"""Checks the web core against Python's own codecs, urllib.parse and html
modules through web_core_probe: the character tables against mac_roman and
cp1252, the UTF-8 decoder against Python's UTF-8 of every Windows-1252
character, request decoding and pair splitting against urllib.parse,
HTML and URL encoding against html.unescape and urllib.parse.unquote_to_bytes,
and record IDs against int.from_bytes."""
import html
import random
import subprocess
import sys
import urllib.parse

# The Macintosh characters Windows-1252 lacks, paired with the Windows codes left over.
OTHER_PAIRS = {173: 164, 176: 129, 178: 138, 179: 141, 182: 240, 183: 142, 184: 143, 185: 144, 186: 154,
               189: 157, 195: 158, 197: 166, 198: 173, 215: 178, 218: 179, 222: 185, 223: 188, 240: 189,
               245: 190, 249: 208, 250: 215, 251: 221, 253: 222, 254: 253, 255: 254}
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def mac_char(code):
    """The Unicode character of a Macintosh code, with the euro sign at 219."""
    return '\u20ac' if code == 219 else bytes([code]).decode('mac_roman')


class Probe:
    def __init__(self, path):
        self.process = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def ask(self, command, data=b''):
        argument = data.hex() if isinstance(data, bytes) else data
        self.process.stdin.write(f'{command} {argument}\n')
        self.process.stdin.flush()
        return self.process.stdout.readline().rstrip('\n')

    def close(self):
        self.process.stdin.close()
        check(self.process.wait() == 0, 'probe exit code')


def check_tables(probe):
    numbers = [int(n) for n in probe.ask('tables').split()]
    mac_to_ansi, ansi_to_mac = numbers[:256], numbers[256:]
    check(mac_to_ansi[:128] == list(range(128)) and ansi_to_mac[:128] == list(range(128)), 'ASCII halves')
    shared = 0
    for mac in range(128, 256):
        try:
            windows = mac_char(mac).encode('cp1252')[0]
            shared += 1
        except UnicodeEncodeError:
            windows = OTHER_PAIRS[mac]
        check(mac_to_ansi[mac] == windows, f'MacToAnsi[{mac}] is {mac_to_ansi[mac]}, not {windows}')
    check(shared == 103, f'{shared} shared characters')
    for code in range(256):
        check(ansi_to_mac[mac_to_ansi[code]] == code, f'round trip of Macintosh {code}')
        check(mac_to_ansi[ansi_to_mac[code]] == code, f'round trip of Windows {code}')
    return mac_to_ansi, ansi_to_mac


def check_utf8(probe, ansi_to_mac):
    for windows in range(128, 256):
        try:
            character = bytes([windows]).decode('cp1252')
        except UnicodeDecodeError:
            continue  # undefined in Windows-1252
        expected = b'?' if windows in (142, 158) else bytes([ansi_to_mac[windows]])
        got = bytes.fromhex(probe.ask('utf8', character.encode('utf-8')))
        check(got == expected, f'UTF-8 of Windows {windows} gave {got!r}, not {expected!r}')
    for mac in range(128, 256):  # every Macintosh character Python knows, the ones Windows lacks included
        character = mac_char(mac)
        got = bytes.fromhex(probe.ask('utf8', character.encode('utf-8')))
        if got != b'?':
            check(got == bytes([mac]), f'UTF-8 of {character!r} gave {got!r}, not Macintosh {mac}')
    text = 'Caf\u00e9 \u20ac5 \u2122 \u03a9 \u2126'
    check(bytes.fromhex(probe.ask('utf8', text.encode('utf-8'))) == b'Caf\x8e \xdb5 \xaa \xbd \xbd', 'mixed text')


def one_cr_per_line_end(text):
    """A line feed becomes a CR unless a CR was written just before it, so
    CR LF and LF each end up as one CR."""
    out = ''
    for c in text:
        if c == '\n':
            if out.endswith('\r'):
                continue
            c = '\r'
        out += c
    return out


def random_text(rng, alphabet, low, high):
    return ''.join(rng.choice(alphabet) for _ in range(rng.randint(low, high)))


def check_pairs(probe):
    rng = random.Random(58)
    name_letters = 'abcXYZ09-_.~ +&%/\u00e9\u00fc'
    value_letters = name_letters + '=\r\n;:"<>\'\u00a0\u00ff'
    for case in range(300):
        pairs = [(random_text(rng, name_letters, 1, 12), random_text(rng, value_letters, 0, 20))
                 for _ in range(rng.randint(1, 5))]
        query = urllib.parse.urlencode(pairs, encoding='latin-1')
        expected = urllib.parse.parse_qsl(query, keep_blank_values=True, encoding='latin-1')
        expected = [(n, one_cr_per_line_end(v)) for n, v in expected]
        answer = probe.ask('pairs', query.encode('ascii')).split(' ')
        got = [tuple(bytes.fromhex(h).decode('latin-1') for h in pair.split('=')) for pair in answer[:-1]]
        check(answer[-1] == '-1', f'{query}: ended with {answer[-1]}')
        check(got == expected, f'{query}: {got} != {expected}')
    # Values quoted with quote_plus decode back equal.
    for case in range(200):
        value = random_text(rng, value_letters.replace('\r', '').replace('\n', ''), 0, 30)
        answer = probe.ask('pairs', ('v=' + urllib.parse.quote_plus(value, encoding='latin-1')).encode('ascii'))
        got = bytes.fromhex(answer.split(' ')[0].split('=')[1]).decode('latin-1')
        check(got == value, f'quote_plus({value!r}) decoded as {got!r}')


def windows_text(data):
    return ''.join(bytes([b]).decode('cp1252', errors='replace') if b not in (129, 141, 143, 144, 157)
                   else chr(b) for b in data)


def check_encoders(probe, mac_to_ansi):
    rng = random.Random(152)
    for case in range(200):
        mac = bytes(rng.randint(1, 255) for _ in range(rng.randint(1, 40)))
        windows = bytes(mac_to_ansi[b] for b in mac)
        encoded = bytes.fromhex(probe.ask('html', mac)).decode('ascii')
        check(not any(c in encoded.replace('&#', '') for c in '"<>'), f'HTML of {mac!r} keeps markup')
        # html.unescape drops the reference to DEL (127), an invalid character in HTML.
        check(html.unescape(encoded) == windows_text(windows).replace('\x7f', ''), f'HTML of {mac!r}: {encoded}')
        encoded = bytes.fromhex(probe.ask('url', mac)).decode('ascii')
        check(all(c.isalnum() or c in "%!'()*,-." for c in encoded), f'URL of {mac!r} keeps {encoded}')
        check(urllib.parse.unquote_to_bytes(encoded) == windows, f'URL of {mac!r}: {encoded}')


def check_record_ids(probe):
    rng = random.Random(120)
    lead_ranges = {1: (0x00, 0x7F), 2: (0x80, 0xBF), 3: (0xC0, 0xDF), 4: (0xE0, 0xEF), 5: (0xF0, 0xF7),
                   6: (0xF8, 0xFB)}
    for size, (low, high) in lead_ranges.items():
        for lead in sorted({low, high, rng.randint(low, high)}):
            for case in range(8):
                segment = bytes([lead]) + bytes(rng.randint(0, 255) for _ in range(size - 1))
                if int.from_bytes(segment, 'big') == 0:
                    continue  # serial numbers start at 1; 0 is no record
                key = bytes([size + 1, size]) + segment
                id_text, made = probe.ask('recid', key).split(' ')
                check(id_text == str(int.from_bytes(segment, 'big')), f'ID of {key.hex()}: {id_text}')
                check(made == key.hex(), f'key of {id_text}: {made}')
    for refused in ['300', '0', '-1', '1' * 16, '', '12a', '0005', '281474976710656']:
        check(probe.ask('key', refused) == '-', f'ID {refused!r} was accepted')


def main():
    probe = Probe(sys.argv[1])
    mac_to_ansi, ansi_to_mac = check_tables(probe)
    check_utf8(probe, ansi_to_mac)
    check_pairs(probe)
    check_encoders(probe, mac_to_ansi)
    check_record_ids(probe)
    probe.close()
    for failure in failures[:40]:
        print('FAIL:', failure)
    print(f'{len(failures)} failures')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
