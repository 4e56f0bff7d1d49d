"""Resources of a Windows module read with pefile, for the tests that check
what a built module carries: the data of each resource of a kind by its
number (or name), and the string table as a dictionary of numbers to texts
(blocks of 16 strings, each led by its 16-bit UTF-16 length)."""
import struct

import pefile


def resources(module, kind):
    """kind: a resource type's number, or the name of a named type ("PAT_")."""
    for entry in module.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id == kind or (entry.id is None and str(entry.name) == kind):
            for item in entry.directory.entries:
                data = item.directory.entries[0].data.struct
                key = item.id if item.id is not None else str(item.name)
                yield key, module.get_data(data.OffsetToData, data.Size)


def string_table(module):
    strings = {}
    for block, data in resources(module, pefile.RESOURCE_TYPE['RT_STRING']):
        at = 0
        for index in range(16):
            (size,) = struct.unpack_from('<H', data, at)
            strings[(block - 1) * 16 + index] = data[at + 2:at + 2 + 2 * size].decode('utf-16-le')
            at += 2 + 2 * size
    return strings
