"""What each format code makes of a layout's stored objects and defaults.

Reads the lines the format command test writes (code, alerts, the chosen
formats as the 460-byte defaults record, the bytes before, the bytes after;
each object as its 50-byte record and its style, big-endian as stored),
computes from the bytes before what every object and the defaults must be
after, by the rules of the format codes, and prints each difference, then
"checked N codes".  The selected objects (state 0x40) that are not locked
take the code; the defaults take it in round "none" (nothing selected) and
"pending" (the selection is the object just drawn), never in "selected".
"""
import struct
import sys

LOCKED = 0x0002
CHANGED, SELECTED = 0x20, 0x40
FIELD, TEXT, PICTURE, RISING, FALLING = 0, 1, 2, 3, 4
WHITE, BLACK = b"\xff\xff\xff\x00", b"\x00\x00\x00\x00"
LOCK_SENSITIVE = set(range(5, 36)) | {43, 44}
ANGLES = {30: 2700, 31: 1800, 32: 900}
# Stored offsets: in an object record, of a field's style, of the defaults.
PEN, FILL = 38, 44
F_PEN, F_FILL, F_BASE, F_BORDERS, F_LIST, F_GRAPHIC = 140, 146, 152, 158, 160, 138
D_NUMBER, D_DATE, D_TIME, D_PICTURE = (290, 326), (326, 376), (376, 410), (410, 412)
D_PEN, D_FILL, D_BASE = 412, 418, 424


def conflicts(bits):
    out = 0
    if bits & 0x2000: out |= 0x4000
    if bits & 0x4000: out |= 0x2000
    for b, others in ((0x400, 0xC0), (0x40, 0x480), (0x80, 0x440)):
        if bits & b: out |= others
    if bits & 0x04: out |= 0x08
    if bits & 0x08: out |= 0x04
    if bool(bits & 0x10) != bool(bits & 0x20):
        out |= 0x20 if bits & 0x10 else 0x10
    return out & ~bits


def text_code(code, chosen, style):
    """A single text code on the 18-byte character style `style` (bytearray)."""
    font, size, face = struct.unpack_from(">hhH", chosen, 0)
    flags = struct.unpack_from(">H", chosen, 8)[0]
    o_font, o_size, o_face = struct.unpack_from(">hhH", style, 0)
    o_flags = struct.unpack_from(">H", style, 8)[0]
    if code == 12: o_font = font
    elif code == 14: o_size, o_flags = size, (o_flags & ~0x40) | (flags & 0x40)
    elif code == 16: o_face = 0 if face == 0 else (o_face & ~conflicts(face)) | face
    elif code == 17: o_face &= ~(face | conflicts(face))
    elif code == 18: o_flags = (o_flags & ~0x07) | (flags & 0x07)
    elif code == 19: o_flags = (o_flags & ~0x180) | (flags & 0x180)
    elif code == 20: o_flags = (o_flags & ~0x18) | (flags & 0x18)
    elif code == 21: style[10:14] = chosen[10:14]
    elif code == 25:
        # The whole style, but for what the text format dialog does not show,
        # which stays each object's own: the paragraph flags other than the
        # other-size flag and the face bits 0x0800, 0x1000, 0x8000.
        keep = 0x9800
        style[0:18] = chosen[0:18]
        o_font, o_size = font, size
        o_face = (face & ~keep) | (o_face & keep)
        o_flags = (o_flags & ~0x40) | (flags & 0x40)
    struct.pack_into(">hhH", style, 0, o_font, o_size, o_face & 0xFFFF)
    struct.pack_into(">H", style, 8, o_flags & 0xFFFF)


def graphic_code(code, chosen, rec, pen, fill):
    """A pen or fill code on the formats at rec[pen:pen+6] and rec[fill:fill+6]."""
    c_pen, c_fill = chosen[D_PEN:D_PEN + 6], chosen[D_FILL:D_FILL + 6]
    if code == 5 and pen is not None: rec[pen + 1] = c_pen[1]
    elif code == 6 and pen is not None:
        rec[pen] = c_pen[0]
        if rec[pen + 2:pen + 6] == WHITE: rec[pen + 2:pen + 6] = BLACK
    elif code == 7 and pen is not None:
        rec[pen + 2:pen + 6] = c_pen[2:6]
        if rec[pen] == 1: rec[pen] = 2
    elif code == 8 and fill is not None:
        rec[fill] = c_fill[0]
        if rec[fill + 2:fill + 6] == WHITE and rec[fill] not in (1, 2): rec[fill + 2:fill + 6] = BLACK
    elif code == 9 and fill is not None:
        rec[fill + 2:fill + 6] = c_fill[2:6]
        if rec[fill] == 1: rec[fill] = 2
    elif code == 44 and fill is not None: rec[fill + 1] = c_fill[1]


