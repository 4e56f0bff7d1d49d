#!/usr/bin/env bash
# A layout's colours printed under Wine on the display, driven with xdotool,
# onto the test printer (printer_helpers.sh), three times: a rectangle
# filled 3366CC, a field whose text is E08020 and a text object in 2080E0
# (RRGGBB), each time from a file whose own print options (`tqdb build`'s
# printsetup line) say how. Each job is rendered by gs without smoothing and
# its pixels read (ImageMagick) by Python:
#  1. plain options: the page's colours other than black and white are the
#     three of the layout, a horizontal line's (8 points high, its pen in
#     the grey pattern) and an embossed rectangle's fill (grey pattern) with
#     its bevels' shades (lightened and darkened by 0x4444 a 16-bit
#     channel); within the line's box about half the pixels are its colour
#     and the others white (the pattern, not a solid pen);
#  2. the standard-colour option: the fills and pens keep their colours,
#     each text colour becomes the standard colour Python takes from the
#     top bits of its red, green and blue (yellow and cyan here), and
#     nothing else shows;
#  3. settings asking the printer for black only: every pixel is black or
#     white, the dark fill and text (Python's lightness, blue / 8 + green / 2
#     + red / 16 + red / 4 on 16-bit channels under 0x7700) black where
#     they were drawn, the light text white (no black pixel where the first
#     job drew it).
# usage: print_colours_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe> <qvpro50_test_printer.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4 test_printer=$5
test_name=print_colours_test
. "$here/browse_helpers.sh"
. "$here/status_test_helpers.sh"
. "$here/printer_helpers.sh"
cleanup_more() {
  printer_down >/dev/null 2>&1
  forget_program_settings
}

job=$work/job.ps
printer_up TestPS "$job" || fail "the test printer could not be set up"

# One file per way of printing, printed once; its page as a PPM.
print_file() {
  local name=$1 setup=$2
  { printf 'field Name text\nrecord Colours\n%s\n' "$setup"
    printf 'layout Colours\npart body 300\n'
    printf 'rect 20 20 120 220 fill 3366CC\n'
    printf 'field Name 140 20 190 300 colour E08020 size 36 bold\n'
    printf 'text 200 20 250 300 colour 2080E0 size 36 bold | Printed\n'
    printf 'falling 262 20 270 220 pen 8 993366 penpattern 7\n'
    printf 'rect 20 240 120 400 pen 4 000000 fill 66CC99 pattern 7 effect 1\n'; } >"$work/$name.txt"
  tqdb build "$(winpath "$work/$name.TQ5")" "$(winpath "$work/$name.txt")" >/dev/null || fail "tqdb build of $name failed"
  start_program "$(winpath "$work/$name.TQ5")"
  last_log_line '^browse drawn record 1 ' >/dev/null || fail "$name: browse mode did not show record 1"
  xdotool windowfocus --sync "$frame" 2>/dev/null
  print_with
  one_printed_job "$work/$name.pages" >/dev/null || fail "$name: no whole job was printed"
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r100 -dTextAlphaBits=1 -dGraphicsAlphaBits=1 \
    -sOutputFile="$work/$name.png" "$job.pdf" || fail "$name: gs could not render the job"
  quit_program
}

print_file plain ""
last_log_line '^print colours colour standard 0 ' >/dev/null || fail "plain: the page was not printed in colour"
print_file standard "printsetup standard"
last_log_line '^print colours colour standard 1 ' >/dev/null || fail "standard: the option did not reach the page"
print_file black "printsetup black TestPS"
last_log_line '^print colours black standard 0 ' >/dev/null || fail "black: the printer's settings did not reach the page"

python3 - "$work" "$here" <<'PY' || fail "the printed colours differ from Python's"
import sys
work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
from screen_pixels import picture
from shape_effects_oracle import darken, lighten

def page(name):
    return picture(f"{work}/{name}.png")

def rgb(hex_colour):
    return tuple(int(hex_colour[i:i + 2], 16) for i in (0, 2, 4))

def standard(c):
    return tuple(255 if v & 0x80 else 0 for v in c)

def dark(c):
    r, g, b = (v * 257 for v in c)
    return b // 8 + g // 2 + r // 16 + r // 4 < 0x7700

FILL, FIELD, TEXT = rgb("3366CC"), rgb("E08020"), rgb("2080E0")
LINE, EMBOSSED = rgb("993366"), rgb("66CC99")
SHAPES = {LINE, EMBOSSED, rgb(lighten("66CC99")), rgb(darken("66CC99"))}
BW = {(0, 0, 0), (255, 255, 255)}

def colours(pixels):
    found = {}
    for p in pixels:
        if p not in BW:
            found[p] = found.get(p, 0) + 1
    return found

def near(a, b):
    return all(abs(x - y) <= 2 for x, y in zip(a, b))

def same_set(name, found, want):
    for c in found:
        if not any(near(c, w) for w in want):
            sys.exit(f"{name}: the page shows {c} ({found[c]} pixels), none of {sorted(want)}")
    for w in want:
        if not any(near(c, w) for c in found):
            sys.exit(f"{name}: the page shows no {w}; it shows {sorted(found)}")

w, h, plain = page("plain")
same_set("plain", colours(plain), {FILL, FIELD, TEXT} | SHAPES)
line = [(i % w, i // w) for i, p in enumerate(plain) if near(p, LINE)]
xs, ys = [x for x, _ in line], [y for _, y in line]
box = [plain[y * w + x] for y in range(min(ys), max(ys) + 1) for x in range(min(xs), max(xs) + 1)]
share = sum(1 for p in box if near(p, LINE)) / len(box)
if not 0.3 < share < 0.7 or any(not near(p, LINE) and p != (255, 255, 255) for p in box):
    sys.exit(f"plain: the line's box holds {share:.2f} of its colour, not its pattern's half on white")
_, _, std = page("standard")
same_set("standard", colours(std), {FILL, standard(FIELD), standard(TEXT)} | SHAPES)
_, _, black = page("black")
other = colours(black)
if other:
    sys.exit(f"black: the page shows {len(other)} colours besides black and white, e.g. {next(iter(other))}")
# Each object's pixels in the first job, and what they became.
for colour in (FILL, FIELD, TEXT):
    drawn = [i for i, p in enumerate(plain) if near(p, colour)]
    blacks = sum(1 for i in drawn if black[i] == (0, 0, 0))
    if dark(colour) and blacks < len(drawn) * 0.95:
        sys.exit(f"black: only {blacks} of the {len(drawn)} pixels of dark {colour} are black")
    if not dark(colour) and blacks:
        sys.exit(f"black: {blacks} of the {len(drawn)} pixels of light {colour} are black")
print(f"{w} x {h} pixels: plain {sorted(colours(plain))}, standard {sorted(colours(std))}, "
      f"black only black and white, the line's box {share:.2f} its colour", file=sys.stderr)
PY
printer_down || fail "the test printer could not be removed"
exit 0
