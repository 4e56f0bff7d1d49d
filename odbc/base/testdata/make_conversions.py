#!/usr/bin/env python3
"""Writes conversions.tsv: one conversion per line with its expected outcome.

Python's decimal module gives exact values, its float formatting the digits
of doubles ('%.14e', the C library's own digit conversion to 15 digits), struct
the rounding to single floats and datetime the calendar. The tests feed each
line through BaseConvertNum or BaseConvertDateTime.

Columns: source type, source value, target type, length option, scale,
direction flags, expected. Expected is "ok <value>", "warn <value>" (success
with warning 01S07) or "fail <SQLSTATE>". Truncation mode is 1 throughout.
"""
import datetime
import re
import struct
from decimal import Decimal, getcontext

getcontext().prec = 400

FETCH3, FETCH2, PARAM3, PARAM2 = 6, 5, 10, 9
SMALL = {"bit": (0, 1), "stiny": (-128, 127), "utiny": (0, 255), "sshort": (-32768, 32767),
         "ushort": (0, 65535), "slong": (-2**31, 2**31 - 1), "ulong": (0, 2**32 - 1)}
BIG = {"sbig": (-2**63, 2**63 - 1), "ubig": (0, 2**64 - 1)}
DAY_OFFSET = 1721425  # day number of a date = its proleptic ordinal + this

rows = []


def row(source, value, target, length, scale, direction, expected):
    rows.append("\t".join([source, value, target, str(length), str(scale), str(direction), expected]))


class Value:
    def __init__(self, number, floating, text_source):
        self.d = number
        self.floating = floating
        self.text_source = text_source


def parse_text(text):
    m = re.fullmatch(r"[ \t\r\n]*([+-])?[ \t\r\n]*(\d*)(?:\.(\d*))?(?:[eE](\S{1,4}))?[ \t\r\n]*", text)
    if not m or not (m.group(2) or m.group(3)):
        return None
    exponent = m.group(4)
    if exponent is not None and not re.fullmatch(r"[+-]?\d+", exponent):
        return None
    digits = ((m.group(2) or "") + (m.group(3) or "")).lstrip("0").rstrip("0")
    if len(digits) >= 80:
        return None
    return Decimal(text.strip().replace(" ", "").replace("\t", ""))


def overflow(value, direction):
    return "22001" if value.text_source and direction & 2 and direction & 8 else "22003"


def outcome(text, loss):
    return ("warn " if loss else "ok ") + text


def to_small(value, target, direction):
    low, high = SMALL[target]
    d = value.d
    ip = int(d)
    if value.floating:
        if target == "bit" and d < 0:
            return "fail 22003"
        loss = ip != d and (target == "bit" or direction & 5)
        lo32, hi32 = (0, 2**32 - 1) if target == "ulong" else (-2**31, 2**31 - 1)
        if not lo32 <= ip <= hi32 or not low <= ip <= high:
            return "fail 22003"
        return outcome(str(ip), loss)
    if abs(ip) > 4294967295 or not low <= ip <= high:
        return "fail " + overflow(value, direction)
    return outcome(str(ip), ip != d)


def to_big(value, target, direction):
    low, high = BIG[target]
    ip = int(value.d)
    if abs(ip) > 2**64 - 1 or not low <= ip <= high:
        return "fail " + overflow(value, direction)
    return outcome(str(ip), ip != value.d)


def to_packed(value, precision, scale, direction):
    d = value.d
    ip = abs(int(d))
    if d != 0 and len(str(ip)) > precision - scale:
        return "fail " + overflow(value, direction)
    kept = (abs(d) * 10**scale).to_integral_value(rounding="ROUND_DOWN")
    loss = kept != abs(d) * 10**scale and direction & 1
    digits = str(int(kept)).rjust(precision | 1, "0") + ("d" if d < 0 else "c")
    return outcome(digits, loss)


def sixteen_digits(d):
    sign, digits, exponent = d.as_tuple()
    cut = len(digits) - 16
    if cut > 0:
        d = Decimal((sign, digits[:16], exponent + cut))
    return d


def to_double(value, single):
    d = value.d
    if d == 0:
        return "ok 0.0"
    if not -306 <= d.adjusted() + 1 <= 309:
        return "fail 22003"
    result = float(sixteen_digits(d))
    if single:
        if abs(result) > 3.4028235e38:
            return "fail 22003"
        result = struct.unpack("f", struct.pack("f", result))[0]
    return "ok " + repr(result)


