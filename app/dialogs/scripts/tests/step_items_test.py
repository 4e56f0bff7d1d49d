#!/usr/bin/env python3
"""The items the step option dialogs store, read back with Python's struct
from the bytes step_items_dump prints: a new mail item is 848 bytes with
every part typed and empty and message length 0; a message from a field
stores -1 and no text; the address book's
names Ada and Grace give To "Ada;Grace", and of names of 200, 60 and 50
characters only those keeping the text below 255 are joined; a new DDE item is 282 bytes with sources 1, 2, 1;
300 typed DDE commands make 582 bytes with n = 300; a typed topic after the
file drops the step's file; a new open-document item is 22 bytes of "aevt",
"odoc", byte 11 = 1; print with a 7-character command line stores "pdoc",
byte 12 = 1 and n = 7; 200 characters store 00 C8; text left while the file
is the target is stored with byte 12 = 0; a pause of 0:01:30 stores kind 2,
0, 1, 30, byte 24 = 0, byte 25 = 2 (4 and 2 for a field); hours above 32767
are clamped; a 255-character URL is stored whole in 273 bytes and a longer
one cut; cleared message buttons get the first default back.

usage: step_items_test.py --dump PATH"""
import argparse
import struct
import subprocess
import sys

FIELD = bytes([3, 2, 0, 7])


def pascal(data, at, slot):
    length = min(data[at], slot - 1)
    return data[at + 1:at + 1 + length]


