#!/usr/bin/python3
"""Dial Phone, Open URL and open or print a document run by the script
engine (`tqdb trace --records`), the platform they reach printed as lines,
against the rules written here in Python: the keypad letters, the dialling
preferences, the command line's split, which addresses and files a field
may name.

Checked (one script per case, a table below):
- 555-ABC-JQZ, typed or from a field, dials 555-222-5QZ; "\\n" becomes a
  line break and other backslashes drop; the preferences' longest start is
  replaced and the prefix put first; a number over 79 characters dials
  nothing and gives 5; a refused request (-2, -5) gives 3; Cancel of the
  step's dialog dials nothing (1);
- an https address from a field opens; a field's file: or telnet:
  address, a typed address naming a program and an empty text reach
  nothing (5); a typed
  file: address is opened only after the user confirmed it, also without
  the dialog (no: 1); a container field gives 408;
- a typed command line of a quoted path with a blank and switches opens
  the unquoted path with the switches as parameters in its folder; print
  and the shown window as the item says; a field naming an existing
  document opens it whole; calc.exe (and a name ending ".EXE. ") from a
  field gives 3, a missing file 100, neither reaching the shell; the
  referenced file beside the document opens, a missing one gives 100
  with its name and never reaches the shell; the shell's 2 gives 100, 5
  gives 3; an item of another kind 3, a damaged one 5;
- two DDE executes to one service and topic go over one conversation (a
  line break dropped from the text), another topic closes it and opens a
  new one, the run's end closes the last; no peer gives 3, a refused
  execute 3 with its conversation closed (the next step opens another), an empty service or message 6; a peer a field names is asked
  about first, naming service and topic (refused: 1, nothing opened); a
  topic of kind 1 is the referenced file's full path; a short item 5.
Run: outside_steps_test.py --tqdb TQDB
"""
import tempfile

import tool_run

ITEM, NO_DIALOG, OTHER_FILE = 0x4000, 0x20, 0x08


def run(*command):
    return tool_run.run(*command).stdout


# The rules, as a user's keypad and a shell's command line read them.
KEYPAD = {c: d for d, letters in zip("23456789", ["ABC", "DEF", "GHI", "JKL", "MNO", "PRS", "TUV", "WXY"])
          for c in letters}


def dialled(text):
    out, n = "", 0
    while n < len(text):
        c = text[n]
        if c == "\\":
            if text[n + 1:n + 2] in ("n", "N"):
                out += "\r\n"
                n += 1
        else:
            out += KEYPAD.get(c.upper(), c)
        n += 1
    return out


def with_preferences(number, pairs, prefix):
    pairs = sorted([(dialled(a), dialled(b)) for a, b in pairs], key=lambda p: -len(p[0]))
    for start, replacement in pairs:
        if (start or replacement) and number.lower().startswith(start.lower()):
            number = replacement + number[len(start):]
            break
    return dialled(prefix) + number


def split(line):
    quoted, cut = False, len(line)
    for n, c in enumerate(line):
        if c == '"':
            quoted = not quoted
        elif not quoted and ord(c) < 33:
            cut = n
            break
    file = line[:cut]
    if len(file) >= 2 and file[0] == file[-1] == '"':
        file = file[1:-1]
    slash = max(file.rfind("\\"), file.rfind("/"))
    return file, line[cut + 1:], file[:slash] if slash >= 0 else "."


def shown(text):
    return text.replace("\r", "\\r").replace("\n", "\\n")


def text_part(literal="", field=False, dialing=False):
    part = bytearray(274)
    part[16] = len(literal)
    part[17:17 + len(literal)] = literal.encode("latin-1")
    part[272], part[273] = int(field), int(dialing)
    return part.hex()


