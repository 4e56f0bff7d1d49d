#!/usr/bin/env python3
"""Turns resource scripts into the C++ table that the native build reads.

The Windows build compiles the same scripts with windres into a resource
library; the native build has no resource loader, so this script reads the
parts of the scripts that platform-free code asks for -- string tables and
resources of raw data (named types such as "STR_", "STRS", "MAP_", and
RCDATA) -- and writes them out as byte arrays. Menus, dialogs, accelerators
and pictures are Windows-only and skipped.

Raw data follows the resource compiler's rules: a string contributes its
bytes without a terminating NUL (write "\\0" for one), a number two bytes
little-endian, a number with an L suffix four.

usage: rc_table.py <function name> <output.cpp> <script.rc>...
"""
import re
import sys

SKIPPED_BLOCK_TYPES = {"MENU", "MENUEX", "DIALOG", "DIALOGEX", "ACCELERATORS", "VERSIONINFO", "TOOLBAR"}
FILE_TYPES = {"BITMAP", "ICON", "CURSOR", "FONT", "HTML", "MESSAGETABLE"}
OPTION_WORDS = {"DISCARDABLE", "MOVEABLE", "FIXED", "PURE", "IMPURE", "PRELOAD", "LOADONCALL"}

TOKEN = re.compile(r'''\s*(?:(//[^\n]*|/\*.*?\*/)|(\#[^\n]*)|("(?:[^"]|"")*")|([{},])|([^\s{},"]+))''', re.S)


def tokenize(text):
    pos = 0
    tokens = []
    while pos < len(text):
        m = TOKEN.match(text, pos)
        if not m or m.end() == pos:
            if text[pos:].strip() == "":
                break
            raise SyntaxError("cannot read resource script near: %r" % text[pos:pos + 40])
        pos = m.end()
        comment, directive, string, punct, word = m.groups()
        if directive and directive.split()[0] == "#include" and not directive.rstrip().endswith(".h>") \
                and not directive.rstrip().endswith('.h"'):
            raise SyntaxError("list every script in CMake instead of including it: " + directive)
        if comment or directive:
            continue
        if string is not None:
            tokens.append(("str", string))
        elif punct is not None:
            tokens.append(("punct", punct))
        elif word is not None:
            tokens.append(("word", word))
    return tokens


def unescape(literal):
    """The bytes of a quoted resource string (Windows-1252 text)."""
    body = literal[1:-1].replace('""', '"')
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out += c.encode("cp1252")
            i += 1
            continue
        i += 1
        e = body[i]
        simple = {"n": 10, "t": 9, "r": 13, "a": 7, "\\": 92, '"': 34}
        if e in simple:
            out.append(simple[e])
            i += 1
        elif e in "xX":
            digits = re.match(r"[0-9a-fA-F]{1,2}", body[i + 1:]).group(0)
            out.append(int(digits, 16))
            i += 1 + len(digits)
        elif e in "01234567":
            digits = re.match(r"[0-7]{1,3}", body[i:]).group(0)
            out.append(int(digits, 8) & 0xFF)
            i += len(digits)
        else:
            out += e.encode("cp1252")
            i += 1
    return bytes(out)


def parse_number(word):
    long_form = word[-1] in "lL"
    if long_form:
        word = word[:-1]
    return int(word, 0), long_form


class Reader:
    def __init__(self, tokens):
        self.tokens = tokens
        self.pos = 0

    def more(self):
        return self.pos < len(self.tokens)

    def peek(self):
        return self.tokens[self.pos] if self.more() else (None, None)

    def next(self):
        token = self.tokens[self.pos]
        self.pos += 1
        return token

    def is_begin(self, token):
        return token in (("punct", "{"), ("word", "BEGIN"))

    def is_end(self, token):
        return token in (("punct", "}"), ("word", "END"))

    def skip_options_to_begin(self):
        while not self.is_begin(self.peek()):
            self.next()
        self.next()

    def skip_block(self):
        self.skip_options_to_begin()
        depth = 1
        while depth:
            token = self.next()
            if self.is_begin(token):
                depth += 1
            elif self.is_end(token):
                depth -= 1