def field_slot(data, at):
    return data[at:at + 1 + data[at]] if data[at] else b""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dump", required=True)
    args = parser.parse_args()
    out = subprocess.run([args.dump], capture_output=True, check=True).stdout.decode("ascii").splitlines()
    items, keeps = {}, {}
    for line in out:
        words = line.split()
        if words[1] == "keeps-file":
            keeps[words[0]] = int(words[2])
        else:
            items[words[0]] = bytes.fromhex(words[1]) if len(words) > 1 else b""
    failures = []

    def check(what, got, expected):
        if got != expected:
            failures.append(f"{what}: {got!r}, expected {expected!r}")

    # Mail: three parts of (kind, option, 16-byte field, 256-byte text), the
    # marker, the message field, its length and text.
    for name in ("mail-new", "mail-typed", "mail-message-field"):
        item = items[name]
        (length,) = struct.unpack_from(">h", item, 844)
        text = item[846:846 + max(length, 0)]
        check(name + " size", len(item), 848 + max(length, 0))
    new = items["mail-new"]
    check("mail-new size", len(new), 848)
    check("mail-new bytes", new, bytes(848))
    typed = items["mail-typed"]
    parts = [struct.unpack_from(">BB16s256s", typed, at) for at in (0, 274, 548)]
    check("mail to", (parts[0][0], parts[0][1], pascal(typed, 18, 256)), (0, 0, b"Ada;Grace"))
    check("mail to field slot empty", parts[0][2], bytes(16))
    check("mail cc", (parts[1][0], parts[1][1], field_slot(typed, 276)), (1, 1, FIELD))
    check("mail cc typed slot empty", parts[1][3], bytes(256))
    check("mail subject", (parts[2][0], parts[2][1], pascal(typed, 566, 256)), (0, 0, b"Orders"))
    check("mail marker", pascal(typed, 822, 6), b"1")
    check("mail message", (struct.unpack_from(">h", typed, 844)[0], typed[846:851]), (5, b"Hello"))
    check("mail message size", len(typed), 848 + 5)
    fromfield = items["mail-message-field"]
    check("mail message from field", (struct.unpack_from(">h", fromfield, 844)[0], field_slot(fromfield, 828),
                                      len(fromfield)), (-1, FIELD, 848))

    # The address book: names joined by ";" while the text stays below 255.
    def joined(names):
        text = ""
        for name in names:
            candidate = text + ";" + name if text else name
            if len(candidate) < 255:
                text = candidate
        return text

    for name, names in (("mail-address-book", ["Ada", "Grace"]), ("mail-address-long", ["a" * 200, "b" * 60, "c" * 50])):
        item = items[name]
        check(name, (len(item), item[0], pascal(item, 18, 256)), (848, 0, joined(names).encode()))
    check("mail-address-book text", pascal(items["mail-address-book"], 18, 256), b"Ada;Grace")
    check("mail-address-long leaves the 60", len(pascal(items["mail-address-long"], 18, 256)), 251)

    # DDE: three sources with 130-byte slots, the commands' length and text.
    dde = items["dde-new"]
    check("dde-new size", len(dde), 282)
    check("dde-new sources", struct.unpack_from(">h", dde, 0) + struct.unpack_from(">h", dde, 132)
          + struct.unpack_from(">h", dde, 264) + struct.unpack_from(">h", dde, 266), (1, 2, 1, 0))
    big = items["dde-300"]
    check("dde-300", (len(big), struct.unpack_from(">h", big, 266)[0], big[268:568], big[568:]),
          (582, 300, b"c" * 300, bytes(14)))
    check("dde-300 service", pascal(big, 2, 130), b"EXCEL")
    topic = items["dde-typed-topic"]
    check("dde topic typed", (struct.unpack_from(">h", topic, 132)[0], pascal(topic, 134, 130)), (2, b"Orders"))
    check("dde topic typed drops the step's file", keeps["dde-typed-topic"], 0)
    fields = items["dde-fields"]
    check("dde fields", (len(fields), struct.unpack_from(">h", fields, 0)[0], field_slot(fields, 2),
                         struct.unpack_from(">h", fields, 264)[0], field_slot(fields, 266)), (282, 0, FIELD, 0, FIELD))

    # Open document: class, event, bytes 8 to 13, four zero bytes, the
    # length and the data, two bytes unused.
    def opendoc(name):
        item = items[name]
        head = struct.unpack_from(">4s4s6B4xH", item, 0)
        return item, head

    item, head = opendoc("opendoc-new")
    check("opendoc-new", (len(item), head), (22, (b"aevt", b"odoc", 0, 0, 0, 1, 0, 0, 0)))
    item, head = opendoc("opendoc-print-7")
    check("opendoc-print-7", (len(item), head[1], head[6], head[8], item[20:27]), (29, b"pdoc", 1, 7, b"notepad"))
    item, head = opendoc("opendoc-typed-200")
    check("opendoc-typed-200", (len(item), head[6], item[18:20]), (222, 1, b"\x00\xc8"))
    item, head = opendoc("opendoc-file-text")
    check("opendoc-file-text", (head[3], head[6], head[8], item[20:24]), (0, 0, 4, b"left"))
    item, head = opendoc("opendoc-field")
    check("opendoc-field", (head[3], head[6], head[8], item[20:24]), (1, 0, 4, FIELD))

    # Pause: kind, 0, the field, hours, minutes, seconds, then 24 and 25.
    for name, expected in (("pause-field", (1, 0, FIELD + bytes(12), 0, 0, 0, 4, 2, 0)),
                           ("pause-90", (2, 0, bytes(16), 0, 1, 30, 0, 2, 0)),
                           ("pause-clamped", (2, 0, bytes(16), 32767, 1, 30, 0, 2, 0))):
        item = items[name]
        check(name + " size", len(item), 27)
        check(name, struct.unpack(">BB16shhhBBB", item), expected)

    # URL and dial: field, typed value, from-field byte (and preferences).
    url = items["url-255"]
    check("url-255", (len(url), url[16], pascal(url, 16, 256), url[272]), (273, 255, b"u" * 255, 0))
    check("url-300 cut", (len(items["url-300"]), pascal(items["url-300"], 16, 256)), (273, b"u" * 255))
    dial = items["dial-field"]
    check("dial-field", (len(dial), field_slot(dial, 0), dial[16], dial[272], dial[273]), (274, FIELD, 0, 1, 1))

    # Message: three 34-byte button slots, then the text.
    message = items["message-cleared"]
    buttons = [pascal(message, at, 34) for at in (0, 34, 68)]
    check("message-cleared", (buttons, message[102:]), ([b"OK", b"", b""], b"Go?"))
    two = items["message-two"]
    check("message-two", ([pascal(two, at, 34) for at in (0, 34, 68)], len(two)), ([b"Yes", b"", b"No"], 102))

    if failures:
        sys.exit("\n".join(failures))
    print(f"{len(items)} items checked")


if __name__ == "__main__":
    main()
