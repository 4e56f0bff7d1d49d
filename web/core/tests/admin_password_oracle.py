#!/usr/bin/env python3
"""Checks the stored remote administration password through
admin_password_probe against Python's hashlib.pbkdf2_hmac: the text holds
the iterations, the salt and the PBKDF2-HMAC-SHA256 hash of the lower-cased
password and nothing of the password itself; the password verifies in any
case of its letters, other passwords and damaged texts do not."""
import hashlib
import os
import random
import subprocess
import sys

probe = subprocess.Popen([sys.argv[1]], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
failures = []


def ask(line):
    probe.stdin.write(line + '\n')
    probe.stdin.flush()
    return probe.stdout.readline().strip()


def hex_or_dash(data):
    return data.hex() or '-'


rng = random.Random(5)
letters = 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 !#%&*+-./'
for n in range(12):
    password = ''.join(rng.choice(letters) for _ in range(rng.randint(1, 31))).encode('ascii')
    salt = os.urandom(16)
    iterations = rng.choice([1, 2, 1000, 20000])
    stored = ask('make %s %s %d' % (password.hex(), salt.hex(), iterations))
    expected = '%d$%s$%s' % (iterations, salt.hex(), hashlib.pbkdf2_hmac('sha256', password.lower(), salt,
                                                                          iterations).hex())
    if stored != expected:
        failures.append('make %r: %s != %s' % (password, stored, expected))
    if password.hex() in stored or (len(password) > 3 and password.lower().hex() in stored):
        failures.append('the password shows in %s' % stored)
    for presented, answer in ((password, '1'), (password.upper(), '1'), (password.lower(), '1'),
                              (password + b'x', '0'), (password[:-1], '0'), (b'', '0')):
        if ask('verify %s %s' % (stored, hex_or_dash(presented))) != answer:
            failures.append('verify %r against %s' % (presented, stored))
    damaged = [stored[:-1], stored.replace('$', '', 1), '0' + stored[stored.index('$'):],
               stored[:stored.rindex('$') + 1] + 'g' * 64, '-', 'x$00$' + '0' * 64]
    for text in damaged:
        if ask('verify %s %s' % (text, password.hex())) != '0':
            failures.append('damaged text %s verified' % text)
probe.stdin.close()
if probe.wait() != 0:
    failures.append('probe exit code')
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