def to_text(value, room, direction):
    d = value.d
    if d == 0:
        return "ok 0" if room >= 1 else "fail " + ("22001" if direction & 2 and direction & 8 else "22003")
    sign, digit_tuple, _ = abs(d).normalize().as_tuple()
    digits = "".join(map(str, digit_tuple))
    e = abs(d).normalize().adjusted() + 1
    whole = (digits[:e] + "0" * (e - len(digits))) if e > 0 else ""
    fraction = digits[e:] if e >= 0 else "0" * (-e) + digits
    text = ("-" if d < 0 else "") + whole
    fail = "fail " + ("22001" if direction & 2 and direction & 8 else "22003")
    if len(text) > room:
        if not value.floating or len(digits) < 2:
            return fail
        tail = "E" + str(e - 1)
        fixed = (1 if d < 0 else 0) + 2 + len(tail)
        if fixed + 1 > room:
            return fail
        more = room - fixed
        return outcome(("-" if d < 0 else "") + digits[0] + "." + digits[1:1 + more] + tail, len(digits) - 1 > more)
    # A floating number below 1 whose plain fraction, cut to the room, keeps
    # fewer of its digits than its exponent form goes in the exponent form
    # (a cut that keeps none would read as zero).
    tail = "E" + str(e - 1)
    fixed = (1 if d < 0 else 0) + 2 + len(tail)
    more = room - fixed
    if value.floating and not whole and fixed + 1 <= room:
        kept = room - len(text) - 1 - (len(fraction) - len(fraction.lstrip("0")))
        if kept < len(digits) and kept < 1 + min(len(digits) - 1, more):
            point = "." if len(digits) > 1 else ""
            return outcome(text + digits[0] + point + digits[1:1 + more] + tail, len(digits) - 1 > more)
    left = room - len(text) - 1
    if fraction and left >= 1:
        text += "." + fraction[:left]
    return outcome(text, bool(fraction) and left < len(fraction))


def number_targets(source, shown, value):
    for direction in (FETCH3, PARAM3, FETCH2):
        for target in SMALL:
            row(source, shown, target, 0, 0, direction, to_small(value, target, direction))
        for target in BIG:
            row(source, shown, target, 0, 0, direction, to_big(value, target, direction))
        row(source, shown, "packed", 7, 2, direction, to_packed(value, 7, 2, direction))
        row(source, shown, "packed", 4, 0, direction, to_packed(value, 4, 0, direction))
        row(source, shown, "double", 0, 0, direction, to_double(value, False))
        row(source, shown, "float", 0, 0, direction, to_double(value, True))
        for room in (1, 4, 10, 25):
            row(source, shown, "char", room, 0, direction, to_text(value, room, direction))


TEXTS = ["0", "-0", "1", "-1", " -12.50 ", "1e3", "+7.", ".5", "-.5", "0.0001", "127", "128", "-129", "255", "256",
         "32767", "-32768", "65536", "2147483647", "-2147483648", "2147483648", "4294967295", "4294967296",
         "12345678901", "9223372036854775807", "-9223372036854775808", "18446744073709551615",
         "18446744073709551616", "123.456", "-99999.995", "1.5e300", "1e-306", "1E-307", "3.4e38", "3.5e38",
         "12345678901234567890123", "0.00000000000000000000012345", "1e", "abc", "", "1.2.3", "--1", "1e-5",
         "99999.999", "100000", "00001234.5000", "6.02214076e23"]
for text in TEXTS:
    parsed = parse_text(text)
    if parsed is None:
        for direction in (FETCH3, PARAM3):
            for target in ("slong", "double", "char"):
                row("char", text, target, 10, 0, direction, "fail 22018")
        continue
    number_targets("char", text, Value(parsed, False, True))

INTEGERS = {"stiny": [-128, -1, 0, 127], "utiny": [0, 255], "sshort": [-32768, 32767], "ushort": [65535],
            "slong": [-2147483648, -100, 2147483647], "ulong": [4294967295, 2147483648],
            "sbig": [-9223372036854775808, 9223372036854775807, 12345678901], "ubig": [18446744073709551615]}
for source, values in INTEGERS.items():
    for number in values:
        number_targets(source, str(number), Value(Decimal(number), False, False))

DOUBLES = [0.0, 1.0, -1.0, 0.5, -0.5, 2.5, 7.75, 0.1, 1.0 / 3.0, 123456.789, -2147483648.0, 2147483647.5,
           2147483648.0, 4294967295.0, 4294967296.0, 1e15, 1.2345678901234567e19, 1.5e300, -1.5e-300, 3.0e38,
           1e39, 9.999999999999999e22]
for number in DOUBLES:
    digits = Decimal("%.14e" % number)
    number_targets("double", repr(number), Value(digits, True, False))
for number in [0.1, 1.5, -3.25, 16777217.0, 3.4028234e38, 1e-10]:
    single = struct.unpack("f", struct.pack("f", number))[0]
    digits = Decimal("%.6e" % single)
    number_targets("float", repr(single), Value(digits, True, False))

# Dates and times.
def date_text(d):
    return "%04d-%02d-%02d" % (d.year, d.month, d.day)


DATES = [datetime.date(1, 1, 1), datetime.date(1582, 10, 15), datetime.date(1900, 2, 28), datetime.date(2000, 2, 29),
         datetime.date(2000, 12, 31), datetime.date(2024, 7, 4), datetime.date(9999, 12, 31)]