def turn(rec, angle):
    top, left, bottom, right = struct.unpack_from(">hhhh", rec, 0)
    if angle != 1800:
        cy, cx, h, w = (top + bottom) // 2, (left + right) // 2, bottom - top, right - left
        top, left, bottom, right = cy - w // 2, cx - h // 2, cy + w // 2, cx + h // 2
    struct.pack_into(">hhhh", rec, 0, top, left, bottom, right)


def object_after(code, chosen, rec, style):
    kind = rec[16]
    if code in ANGLES:
        angle = ANGLES[code]
        if kind in (FIELD, TEXT, PICTURE):
            rotation = (struct.unpack_from(">h", rec, 22)[0] + angle) % 3600
            struct.pack_into(">h", rec, 22, rotation)
            turn(rec, angle)
            if kind == PICTURE:
                if rotation and rec[FILL] == 1: rec[FILL], rec[FILL + 2:FILL + 6] = 2, WHITE
                elif not rotation and rec[FILL] == 2 and rec[FILL + 2:FILL + 6] == WHITE: rec[FILL] = 1
        elif 3 <= kind <= 7 and angle != 1800:
            turn(rec, 2700)
            if kind in (RISING, FALLING): rec[16] = FALLING if kind == RISING else RISING
        return
    if kind == FIELD:
        if code in (5, 6, 7, 8, 9, 44):
            graphic_code(code, chosen, style, F_PEN, F_FILL)
            graphic_code(code, chosen, style, F_BASE, None)
        elif code == 10:
            reps = struct.unpack_from(">h", rec, 30)[0] or 1
            wanted = struct.unpack_from(">h", chosen, 450)[0] or 1
            top, left, bottom, right = struct.unpack_from(">hhhh", rec, 0)
            one = (bottom - top) // reps
            struct.pack_into(">hhhh", rec, 0, top, left, top + one * wanted, right)
            struct.pack_into(">hH", rec, 30, wanted, struct.unpack_from(">H", chosen, 446)[0])
            if rec[37] != 5 and rec[36] != 3: rec[35] = chosen[448]
            style[F_LIST:F_LIST + 6] = chosen[454:460]
        elif code == 11:
            effect = style[F_FILL + 1]
            style[F_PEN:F_BASE + 6] = chosen[D_PEN:D_BASE + 6]
            style[F_FILL + 1] = effect
            style[F_BORDERS] = chosen[452]
        elif code in (12, 14, 16, 17, 18, 19, 20, 21, 25): text_code(code, chosen, style)
        elif code == 27: style[18:54] = chosen[slice(*D_NUMBER)]
        elif code == 28: style[54:104] = chosen[slice(*D_DATE)]
        elif code == 29: style[104:138] = chosen[slice(*D_TIME)]
        elif code == 34: style[F_GRAPHIC:F_GRAPHIC + 2] = chosen[slice(*D_PICTURE)]
    elif kind == TEXT:
        symbols = struct.unpack_from(">H", rec, 30)[0] & 0x08
        if code in (12, 14, 16, 17, 18, 19, 20, 21, 25): text_code(code, chosen, style)
        elif symbols and code == 27: style[18:54] = chosen[slice(*D_NUMBER)]
        elif symbols and code == 28: style[54:104] = chosen[slice(*D_DATE)]
        elif symbols and code == 29: style[104:138] = chosen[slice(*D_TIME)]
        elif code in (5, 6, 7, 8, 9, 44): graphic_code(code, chosen, rec, PEN, FILL)
    elif kind == PICTURE:
        flags = struct.unpack_from(">H", rec, 30)[0]
        if code == 21:
            rec[34:38] = chosen[10:14]
            flags = flags & ~0x40 if rec[34:37] == BLACK[:3] else flags | 0x40
        elif code == 34:
            flags = (flags & 0x40) | (struct.unpack_from(">H", chosen, 410)[0] & ~0x40)
        else:
            graphic_code(code, chosen, rec, PEN, FILL)
        struct.pack_into(">H", rec, 30, flags & 0xFFFF)
    elif 3 <= kind <= 7:
        old = rec[PEN + 1]
        graphic_code(code, chosen, rec, PEN, FILL)
        if code == 5 and kind in (RISING, FALLING):
            grow = rec[PEN + 1] // 2 - old // 2
            top, left, bottom, right = struct.unpack_from(">hhhh", rec, 0)
            struct.pack_into(">hhhh", rec, 0, top - grow, left - grow, bottom + grow, right + grow)