def document_item(kind="odoc", literal=None, field=False, normal=False, length=None, code="aevt"):
    item = bytearray(20 + 16)
    item[0:8] = (code + kind).encode()
    item[9], item[11] = int(field), int(normal)
    if literal is not None:
        data = literal.encode("latin-1")
        item[12] = 1
        size = len(data) if length is None else length
        item[18:20] = size.to_bytes(2, "big")
        item[20:] = data
    return item.hex()


def dde_part(value, size=132):
    """A literal name (kind 2), a field's (kind 0, the field written later)
    or the referenced file's (kind 1, topics only)."""
    part = bytearray(size)
    if value == "field":
        return part
    if value == "file":
        part[1] = 1
        return part
    part[1] = 2
    part[2] = len(value)
    part[3:3 + len(value)] = value.encode("latin-1")
    return part


def dde_item(service, topic, message):
    item = dde_part(service) + dde_part(topic)
    if message == "field":
        return (item + bytearray(18)).hex()
    data = message.encode("latin-1")
    return (item + b"\x00\x01" + len(data).to_bytes(2, "big") + data).hex()


def main():
    tqdb = tool_run.tqdb_option()
    with tempfile.TemporaryDirectory() as folder:
        folder += "/"
        report = folder + "Report one.txt"
        with open(report, "w") as out:
            out.write("report\n")
        with open(folder + "Beside.txt", "w") as out:
            out.write("beside\n")
        typed_line = '"C:\\Program Files\\My App\\report.txt" /p /q'
        typed_file, typed_parameters, typed_folder = split(typed_line)
        assert (typed_file, typed_parameters, typed_folder) == (
            "C:\\Program Files\\My App\\report.txt", "/p /q", "C:\\Program Files\\My App")
        long_number = "5" * 80
        breaks = "555\\n12\\x3\\N"
        pairs, prefix = [("1", "9"), ("1800", "0800"), ("", ""), ("", "")], "8,"
        dialing = ",".join(f"{a}={b}" for a, b in pairs if a or b) + "/" + prefix
        fields = {"Service": "Peer", "Topic": "Orders", "Command": "[print]", "Phone": "555-ABC-JQZ", "Web": "https://example.org/a?b=1", "FileUrl": "file:///etc/hosts",
                  "Telnet": "telnet://example.org", "Doc": report, "Prog": "calc.exe",
                  "Sneaky": "C:\\x\\tool.EXE. ", "Missing": folder + "gone.txt"}
        # Each case: script name, step flags, item, extra step words, trace
        # options, the lines the platform must print, the step's result.
        ok_dial = [f"dial {shown(dialled('555-ABC-JQZ'))}"]
        cases = [
            ("DialTyped", ITEM | NO_DIALOG, text_part("555-ABC-JQZ"), "", [], ok_dial, 0),
            ("DialField", ITEM | NO_DIALOG, text_part(field=True), "itemfield=0:Phone", [], ok_dial, 0),
            ("DialBreaks", ITEM | NO_DIALOG, text_part(breaks), "", [], [f"dial {shown(dialled(breaks))}"], 0),
            ("DialPreferences", ITEM | NO_DIALOG, text_part("1800-FLOWERS", dialing=True), "", ["--dialing", dialing],
             [f"dial {with_preferences(dialled('1800-FLOWERS'), pairs, prefix)}"], 0),
            ("DialShortStart", ITEM | NO_DIALOG, text_part("1-212-QZ", dialing=True), "", ["--dialing", dialing],
             [f"dial {with_preferences(dialled('1-212-QZ'), pairs, prefix)}"], 0),
            ("DialLong", ITEM | NO_DIALOG, text_part(long_number), "", [], [], 5),
            ("DialNobody", ITEM | NO_DIALOG, text_part("555-ABC-JQZ"), "", ["--call-result", "-2"], ok_dial, 3),
            ("DialRefused", ITEM | NO_DIALOG, text_part("555-ABC-JQZ"), "", ["--call-result", "-5"], ok_dial, 3),
            ("DialCancelled", ITEM, text_part("555-ABC-JQZ"), "", ["--dialogs", "cancel"], ["dialog 65"], 1),
            ("DialAsked", ITEM, text_part("555-ABC-JQZ"), "", [], ["dialog 65"] + ok_dial, 0),
            ("DialNoItem", NO_DIALOG, None, "", [], [], 5),
            ("UrlWeb", ITEM | NO_DIALOG, text_part(field=True), "itemfield=0:Web", [], [f"url {fields['Web']}"], 0),
            ("UrlFileField", ITEM | NO_DIALOG, text_part(field=True), "itemfield=0:FileUrl", [], [], 5),
            ("UrlOtherScheme", ITEM | NO_DIALOG, text_part(field=True), "itemfield=0:Telnet", [], [], 5),
            ("UrlTypedFile", ITEM | NO_DIALOG, text_part("file:///tmp/notes.txt"), "", [],
             ["confirm file:///tmp/notes.txt", "url file:///tmp/notes.txt"], 0),
            ("UrlTypedDeclined", ITEM | NO_DIALOG, text_part("file:///tmp/notes.txt"), "", ["--confirm", "no"],
             ["confirm file:///tmp/notes.txt"], 1),
            ("UrlTypedProgram", ITEM | NO_DIALOG, text_part("file:///c:/windows/calc.exe"), "", [], [], 5),
            ("UrlEmpty", ITEM | NO_DIALOG, text_part(""), "", [], [], 5),
            ("UrlNotTaken", ITEM | NO_DIALOG, text_part("http://example.org/"), "", ["--url-opens", "no"],
             ["url http://example.org/"], 5),
            ("UrlContainer", ITEM | NO_DIALOG, text_part(field=True), "itemfield=0:Pic", [], [], 408),
            ("DocTyped", ITEM, document_item(literal=typed_line), "", [],
             [f"shell open {typed_file}|{typed_parameters}|{typed_folder} minimised"], 0),
            ("DocPrinted", ITEM, document_item("pdoc", literal=typed_line, normal=True), "", [],
             [f"shell print {typed_file}|{typed_parameters}|{typed_folder} normal"], 0),
            ("DocField", ITEM, document_item(field=True), "itemfield=20:Doc", [],
             [f"shell open {report}||{folder[:-1]} minimised"], 0),
            ("DocProgram", ITEM, document_item(field=True), "itemfield=20:Prog", [], [], 3),
            ("DocSneaky", ITEM, document_item(field=True), "itemfield=20:Sneaky", [], [], 3),
            ("DocMissing", ITEM, document_item(field=True), "itemfield=20:Missing", [],
             [f"missing {fields['Missing']}"], 100),
            ("DocBeside", ITEM | OTHER_FILE, document_item(), "file=Beside.txt", [],
             [f"shell open {folder}Beside.txt||{folder[:-1]} minimised"], 0),
            ("DocGone", ITEM | OTHER_FILE, document_item(), "file=Gone.txt", [], ["missing Gone.txt"], 100),
            ("DocNoFile", ITEM, document_item(), "", [], ["missing "], 100),
            ("DocNotFound", ITEM, document_item(literal="x.txt"), "", ["--shell-result", "2"],
             ["shell open x.txt||. minimised", "missing x.txt"], 100),
            ("DocShellFailed", ITEM, document_item(literal="x.txt"), "", ["--shell-result", "5"],
             ["shell open x.txt||. minimised"], 3),
            ("DocOtherKind", ITEM, document_item("quit", literal="x.txt"), "", [], [], 3),
            ("DocEmpty", ITEM, document_item(literal=""), "", [], [], 5),
            ("DocDamaged", ITEM, document_item(literal="x.txt", length=900), "", [], [], 5),
            ("DocShort", ITEM, "6165767464", "", [], [], 5),
        ]
        # DDE: scripts of several steps (item, extra words), the trace's
        # options, every line the platform prints and each step's result.
        literal = dde_item("Peer", "Orders", "[open]")
        dde_cases = [
            ("DdeTwoOnOne", [(literal, ""), (dde_item("Peer", "Orders", "[cl\rose]"), ""),
                             (dde_item("Peer", "Stock", "[count]"), "")], [],
             ["dde connect Peer|Orders", "dde execute [open]", "dde execute [close]", "dde disconnect",
              "dde connect Peer|Stock", "dde execute [count]", "dde disconnect"], [0, 0, 0]),
            ("DdeNoPeer", [(literal, "")], ["--dde-peer", "none"], ["dde connect Peer|Orders"], [3]),
            ("DdeNotTaken", [(literal, ""), (literal, "")], ["--dde-peer", "refuses"],
             ["dde connect Peer|Orders", "dde execute [open]", "dde disconnect"] * 2, [3, 3]),
            ("DdeEmptyService", [(dde_item("", "Orders", "[open]"), "")], [], [], [6]),
            ("DdeEmptyMessage", [(dde_item("Peer", "Orders", "\r"), "")], [],
             ["dde connect Peer|Orders", "dde disconnect"], [6]),
            ("DdeFieldPeer", [(dde_item("field", "Orders", "[open]"), "itemfield=2:Service"), (literal, "")], [],
             ["confirm-dde Peer|Orders", "dde connect Peer|Orders", "dde execute [open]", "dde execute [open]",
              "dde disconnect"], [0, 0]),
            ("DdeFieldRefused", [(dde_item("Peer", "field", "[open]"), "itemfield=134:Topic")], ["--confirm", "no"],
             ["confirm-dde Peer|Orders"], [1]),
            ("DdeFileTopic", [(dde_item("Peer", "file", "field"), "file=Beside.txt itemfield=266:Command")], [],
             [f"dde connect Peer|{folder}Beside.txt", "dde execute [print]", "dde disconnect"], [0]),
            ("DdeShort", [("00" * 200, "")], [], [], [5]),
        ]
        description = folder + "outside.txt"
        lines = [f"field {name} text" for name in fields] + ["field Pic container",
                                                             "record " + "|".join(fields.values()) + "|"]
        codes = {"Dial": 65, "Url": 111, "Doc": 57}
        for name, flags, item, words, *_ in cases:
            code = next(code for start, code in codes.items() if name.startswith(start))
            lines += [f"script {name}",
                      f"step {code} {hex(flags)}" + (f" item={item}" if item else "") + (f" {words}" if words else "")]
        for name, steps, *_ in dde_cases:
            lines += [f"script {name}"] + [
                f"step 64 {hex(ITEM | (OTHER_FILE if 'file=' in words else 0))} item={item} {words}".rstrip()
                for item, words in steps]
        with open(description, "w") as out:
            out.write("\n".join(lines) + "\n")
        path = folder + "Outside.TQ5"
        run(tqdb, "build", path, description)
        outside = ("dial ", "url ", "confirm ", "shell ", "dialog ", "missing ", "dde ", "confirm-dde ")
        for name, flags, item, words, options, expected, result in cases:
            got = run(tqdb, "trace", path, name, "--records", *options).splitlines()
            steps = [l.split()[2:] for l in got if l.startswith("step ")]
            assert len(steps) == 1 and steps[0][2] == str(result), (name, result, got)
            assert [l for l in got if l.startswith(outside)] == expected, (name, expected, got)
        for name, steps, options, expected, results in dde_cases:
            got = run(tqdb, "trace", path, name, "--records", *options).splitlines()
            assert [l.split()[4] for l in got if l.startswith("step ")] == [str(r) for r in results], (name, got)
            assert [l for l in got if l.startswith(outside)] == expected, (name, expected, got)
    print(f"outside steps: {len(cases)} cases of dial, URL and document steps and {len(dde_cases)} DDE scripts "
          "as the rules say")


if __name__ == "__main__":
    main()
