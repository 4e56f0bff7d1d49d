"""What `tqdb records` lists, read back: one dict per record, field name to
value as listed (a field the record leaves empty is not in its dict)."""


def records(path):
    out, record = [], None
    for line in open(path):
        line = line.rstrip("\r\n")
        if line.startswith("record "):
            record = {}
            out.append(record)
        elif " = " in line and record is not None:
            name, value = line.strip().split(" = ", 1)
            record[name] = value
    return out