def defaults_after(code, chosen, stored):
    d = bytearray(stored)
    if code in (5, 6, 7, 8, 9, 11, 44):
        d[D_PEN:D_BASE + 6] = chosen[D_PEN:D_BASE + 6]
        d[452] = chosen[452]
    elif code == 10: d[446:460] = chosen[446:460]
    elif 12 <= code <= 21:
        style = bytearray(d[0:18])
        text_code(code, chosen, style)
        d[0:18] = style
    elif code == 25: d[0:18] = chosen[0:18]
    elif code in (22, 23, 24): d[0:290] = chosen[0:290]  # the character and the paragraph style
    elif code == 27: d[slice(*D_NUMBER)] = chosen[slice(*D_NUMBER)]
    elif code == 28: d[slice(*D_DATE)] = chosen[slice(*D_DATE)]
    elif code == 29: d[slice(*D_TIME)] = chosen[slice(*D_TIME)]
    elif code == 34: d[slice(*D_PICTURE)] = chosen[slice(*D_PICTURE)]
    elif code == 35:
        d[D_PEN:D_FILL + 6] = chosen[D_PEN:D_FILL + 6]
        d[430:446] = chosen[430:446]
    return bytes(d)


def parse(words):
    objects = [(bytes.fromhex(words[i]), b"" if words[i + 1] == "-" else bytes.fromhex(words[i + 1]))
               for i in range(0, len(words) - 1, 2)]
    return objects, bytes.fromhex(words[-1])


def main():
    round_, path = sys.argv[1], sys.argv[2]
    problems, codes = [], 0
    for line in open(path):
        head, before, after = line.split(" | ")
        code, alerts, chosen = head.split()
        code, alerts, chosen = int(code), int(alerts), bytes.fromhex(chosen)
        (old, old_defaults), (new, new_defaults) = parse(before.split()), parse(after.split())
        codes += 1
        selected_locked = any(r[17] & SELECTED and struct.unpack_from(">H", r, 18)[0] & LOCKED for r, _ in old)
        want_alerts = 1 if selected_locked and code in LOCK_SENSITIVE else 0
        if alerts != want_alerts:
            problems.append(f"code {code}: {alerts} alerts, not {want_alerts}")
        want_defaults = old_defaults if round_ == "selected" else defaults_after(code, chosen, old_defaults)
        for at in range(len(want_defaults)):
            if new_defaults[at] != want_defaults[at]:
                problems.append(f"code {code}: defaults byte {at} is {new_defaults[at]}, not {want_defaults[at]}")
        for n, ((rec, style), (got_rec, got_style)) in enumerate(zip(old, new)):
            rec, style = bytearray(rec), bytearray(style)
            locked = struct.unpack_from(">H", rec, 18)[0] & LOCKED
            takes = rec[17] & SELECTED and not locked
            if takes:
                object_after(code, chosen, rec, style)
            changed = (bytes(rec), bytes(style)) != (bytes(old[n][0]), old[n][1])
            got = bytearray(got_rec)
            if changed and not got[17] & CHANGED:
                problems.append(f"code {code}: object {n} changed but not marked")
            if not takes and got[17] & CHANGED:
                problems.append(f"code {code}: object {n} marked changed")
            got[17] &= ~CHANGED
            rec[17] &= ~CHANGED
            for what, want, have in (("record", rec, got), ("style", style, got_style)):
                for at in range(max(len(want), len(have))):
                    w = want[at] if at < len(want) else None
                    h = have[at] if at < len(have) else None
                    if w != h:
                        problems.append(f"code {code}: object {n} (type {old[n][0][16]}) {what} byte {at} is {h}, not {w}")
    for p in problems[:60]:
        print(p)
    print(f"checked {codes} codes")


main()