def parse(text, resources, strings):
    r = Reader(tokenize(text))
    while r.more():
        kind, word = r.next()
        if kind == "word" and word.upper() == "STRINGTABLE":
            r.skip_options_to_begin()
            while not r.is_end(r.peek()):
                _, id_word = r.next()
                if r.peek() == ("punct", ","):
                    r.next()
                _, literal = r.next()
                strings[parse_number(id_word)[0]] = unescape(literal)
            r.next()
            continue
        if kind == "word" and word.upper() in ("LANGUAGE",):
            r.next(), r.next(), r.next()  # LANGUAGE primary, sub
            continue
        # A resource: id, type, then a block or a file name. Only numbered
        # resources of raw data reach the table; skipped ones may be named.
        _, res_type = r.next()
        type_upper = res_type.upper()
        if type_upper in SKIPPED_BLOCK_TYPES:
            r.skip_block()
            continue
        if type_upper in FILE_TYPES or r.peek()[0] == "str":
            while r.peek()[0] == "word" and r.peek()[1].upper() in OPTION_WORDS:
                r.next()
            r.next()  # the file name
            continue
        res_id = parse_number(word)[0]
        r.skip_options_to_begin()
        data = bytearray()
        while not r.is_end(r.peek()):
            kind, value = r.next()
            if kind == "str":
                data += unescape(value)
            elif kind == "word":
                number, long_form = parse_number(value)
                data += (number & 0xFFFFFFFF).to_bytes(4 if long_form else 2, "little")
        r.next()
        # Four-character type codes keep their case ("clut" is not "CLUT").
        resources[("RCDATA" if type_upper == "RCDATA" else res_type, res_id)] = bytes(data)


def four_char_code(type_name):
    if len(type_name) != 4:
        raise SyntaxError("resource type %r is not a four-character code" % type_name)
    return "0x%08X" % int.from_bytes(type_name.encode("latin-1"), "big")


def c_bytes(data):
    return ", ".join(str(b) for b in data) if data else "0"


def main(argv):
    function_name, output, scripts = argv[1], argv[2], argv[3:]
    resources, strings = {}, {}
    for script in scripts:
        with open(script, encoding="cp1252") as f:
            parse(f.read(), resources, strings)
    # Named types of other lengths (such as "TEMPLATE") are read only through
    # the Windows loader; the native table has no place for them.
    resources = {key: data for key, data in resources.items() if key[0] == "RCDATA" or len(key[0]) == 4}
    lines = ["// Generated by rc_table.py from the resource scripts; do not edit.",
             '#include "native_resources.h"', "", "namespace {"]
    for n, ((type_name, res_id), data) in enumerate(sorted(resources.items())):
        lines.append("const unsigned char kData%d[] = {%s};" % (n, c_bytes(data)))
    lines.append("const XNativeResource kResources[] = {")
    for n, ((type_name, res_id), data) in enumerate(sorted(resources.items())):
        code = "0" if type_name == "RCDATA" else four_char_code(type_name)
        lines.append("  {%s, %d, kData%d, %d}," % (code, res_id, n, len(data)))
    lines.append("  {0, 0, nullptr, 0}};")
    lines.append("const XNativeString kStrings[] = {")
    for sid, text in sorted(strings.items()):
        lines.append('  {%d, "%s", %d},' % (sid, "".join("\\%03o" % b for b in text), len(text)))
    lines.append('  {0, nullptr, 0}};')
    lines.append("}  // namespace")
    lines.append("")
    lines.append("XNativeResourceTable* %s() {" % function_name)
    lines.append("  static XNativeResourceTable table = {kResources, %d, kStrings, %d, nullptr};"
                 % (len(resources), len(strings)))
    lines.append("  return &table;")
    lines.append("}")
    with open(output, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv)
