#!/usr/bin/env python3
"""Reads LEDGER.IMP with pefile: its only export must be QVTransCallProc at
ordinal 128; string 9110 must be its file-type entry in the host's grammar
(a description naming the extensions, then "; ", the four-character type
and the extensions separated by commas); dialogs 4100 and 4101 must be there,
with the list view 103, the static texts 104 and 105 and the radio buttons
103 and 104 they are driven by.
usage: check_ledger_module.py LEDGER.IMP"""
import os
import struct
import sys

import pefile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'tests'))
from pe_resources import resources, string_table  # noqa: E402

module = pefile.PE(sys.argv[1])
failures = []


exports = [(e.ordinal, e.name) for e in module.DIRECTORY_ENTRY_EXPORT.symbols]
if exports != [(128, b'QVTransCallProc')]:
    failures.append('exports %r' % exports)

strings = string_table(module)
entry = strings.get(9110, '')
description, _, rest = entry.partition('; ')
fields = [field.strip() for field in rest.split(',')]
if '(*.xls;*.xlw)' not in description or rest[:4] != 'XLS ' or fields[1:] != ['xls', 'xlw']:
    failures.append('file type entry %r' % entry)


def control_ids(template):
    """The control numbers of a DIALOGEX template."""
    (signature,) = struct.unpack_from('<I', template, 0)
    assert signature == 0xFFFF0001, 'not a DIALOGEX'
    (count,) = struct.unpack_from('<H', template, 16)
    at = 26

    def skip_field(at):  # a number (0xFFFF and a word) or a zero-ended UTF-16 text
        if struct.unpack_from('<H', template, at)[0] == 0xFFFF:
            return at + 4
        while struct.unpack_from('<H', template, at)[0] != 0:
            at += 2
        return at + 2
    at = skip_field(skip_field(at))  # menu, class
    while struct.unpack_from('<H', template, at)[0] != 0:  # title
        at += 2
    at += 2 + 6  # the font's size, weight, italic and character set
    while struct.unpack_from('<H', template, at)[0] != 0:
        at += 2
    at += 2
    found = []
    for _ in range(count):
        at = (at + 3) & ~3
        (control,) = struct.unpack_from('<I', template, at + 20)
        found.append(control)
        at = skip_field(skip_field(at + 24))
        (extra,) = struct.unpack_from('<H', template, at)
        at += 2 + extra
    return found


dialogs = dict(resources(module, pefile.RESOURCE_TYPE['RT_DIALOG']))
expected = {4100: [104, 103, 1, 2], 4101: [105, 103, 104, 1, 2]}
for number, controls in expected.items():
    if number not in dialogs:
        failures.append('no dialog %d' % number)
    elif control_ids(dialogs[number]) != controls:
        failures.append('dialog %d controls %r' % (number, control_ids(dialogs[number])))

for failure in failures:
    print('FAIL: ' + failure)
print('%d failures' % len(failures))
sys.exit(1 if failures else 0)
