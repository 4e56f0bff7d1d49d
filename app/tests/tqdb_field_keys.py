"""The field keys `tqdb fields` prints, by field name: each line "N KEY NAME
kind=..." gives the key's bytes (its length byte first)."""
import re


def field_keys(path):
    found = {}
    for line in open(path).read().splitlines():
        field = re.match(r"^\d+ ([0-9A-Fa-f]+) (.*?) kind=", line)
        if field:
            found[field.group(2)] = bytes.fromhex(field.group(1))
    return found