for d in DATES:
    shown = date_text(d)
    row("date", shown, "slong", 0, 0, FETCH3, "ok %d" % (d.toordinal() + DAY_OFFSET))
    row("slong", str(d.toordinal() + DAY_OFFSET), "date", 0, 0, FETCH3, "ok " + shown)
    row("date", shown, "char", 10, 0, FETCH3, "ok " + shown)
    row("date", shown, "char", 9, 0, FETCH3, "fail 22003")
    row("date", shown, "char", 9, 0, PARAM3, "fail 22001")
    row("date", shown, "timestamp", 0, 0, FETCH3, "ok %s 00:00:00.000000000" % shown)
    for direction in (FETCH3, PARAM3, FETCH2):
        row("char", shown, "date", 0, 0, direction, "ok " + shown)
        row("char", "  %s  " % shown, "timestamp", 0, 0, direction, "ok %s 00:00:00.000000000" % shown)

for text in ["2001-02-29", "1900-02-29", "2000-13-01", "2000-00-10", "2000-04-31", "0000-01-01", "2000-02-30"]:
    try:
        datetime.date.fromisoformat(text)
        expected = "ok " + text
    except ValueError:
        expected = "fail 22007"
    for direction in (FETCH3, PARAM2):
        row("char", text, "date", 0, 0, direction, expected)
for text in ["abcd-ef-gh", "2000/1/1", "20000101", "12:3a:00"]:
    row("char", text, "date", 0, 0, FETCH3, "fail 22018")
    row("char", text, "date", 0, 0, FETCH2, "fail 22008")

for seconds in [0, 1, 59, 3600, 43200, 86399]:
    t = (datetime.datetime(2000, 1, 1) + datetime.timedelta(seconds=seconds)).time()
    shown = t.strftime("%H:%M:%S")
    row("time", shown, "slong", 0, 0, FETCH3, "ok %d" % seconds)
    row("slong", str(seconds), "time", 0, 0, FETCH3, "ok " + shown)
    row("time", shown, "char", 8, 0, FETCH3, "ok " + shown)
    row("char", shown, "time", 0, 0, FETCH3, "ok " + shown)
row("slong", "86400", "time", 0, 0, FETCH3, "fail 22003")
row("slong", "-1", "time", 0, 0, FETCH3, "fail 22003")
for text in ["24:00:00", "23:60:00", "23:59:60"]:
    row("char", text, "time", 0, 0, FETCH3, "fail 22018")
    row("char", text, "time", 0, 0, FETCH2, "fail 22008")

STAMPS = [(datetime.datetime(2000, 1, 1, 12, 0, 0), 0), (datetime.datetime(1999, 12, 31, 23, 59, 59), 123456789),
          (datetime.datetime(2024, 2, 29, 6, 30, 15), 500000000), (datetime.datetime(1, 1, 1, 0, 0, 1), 0)]
for stamp, nanoseconds in STAMPS:
    shown = stamp.strftime("%Y-%m-%d %H:%M:%S").rjust(19, "0") + ".%09d" % nanoseconds
    shown = "%04d" % stamp.year + shown[4:] if stamp.year < 1000 else shown
    for scale in (0, 3, 9):
        text = shown[:19] if scale == 0 else shown[:20 + scale]
        row("timestamp", shown, "char", 30, scale, FETCH3, "ok " + text)
    row("timestamp", shown, "char", 20, 3, FETCH3, "warn " + shown[:20])
    row("timestamp", shown, "char", 18, 3, FETCH3, "fail 22003")
    has_time = stamp.time() != datetime.time(0) or nanoseconds
    row("timestamp", shown, "date", 0, 0, FETCH3, ("warn " if has_time else "ok ") + shown[:10])
    row("timestamp", shown, "date", 0, 0, PARAM3, "fail 22008" if has_time else "ok " + shown[:10])
    row("timestamp", shown, "time", 0, 0, FETCH3, "warn " + shown[11:19])
    row("char", shown, "timestamp", 0, 0, FETCH3, "ok " + shown)
    row("char", shown[:19], "timestamp", 0, 0, FETCH3, "ok " + shown[:19] + ".000000000")
    row("char", shown[:16], "timestamp", 0, 0, FETCH3, "ok " + shown[:16] + ":00.000000000")
    row("char", shown + "123", "timestamp", 0, 0, FETCH3, "warn " + shown)
    row("char", shown + "123", "timestamp", 0, 0, PARAM3, "fail 22008")
    row("char", shown + "123", "timestamp", 0, 0, FETCH2, "ok " + shown)
    row("char", shown + "123", "timestamp", 0, 0, PARAM2, "warn " + shown)
    row("char", shown, "date", 0, 0, FETCH3, ("warn " if has_time else "ok ") + shown[:10])
    row("char", shown, "time", 0, 0, FETCH3, "warn " + shown[11:19])
    day = stamp.date().toordinal() + DAY_OFFSET
    # The same double arithmetic the conversion does, then its 15 significant digits.
    whole = day + (stamp.hour * 3600.0 + stamp.minute * 60.0 + stamp.second) / 86400.0 + nanoseconds / 86400000000000.0
    row("timestamp", shown, "double", 0, 0, FETCH3, "ok " + repr(float(Decimal("%.14e" % whole))))

with open("conversions.tsv", "w") as out:
    out.write("# generated by make_conversions.py\n")
    out.write("\n".join(rows) + "\n")
print(len(rows), "conversions")
