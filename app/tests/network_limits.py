"""Rewrites the network limits a copy of a module carries in its resources,
so that a test of what happens past a limit need not wait minutes for it.

  network_limits.py transport MODULE KEEPALIVE_MS SILENCE_MS
      the transport module's settings CNFG1 (RCDATA, 18 bytes, little
      endian): the keep-alive time at offset 4, the silence limit at 8
  network_limits.py library QVRSRC.dll ATTENTION_TICKS
      the resource library's network settings 'NETC' 128: the low half of
      its first 32-bit number, how long a host waits for a guest to take a
      message before asking its user (the high half kept)

The resource is found through the module's resource directory (PE format),
not by searching for bytes; each run prints the old and new values.
"""
import struct
import sys

RT_RCDATA = 10


def sections(image):
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    if image[pe:pe + 4] != b"PE\0\0":
        sys.exit("not a PE module")
    count, optional_size = struct.unpack_from("<H", image, pe + 6)[0], struct.unpack_from("<H", image, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", image, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    resource_rva = struct.unpack_from("<I", image, directories + 2 * 8)[0]
    table = optional + optional_size
    found = []
    for n in range(count):
        name, vsize, vaddr, rsize, raw = struct.unpack_from("<8sIIII", image, table + 40 * n)
        found.append((vaddr, max(vsize, rsize), raw))
    return resource_rva, found


def offset_of(rva, found):
    for vaddr, size, raw in found:
        if vaddr <= rva < vaddr + size:
            return raw + rva - vaddr
    sys.exit(f"RVA {rva:#x} lies in no section")


def resource(image, wanted_type, wanted_name):
    """File offset and size of the first language of resource (type, name):
    each an int id or a string name."""
    rva, found = sections(image)
    base = offset_of(rva, found)

    def entries(directory):
        named, ids = struct.unpack_from("<HH", image, directory + 12)
        for n in range(named + ids):
            name, target = struct.unpack_from("<II", image, directory + 16 + 8 * n)
            if name & 0x80000000:
                at = base + (name & 0x7FFFFFFF)
                length = struct.unpack_from("<H", image, at)[0]
                key = image[at + 2:at + 2 + 2 * length].decode("utf-16-le")
            else:
                key = name
            yield key, target

    def find(directory, key):
        for name, target in entries(directory):
            if name == key or (isinstance(key, str) and isinstance(name, str) and name.upper() == key.upper()):
                return target
        sys.exit(f"no resource {wanted_type!r} {wanted_name!r}")

    names = find(base, wanted_type)
    languages = find(base + (names & 0x7FFFFFFF), wanted_name)
    target = languages
    if target & 0x80000000:
        target = next(entries(base + (target & 0x7FFFFFFF)))[1]
    data_rva, size = struct.unpack_from("<II", image, base + target)
    return offset_of(data_rva, found), size


def main():
    kind, path = sys.argv[1], sys.argv[2]
    image = bytearray(open(path, "rb").read())
    if kind == "transport":
        keep_alive, silence = int(sys.argv[3]), int(sys.argv[4])
        at, size = resource(image, RT_RCDATA, "CNFG1")
        if size < 18:
            sys.exit(f"CNFG1 holds {size} bytes")
        old = struct.unpack_from("<II", image, at + 4)
        struct.pack_into("<II", image, at + 4, keep_alive, silence)
        print(f"CNFG1 keep-alive {old[0]} -> {keep_alive} ms, silence {old[1]} -> {silence} ms")
    elif kind == "library":
        ticks = int(sys.argv[3])
        at, size = resource(image, "NETC", 128)
        if size < 4:
            sys.exit(f"NETC 128 holds {size} bytes")
        old = struct.unpack_from("<I", image, at)[0]
        struct.pack_into("<I", image, at, (old & 0xFFFF0000) | ticks)
        print(f"NETC 128 attention {old & 0xFFFF} -> {ticks} ticks, serve slice {old >> 16}")
    else:
        sys.exit(__doc__)
    open(path, "wb").write(image)


if __name__ == "__main__":
    main()
