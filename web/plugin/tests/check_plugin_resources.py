#!/usr/bin/env python3
"""Reads WEBADJCT.QVX with pefile: its string lists (data resources by
number, and the built-in language's option lists by name, which lists
23006-23008 repeat) must hold, in the list layout unpacked with struct
(32-bit little-endian length, 16-bit big-endian count, length-led entries),
the entries of the list files they were made from; its string table must
give the feature string, the seven function names in order, the language
group and the alert texts with one number each; the two configuration
dialogs must be there.
usage: check_plugin_resources.py WEBADJCT.QVX LISTS-FOLDER"""
import os
import struct
import sys

import pefile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'tests'))
from pe_resources import resources, string_table  # noqa: E402

module = pefile.PE(sys.argv[1])
failures = []


lists = dict(resources(module, pefile.RESOURCE_TYPE['RT_RCDATA']))
files = {name.split('.')[0]: name for name in os.listdir(sys.argv[2])}
sources = [(int(key) if key.isdigit() else key, name) for key, name in files.items()]
sources += [(23006, files['ZFINDOPITEMID']), (23007, files['ZSORTORDERITEMID']), (23008, files['ZACTIONID'])]
for number, name in sorted(sources, key=str):
    with open(os.path.join(sys.argv[2], name), encoding='utf-8') as source:
        expected = [line.rstrip('\n').encode('mac_roman') for line in source]
    data = lists.get(number)
    if data is None:
        failures.append('no list %s' % number)
        continue
    (length,) = struct.unpack_from('<I', data, 0)
    (count,) = struct.unpack_from('>H', data, 4)
    entries, at = [], 6
    for _ in range(count):
        size = data[at]
        entries.append(data[at + 1:at + 1 + size])
        at += 1 + size
    if length != at - 4 or length > len(data) - 4:
        failures.append('list %s: length %d for %d bytes' % (number, length, at - 4))
    if entries != expected:
        failures.append('list %s: %r' % (number, entries[:3]))

strings = string_table(module)
if strings.get(131) != 'QWEB3YYYYnn1':
    failures.append('feature string %r' % strings.get(131))
functions = [strings.get(n) for n in range(144, 151)]
if functions != ['Web-Version', 'Web-ClientAddress', 'Web-ClientIP', 'Web-ClientName', 'Web-ClientType',
                 'Web-ToHTML', 'Web-ToHTTP']:
    failures.append('functions %r' % functions)
for number in (23004, 23006):
    if strings.get(number, '').count('%li') != 1:
        failures.append('alert %d: %r' % (number, strings.get(number)))
if [strings.get(n) for n in (999, 1000, 1001, 1002, 1100, 1101)] != [
        'LANGUAGE MODULES', 'English', 'Z', 'Z', '(Built-in)', 'Web']:
    failures.append('language group and names %r' % [strings.get(n) for n in range(999, 1003)])
if strings.get(23010, '').split('\n')[0] != 'You must enter valid IP addresses, for example:':
    failures.append('address alert %r' % strings.get(23010))
dialogs = dict(resources(module, pefile.RESOURCE_TYPE['RT_DIALOG']))
if 'PREFDLG' not in dialogs or 23001 not in dialogs:
    failures.append('dialogs %r' % sorted(dialogs, key=str))
exports = [e.name for e in module.DIRECTORY_ENTRY_EXPORT.symbols]
if exports != [b'QVExternCallProc']:
    failures.append('exports %r' % exports)
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
