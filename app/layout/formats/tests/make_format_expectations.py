#!/usr/bin/env python3
"""Writes format_expectations.h: cases of the number, date and time format
dialogs' controls with the record bytes Python's struct packs for them from
the records' field tables (memory order, little-endian; 'p' fields are the
length-prefixed texts), and cases of the graphic format sample with the
placement of its two bitmaps by the picture fitting rule (crop, reduce,
enlarge, keep proportions, align), written here from that rule's steps."""
import struct
import sys

out = []


def c_bytes(data):
    return "{" + ", ".join(f"0x{b:02X}" for b in data) + "}"


def c_text(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


# Number format: flags, byte 2, negative style, currency (5), thousands,
# decimal, colour, decimals, true text (7), false text (7).
NUMBER = struct.Struct("<HBB6pHHIh8p8p")
assert NUMBER.size == 36
number_cases = [
    # name, radio, true, false, fixed, decimals, notation, item, currency, zero blank,
    # decimal sep, thousands, thousands sep, negative item, negative colour, colour, byte 2
    ("two fixed decimals, thousands, red negatives", 103, "", "", True, 2, False, 3, "", False, ".", True, ",", 1,
     True, 0x0000DD, 0x5A),
    ("as entered", 101, "", "", False, 0, False, 3, "", False, "", False, "", 1, False, 0, 0),
    ("general", 100, "", "", False, 0, False, 3, "", False, ".", False, "", 2, False, 0, 7),
    ("Boolean texts cut to seven", 102, "Certainly", "No", False, 0, False, 3, "", False, "", False, "", 1, False, 0, 0),
    ("currency before, cut to five", 103, "", "", True, -2, True, 2, "EURO$$", False, ",", True, ".", 5, False, 0, 0),
    ("currency after", 103, "", "", False, 0, True, 3, " kr", True, ",", False, "", 3, False, 0, 0),
    ("percent", 103, "", "", True, 99, True, 1, "", False, ".", False, "", 4, True, 0xFF00FF, 0),
]


def number_flags(radio, fixed, notation, item, zero, thousands, negative_colour):
    flags = {100: 0x0100, 101: 0x0001, 102: 0x0020}.get(radio, 0)
    if thousands:
        flags |= 0x0002
    if fixed:
        flags |= 0x0008
    if notation:
        flags |= 0x0004
    if negative_colour:
        flags |= 0x1000
    if zero:
        flags |= 0x2000
    flags |= {1: 0x0010, 2: 0x0800}.get(item, 0)
    return flags


def first(text):
    return ord(text[0]) if text else 0


out.append("struct NumberCase {\n  const char* name;\n  int radio;\n  const char *trueText, *falseText;\n"
           "  bool fixed;\n  int decimals;\n  bool notation;\n  int notationItem;\n  const char* currency;\n"
           "  bool zeroBlank;\n  const char* decimalSeparator;\n  bool thousands;\n  const char* thousandsSeparator;\n"
           "  int negativeItem;\n  bool negativeColour;\n  uint32_t colour;\n  uint8_t byte2;\n"
           "  uint8_t expected[36];\n};\n")
out.append("const NumberCase kNumberCases[] = {")
for (name, radio, true_text, false_text, fixed, decimals, notation, item, currency, zero, dsep, thousands, tsep,
     negative, negative_colour, colour, byte2) in number_cases:
    data = NUMBER.pack(number_flags(radio, fixed, notation, item, zero, thousands, negative_colour), byte2,
                       negative - 1, currency.encode()[:5], first(tsep), first(dsep), colour, decimals,
                       true_text.encode()[:7], false_text.encode()[:7])
    out.append(f"  {{{c_text(name)}, {radio}, {c_text(true_text)}, {c_text(false_text)}, {str(fixed).lower()}, "
               f"{decimals}, {str(notation).lower()}, {item}, {c_text(currency)}, {str(zero).lower()}, {c_text(dsep)}, "
               f"{str(thousands).lower()}, {c_text(tsep)}, {negative}, {str(negative_colour).lower()}, 0x{colour:06X}, "
               f"0x{byte2:02X}, {c_bytes(data)}}},")
out.append("};\n")

# Date format: kind, byte 1, forms of 119 and 117, separator, four elements,
# five texts (7).
DATE = struct.Struct("<BBBBH4B8p8p8p8p8p")
assert DATE.size == 50
STANDARD_KINDS = [2, 7, 3, 4, 5, 6]
FORM_OF_ITEM = {3: 1, 4: 2}
start_date = DATE.pack(4, 0x33, 2, 1, ord("-"), 1, 2, 3, 4, b"a", b"b", b"c", b"d", b"e")
date_cases = [
    # name, radio, form item, separator, texts, elements, item 117, item 119
    ("as entered keeps the custom parts", 100, 1, "", ["x"] * 5, [9, 9, 9, 9], 1, 1),
    ("standard form item 2 is kind 7", 101, 2, ".", ["x"] * 5, [9, 9, 9, 9], 3, 4),
    ("standard form item 6 is kind 6", 101, 6, "/", ["x"] * 5, [9, 9, 9, 9], 4, 2),
    ("custom writes texts and elements", 102, 1, "", ["On ", ", the ", "", " of ", "long text"], [8, 0, 5, 1], 1, 3),
]
out.append("struct DateCase {\n  const char* name;\n  int radio, formItem;\n  const char* separator;\n"
           "  const char* texts[5];\n  uint8_t elements[4];\n  int formItem117, formItem119;\n  uint8_t expected[50];\n};\n")
out.append(f"const uint8_t kDateStart[50] = {c_bytes(start_date)};")
out.append("const DateCase kDateCases[] = {")
for name, radio, item, sep, texts, elements, item117, item119 in date_cases:
    fields = list(DATE.unpack(start_date))
    if radio == 100:
        fields[0] = 0
    elif radio == 101:
        fields[0] = STANDARD_KINDS[item - 1]
    else:
        fields[0] = 1
        fields[5:9] = elements
        fields[9:14] = [t.encode()[:7] for t in texts]
    fields[2] = FORM_OF_ITEM.get(item119, 0)
    fields[3] = FORM_OF_ITEM.get(item117, 0)
    fields[4] = first(sep)
    data = DATE.pack(*fields)
    out.append(f"  {{{c_text(name)}, {radio}, {item}, {c_text(sep)}, {{{', '.join(c_text(t) for t in texts)}}}, "
               f"{{{', '.join(str(e) for e in elements)}}}, {item117}, {item119}, {c_bytes(data)}}},")
out.append("};\n")

# Time format: flags, byte 2, forms of 117 and 118, byte 5, separator,
# morning (7), afternoon (7), the 24-hour text (9).
TIME = struct.Struct("<HBBBBH8p8p10p")
assert TIME.size == 34
PARTS = [0x07, 0x03, 0x06, 0x01, 0x02, 0x04]
time_cases = [
    # name, start flags, chosen parts item (0: left alone), radio, clock, 24 placement, noon placement,
    # separator, morning, afternoon, 24-hour text, item 117, item 118
    ("hours and seconds left alone stay", 0x05, 0, 101, 106, 2, 2, ":", "am", "pm", "", 1, 1),
    ("hours and seconds narrowed when chosen", 0x05, 6, 101, 106, 2, 2, ":", "am", "pm", "", 1, 1),
    ("hours and minutes on a 24-hour clock before", 0x07, 2, 101, 105, 1, 2, ".", "", "", " Uhr", 3, 4),
    ("as entered with the texts leading", 0x03, 0, 100, 106, 2, 1, "", "morning!", "PM", "123456789", 4, 1),
]
start_time = TIME.pack(0, 0x44, 0, 0, 0x55, ord(":"), b"", b"", b"")
out.append("struct TimeCase {\n  const char* name;\n  uint16_t startFlags;\n  int partsItem;\n  int radio, clock;\n"
           "  int twentyFourPlacement, noonPlacement;\n  const char *separator, *morning, *afternoon, *twentyFour;\n"
           "  int formItem117, formItem118;\n  uint8_t expected[34];\n};\n")
out.append(f"const uint8_t kTimeStart[34] = {c_bytes(start_time)};")
out.append("const TimeCase kTimeCases[] = {")
for (name, start, parts_item, radio, clock, place24, place_noon, sep, morning, afternoon, text24, item117,
     item118) in time_cases:
    flags = PARTS[parts_item - 1] if parts_item else start & 0x07
    if radio == 100:
        flags |= 0x08
    if clock == 105:
        flags |= 0x10
    if place24 == 1:
        flags |= 0x20
    if place_noon == 1:
        flags |= 0x40
    data = TIME.pack(flags, 0x44, FORM_OF_ITEM.get(item117, 0), FORM_OF_ITEM.get(item118, 0), 0x55, first(sep),
                     morning.encode()[:7], afternoon.encode()[:7], text24.encode()[:9])
    out.append(f"  {{{c_text(name)}, 0x{start:02X}, {parts_item}, {radio}, {clock}, {place24}, {place_noon}, "
               f"{c_text(sep)}, {c_text(morning)}, {c_text(afternoon)}, {c_text(text24)}, {item117}, {item118}, "
               f"{c_bytes(data)}}},")
out.append("};\n")


# The picture fitting rule, step by step; rectangles are (top, left, bottom, right).
def trunc_half(value):
    return int(value / 2)


def fit(source, frame, word):
    sw, sh = source[3] - source[1], source[2] - source[0]
    fw, fh = frame[3] - frame[1], frame[2] - frame[0]
    top, left, bottom, right = frame
    larger = sw > fw or sh > fh
    if (larger and not word & 0x01) or (not larger and not word & 0x02):
        bottom, right = top + sh, left + sw
    else:
        if not word & 0x04:
            return frame
        if sw and sh and fw and fh:
            rw, rh = sw / fw, sh / fh
            if rw > rh:
                bottom = top + round_half_away(sh / rw)
            else:
                right = left + round_half_away(sw / rh)
    w, h = right - left, bottom - top
    dh = 0 if word & 0x08 else (frame[3] - right if word & 0x20 else trunc_half(fw) - trunc_half(w))
    dv = 0 if word & 0x10 else (frame[2] - bottom if word & 0x80 else trunc_half(fh) - trunc_half(h))
    return (top + dv, left + dh, bottom + dv, right + dh)


def round_half_away(value):
    return int(value + 0.5) if value >= 0 else -int(-value + 0.5)


CLIENT = (0, 0, 90, 201)
BITMAPS = [(0, 0, 48, 64), (0, 0, 150, 40)]
middle = CLIENT[1] + (CLIENT[3] - CLIENT[1]) // 2
halves = [(CLIENT[0] + 2, CLIENT[1] + 2, CLIENT[2] - 2, middle - 2),
          (CLIENT[0] + 2, middle + 2, CLIENT[2] - 2, CLIENT[3] - 2)]


def rect(r):
    return "{" + ", ".join(str(v) for v in r) + "}"


out.append("struct GraphicCase {\n  int modeItem;\n  bool keep;\n  int horizontalItem, verticalItem;\n  uint16_t word;\n"
           "  int halves[2][4];\n  int placed[2][4];\n};\n")
out.append(f"const int kGraphicClient[4] = {rect(CLIENT)};")
out.append(f"const int kGraphicBitmaps[2][4] = {{{rect(BITMAPS[0])}, {rect(BITMAPS[1])}}};")
out.append("const GraphicCase kGraphicCases[] = {")
for mode_item in range(1, 5):
    for keep in (False, True):
        for horizontal in (1, 2, 3):
            for vertical in (1, 2, 3):
                mode = mode_item - 1
                word = mode | (0x04 if keep and mode else 0) | {1: 0x08, 3: 0x20}.get(horizontal, 0) | \
                    {1: 0x10, 3: 0x80}.get(vertical, 0)
                placed = [fit(BITMAPS[n], halves[n], word) for n in range(2)]
                out.append(f"  {{{mode_item}, {str(keep).lower()}, {horizontal}, {vertical}, 0x{word:04X}, "
                           f"{{{rect(halves[0])}, {rect(halves[1])}}}, {{{rect(placed[0])}, {rect(placed[1])}}}}},")
out.append("};\n")

with open(sys.argv[1], "w") as f:
    f.write("// Written by make_format_expectations.py; do not edit.\n#pragma once\n#include <cstdint>\n\n")
    f.write("\n".join(out))
