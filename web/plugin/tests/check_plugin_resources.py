#!/usr/bin/env python3
"""Reads WEBADJCT.QVX with pefile: its string lists (data resources 23000,
23001, 23005) must hold, in the list layout unpacked with struct (32-bit
little-endian length, 16-bit big-endian count, length-led entries), the
entries of the list files they were made from; its string table must give
the feature string, the seven function names in order and the alert texts
with one number each.
usage: check_plugin_resources.py WEBADJCT.QVX LISTS-FOLDER"""
import os
import struct
import sys

import pefile

module = pefile.PE(sys.argv[1])
failures = []


def resources(kind):
    for entry in module.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id == kind:
            for item in entry.directory.entries:
                data = item.directory.entries[0].data.struct
                yield item.id, module.get_data(data.OffsetToData, data.Size)


lists = dict(resources(pefile.RESOURCE_TYPE['RT_RCDATA']))
for name in sorted(os.listdir(sys.argv[2])):
    number = int(name.split('.')[0])
    with open(os.path.join(sys.argv[2], name), encoding='utf-8') as source:
        expected = [line.rstrip('\n').encode('mac_roman') for line in source]
    data = lists.get(number)
    if data is None:
        failures.append('no list %d' % number)
        continue
    (length,) = struct.unpack_from('<I', data, 0)
    (count,) = struct.unpack_from('>H', data, 4)
    entries, at = [], 6
    for _ in range(count):
        size = data[at]
        entries.append(data[at + 1:at + 1 + size])
        at += 1 + size
    if length != at - 4 or length > len(data) - 4:
        failures.append('list %d: length %d for %d bytes' % (number, length, at - 4))
    if entries != expected:
        failures.append('list %d: %r' % (number, entries[:3]))

# String tables: blocks of 16 strings, each led by a 16-bit UTF-16 length.
strings = {}
for block, data in resources(pefile.RESOURCE_TYPE['RT_STRING']):
    at = 0
    for index in range(16):
        (size,) = struct.unpack_from('<H', data, at)
        strings[(block - 1) * 16 + index] = data[at + 2:at + 2 + 2 * size].decode('utf-16-le')
        at += 2 + 2 * size
if strings.get(131) != 'QWEB3YYYYnn1':
    failures.append('feature string %r' % strings.get(131))
functions = [strings.get(n) for n in range(144, 151)]
if functions != ['Web-Version', 'Web-ClientAddress', 'Web-ClientIP', 'Web-ClientName', 'Web-ClientType',
                 'Web-ToHTML', 'Web-ToHTTP']:
    failures.append('functions %r' % functions)
for number in (23004, 23006):
    if strings.get(number, '').count('%li') != 1:
        failures.append('alert %d: %r' % (number, strings.get(number)))
exports = [e.name for e in module.DIRECTORY_ENTRY_EXPORT.symbols]
if exports != [b'QVExternCallProc']:
    failures.append('exports %r' % exports)
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
