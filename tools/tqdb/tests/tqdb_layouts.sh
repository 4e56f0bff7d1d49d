#!/usr/bin/env bash
# Layouts written by `tqdb build` from the sample's description, read back
# with `tqdb layouts`, and drawn offscreen with `tqdb picture`: at zooms 25
# to 400 ImageMagick finds each part's fill and the frame of each field with
# four border sides where Python puts them from the listed geometry; the
# pens of rectangles are as thick as the zoom rule makes them at zooms 25 to
# 400; the blank-report boxes frame every field in black, its underlines
# rule every field with no value shown; layout mode's text and field
# boundaries show where the description puts them; list view stacks one body
# per record under the header; a text's symbols show the record's number, the
# page and today's date; objects marked to slide are listed with their
# marks, and a sliding body shrinks by what its three-line Notes field leaves
# free (tqdb pages against Python's sum of the heights). The sample made as
# the build makes it (its first order given a picture) lists every record,
# each with the Total of Python's sum of the amounts, though the file is
# read-only to the listing and has no room for the total's kept value. A
# picture line makes a picture object listed with its value's key, format
# and fill, its fill drawn over its frame and no further. Groups (nested,
# one locked) are listed with their markers' spans and flags, the markers'
# bounds uniting their members' as Python unites them; an unclosed group is
# refused. Each text's flags are listed, 0x08 (symbols) going with the
# 138-byte style. A text's own style runs are stored below its text (the
# table as Python's struct packs it, the descriptor 8E00) and listed as
# given; a run that does not read is refused.
# usage: tqdb_layouts.sh <tqdb> <Sample.txt>
set -euo pipefail
tqdb=$1 description=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../../tests/test_helpers.sh"
"$tqdb" build "$work/S.TQ5" "$description" >/dev/null
"$tqdb" layouts "$work/S.TQ5" >"$work/layouts.txt"
grep -q '^2 layouts$' "$work/layouts.txt" || fail "two layouts expected: $(cat "$work/layouts.txt")"
grep -q '^layout 2 key 020102 flags 0200$' "$work/layouts.txt" || fail "the list layout is not in list view"
# Every object of the description is listed, none skipped.
objects=$(grep -c '^  object ' "$work/layouts.txt")
wanted=$(sed -n '/^layout /,$p' "$description" | grep -Ec '^(field|text|rect|roundrect|oval|rising|falling) ')
[ "$objects" = "$wanted" ] || fail "$objects objects listed, $wanted described"
! grep -q skipped "$work/layouts.txt" || fail "objects of a sound layout were skipped"
pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info:- | cut -c1-6; }
for zoom in 25 50 100 200 400; do
  "$tqdb" picture "$work/S.TQ5" "$work/form.png" --zoom "$zoom" >/dev/null
  # Points to pixels, a colour (listed as BBGGRR) as RRGGBB.
  python3 - "$work/layouts.txt" "$description" "$zoom" >"$work/checks.txt" <<'PY'
import sys
listing, description, zoom = open(sys.argv[1]).read().splitlines(), open(sys.argv[2]).read().splitlines(), int(sys.argv[3])
px = lambda points: (points * zoom + 50) // 100
rgb = lambda bbggrr: bbggrr[4:6] + bbggrr[2:4] + bbggrr[0:2]
lines = [l.split() for l in listing]
layout1 = lines[1:next(i for i, w in enumerate(lines) if w[0] == "layout" and w[1] == "2")]
right = max(int(w[8]) for w in layout1 if w[0] == "object")
for w in layout1:
    if w[0] == "part" and w[7] == "2":
        top, height = int(w[3]), int(w[5])
        # Right of every object: only the part's fill.
        print(px(right + 10), px(top + height // 2), rgb(w[8]), f"part {w[1]}")
# Fields drawn with all four sides: their top-left corner in the pen's black.
fields = [w for w in layout1 if w[0] == "object" and w[3] == "0"]
bordered = [l.split() for l in description if l.startswith("field ") and "border tlbr" in l]
assert len(bordered) >= 4
for w in fields:
    top, left = int(w[5]), int(w[6])
    for d in bordered:
        numbers = [x for x in d if x.lstrip("-").isdigit()]
        if [int(n) for n in numbers[:2]] == [top, left]:
            print(px(left), px(top), "000000", f"field at {top} {left}")
PY
  while read -r x y colour what; do
    got=$(pixel "$work/form.png" "$x" "$y")
    [ "$got" = "$colour" ] || fail "zoom $zoom: $what is $got at $x $y, expected $colour"
  done <"$work/checks.txt"
  [ "$(wc -l <"$work/checks.txt")" -ge 6 ] || fail "too few checks"
done
# Pens at zooms 25 to 400: the top edge of each rectangle and rounded
# rectangle of the description, at its middle, is as thick as its pen scaled
# (a point more below zoom 75, one pixel at least), by Python's rounding.
for zoom in 25 50 75 100 150 200 300 400; do
  "$tqdb" picture "$work/S.TQ5" "$work/pens.png" --zoom "$zoom" >/dev/null
  python3 - "$description" "$zoom" "$work/pens.png" <<'PY' || fail "zoom $zoom: pen widths differ"
import subprocess, sys
description, zoom, picture = open(sys.argv[1]).read().splitlines(), int(sys.argv[2]), sys.argv[3]
px = lambda points: (points * zoom + 50) // 100
checked = 0
for line in description:
    w = line.split()
    if not w or w[0] not in ("rect", "roundrect") or "pen" not in w:
        continue
    top, left, bottom, right = map(int, w[1:5])
    pen, colour = int(w[w.index("pen") + 1]), w[w.index("pen") + 2]
    expected = max(px(pen if zoom >= 75 else pen + 1), 1)
    x = px((left + right) // 2)
    column = subprocess.run(["convert", picture, "-crop", f"1x{px(bottom) - px(top)}+{x}+{px(top)}", "+repage",
                             "-depth", "8", "txt:-"], capture_output=True, text=True, check=True).stdout
    shades = [l.split("#")[1][:6].upper() for l in column.splitlines()[1:]]
    run = next((i for i, c in enumerate(shades) if c != colour.upper()), len(shades))
    print(f"zoom {zoom}: {w[0]} at {top} {left} pen {pen}: {run} pixels, expected {expected}")
    if run != expected:
        sys.exit(1)
    checked += 1
sys.exit(0 if checked >= 2 else 1)
PY
done
# Blank-record report with boxes (0x4000 | 0x2000): the unbordered date field gets a black frame.
"$tqdb" picture "$work/S.TQ5" "$work/blank.png" --flags 806000 >/dev/null
[ "$(pixel "$work/blank.png" 120 138)" = 000000 ] || fail "the blank report does not frame the date field"
# Blank-record report (0x2000) with underlines (0x400): inside every text,
# number, date and time field (its border rows and columns left out) the only
# ink is black rules across the whole field; the report without 0x400 has no
# rule in a field whose style draws no baselines, and the record display
# shows the record's values as ink inside the fields.
"$tqdb" picture "$work/S.TQ5" "$work/values.png" --flags 800000 >/dev/null
"$tqdb" picture "$work/S.TQ5" "$work/plain.png" --flags 802000 >/dev/null
"$tqdb" picture "$work/S.TQ5" "$work/lines.png" --flags 802400 >/dev/null
python3 - "$description" "$work" <<'PY' || fail "the blank report's underlines differ"
import subprocess, sys
description, work = open(sys.argv[1]).read().splitlines(), sys.argv[2]
# The fields' types from their definitions, the form's fields from its layout.
layouts = [i for i, line in enumerate(description) if line.startswith("layout ")]
types = ("text", "number", "date", "time", "container")
kinds = {}
for line in description[:layouts[0]]:
    words = line.split()
    if words[:1] == ["field"] and any(w in types for w in words[2:]):
        at = next(i for i in range(2, len(words)) if words[i] in types)
        kinds[" ".join(words[1:at])] = words[at]
form = description[layouts[0]:layouts[1]]
def interior(picture, box):
    top, left, bottom, right = box
    out = subprocess.run(["convert", f"{work}/{picture}", "-crop", f"{right - left - 4}x{bottom - top - 4}+{left + 2}+{top + 2}",
                          "+repage", "-depth", "8", "txt:-"], capture_output=True, text=True, check=True).stdout
    rows = {}
    for line in out.splitlines()[1:]:
        place, colour = line.split(":")[0], line.split("#")[1][:6]
        x, y = (int(n) for n in place.split(","))
        rows.setdefault(y, []).append(sum(int(colour[i:i + 2], 16) for i in (0, 2, 4)) < 3 * 0x60)
    return [rows[y] for y in sorted(rows)]
fields, inked = 0, 0
for line in form:
    words = line.split()
    if words[:1] != ["field"] or " reps " in line + " ":
        continue
    name_end = next(i for i, w in enumerate(words) if w.lstrip("-").isdigit())
    name = " ".join(words[1:name_end])
    if kinds.get(name) not in ("text", "number", "date", "time"):
        continue
    box = [int(n) for n in words[name_end:name_end + 4]]
    rules = [all(r) for r in interior("lines.png", box)]
    stray = [i for i, r in enumerate(interior("lines.png", box)) if any(r) and not all(r)]
    if not any(rules) or stray:
        sys.exit(f"{name}: rules at rows {[i for i, r in enumerate(rules) if r]}, stray ink at rows {stray}")
    if " baselines" not in line and any(any(r) for r in interior("plain.png", box)):
        sys.exit(f"{name}: ink inside the blank field without underlines")
    inked += any(any(r) and not all(r) for r in interior("values.png", box))
    fields += 1
print(f"{fields} fields ruled, {inked} showing values in the record display")
sys.exit(0 if fields >= 6 and inked >= 4 else 1)
PY
# Layout-mode boundaries at zooms 100 and 200: text boundaries (0x40) frame a
# text object without a pen in grey, field boundaries (0x20) frame the field
# with a bottom border only in black; neither shows without its flag. The
# places come from the description's first text line without a pen and its
# field line with "border b".
read -r text_box field_box < <(python3 - "$description" <<'PY'
import sys
lines = open(sys.argv[1]).read().splitlines()
text = next(l.split()[1:5] for l in lines if l.startswith("text ") and " pen " not in l.split("|")[0])
field = next(l.split("border")[0].split()[-4:] for l in lines if l.startswith("field ") and " border b " in l + " ")
print(",".join(text), ",".join(field))
PY
)
[ -n "$field_box" ] || fail "the description has no text without a pen or no field with a bottom border only"
for zoom in 100 200; do
  for flags in 808000 808040 808020; do
    "$tqdb" picture "$work/S.TQ5" "$work/bounds.png" --flags "$flags" --zoom "$zoom" >/dev/null
    for item in "text:$text_box:808040:808080" "field:$field_box:808020:000000"; do
      IFS=: read -r what box shown colour <<<"$item"
      IFS=, read -r top left bottom right <<<"$box"
      t=$(( (top * zoom + 50) / 100 )) l=$(( (left * zoom + 50) / 100 ))
      b=$(( (bottom * zoom + 50) / 100 )) r=$(( (right * zoom + 50) / 100 ))
      left_edge=$(pixel "$work/bounds.png" "$l" $(( (t + b) / 2 )))
      top_edge=$(pixel "$work/bounds.png" $(( (l + r) / 2 )) "$t")
      if [ "$flags" = "$shown" ]; then
        [ "$left_edge" = "$colour" ] && [ "$top_edge" = "$colour" ] ||
          fail "zoom $zoom flags $flags: the $what boundary is $left_edge/$top_edge, not $colour"
      else
        [ "$left_edge" != "$colour" ] && [ "$top_edge" != "$colour" ] ||
          fail "zoom $zoom flags $flags: a $what boundary without its flag"
      fi
    done
  done
done
# List view: the header, then 25 rows of the body, then the footer.
"$tqdb" picture "$work/S.TQ5" "$work/list.png" --layout 2 >/dev/null
h=$(identify -format '%h' "$work/list.png")
[ "$h" = $((30 + 25 * 24 + 24)) ] || fail "the list is $h pixels high"
[ "$(pixel "$work/list.png" 470 15)" = DDE8F4 ] || fail "the list header is not filled"
[ "$(pixel "$work/list.png" 2 42)" = 000000 ] || fail "no marker band at the current record's row"
[ "$(pixel "$work/list.png" 2 66)" != 000000 ] || fail "a marker band at another row"
# A text with symbols, drawn for records 3 and 12: the offscreen tool draws
# each character as a box, so the words are counted in characters from the
# picture's dark columns: the record's number, "?" for the page (nothing is
# printed), today's date as Python writes it in the file's month/day/year and
# the merge field's value, the record's Name ("Name 3"). In layout mode
# (flag 0x8) the symbols stay as they are and the merge field shows
# "<<Name>>"; a merge field of no field stays as typed.
{
  echo "field Name text"
  echo "field Amount number"
  for n in $(seq 12); do echo "record Name $n|$((n * 1000)).5"; done
  echo "record Name 13|-2500.25"
  echo "layout Symbols"
  echo "part body 60"
  echo "text 8 8 40 700 size 18 | Record @@ page ## on // <<Name>> <<Nix>>"
  # The object's own formats: the date with a two-digit year and zeros, the
  # time with seconds and the noon text, the amount with thousands and two
  # decimals.
  echo "layout Formatted"
  echo "part body 60"
  echo "text 8 8 40 700 size 18 date 2 time 0007 number 000A 2 | // :: <<Amount>>"
  # A negative amount in the colour its format gives negatives, the rest of
  # the text in the text's own.
  echo "layout Owed"
  echo "part body 60"
  echo "text 8 8 40 700 size 18 colour 1F3F7F number 000A 2 negative FF0000 | Owed <<Amount>> by <<Name>>"
} >"$work/symbols.txt"
"$tqdb" build "$work/Symbols.TQ5" "$work/symbols.txt" >/dev/null
# The listing gives a text's flags: 0x08 and the 138-byte style for the
# text with symbols, neither for the sample's plain labels.
python3 - <("$tqdb" layouts "$work/Symbols.TQ5" --contents) <("$tqdb" layouts "$work/Symbols.TQ5" --styles) \
  <("$tqdb" layouts "$work/S.TQ5" --contents) <("$tqdb" layouts "$work/S.TQ5" --styles) <<'EOF' ||
import sys
def texts(contents, styles):
    """(flags, style length) of each text object, in object order."""
    flags = [l.split()[1] for l in open(contents) if l.startswith("    textflags ")]
    lines = open(styles).read().splitlines()
    sizes = [len(bytes.fromhex(lines[i + 2].split()[2])) for i, l in enumerate(lines)
             if l.startswith("  object ") and l.split()[3] == "1"]
    assert len(flags) == len(sizes), (flags, sizes)
    return list(zip(flags, sizes))
symbols, plain = texts(sys.argv[1], sys.argv[2]), texts(sys.argv[3], sys.argv[4])
assert symbols[0] == ("0008", 138), symbols
assert plain and all(t == ("0000", 18) for t in plain), plain
EOF
  fail "the texts' flags or style sizes are not listed as stored"
today=$(python3 -c 'import datetime; d = datetime.date.today(); print(f"{d.month}/{d.day}/{d.year}")')
word_lengths() {
  convert "$1" -crop "$(identify -format %w "$1")x40+0+0" +repage -colorspace Gray -scale "$(identify -format %w "$1")x1!" \
    -depth 8 txt:- | python3 -c '
import re, sys
dark = [int(m[1]) < 200 for m in (re.search(r"gray\((\d+)", l) for l in sys.stdin) if m]
words, run, gap = [], 0, 99
for d in dark + [False]:
    if d:
        if gap > 5: words.append(0)
        if run == 0: words[-1] += 1
        run, gap = run + 1, 0
    else:
        run, gap = 0, gap + 1
print(" ".join(map(str, words)))'
}
for case in "3 800000" "12 800000" "12 8"; do
  read -r record flags <<<"$case"
  "$tqdb" picture "$work/Symbols.TQ5" "$work/symbols.png" --record "$record" --flags "$flags" --zoom 200 >/dev/null
  if [ "$flags" = 8 ]; then expected="6 2 4 2 2 2 8 7"; else expected="6 ${#record} 4 1 2 ${#today} 4 ${#record} 7"; fi
  got=$(word_lengths "$work/symbols.png")
  [ "$got" = "$expected" ] || fail "record $record flags $flags: words of $got characters, not $expected"
done
for record in 3 12; do
  "$tqdb" picture "$work/Symbols.TQ5" "$work/formatted.png" --layout 2 --record "$record" --flags 800000 --zoom 200 >/dev/null
  expected=$(python3 -c "import datetime, sys; n = $record
print(len(datetime.date.today().strftime('%m/%d/%y')), len('12:00:00'), len('PM'), len(f'{n * 1000 + 0.5:,.2f}'))")
  got=$(word_lengths "$work/formatted.png")
  [ "$got" = "$expected" ] || fail "record $record in the object's formats: words of $got characters, not $expected"
done
# The words of the owed text in their colours, "COLOUR:CHARACTERS" (a
# column's colour is the text's 1F3F7F or red FF0000, whichever it holds).
coloured_words() {
  convert "$1" -crop "$(identify -format %w "$1")x40+0+0" +repage -depth 8 txt:- | python3 -c '
import re, sys
columns = {}
for line in sys.stdin:
    found = re.match(r"(\d+),\d+: .*#([0-9A-F]{6})", line)
    if found and found[2] in ("1F3F7F", "FF0000"):
        columns.setdefault(int(found[1]), set()).add(found[2])
words, run, gap, width = [], 0, 99, max(columns, default=0) + 2
for h in range(width):
    colours = columns.get(h, set())
    if len(colours) > 1:
        sys.exit(f"column {h} holds both colours")
    if colours:
        colour = "red" if colours == {"FF0000"} else "text"
        if gap > 5 or words[-1][0] != colour: words.append([colour, 0])
        if run == 0: words[-1][1] += 1
        run, gap = run + 1, 0
    else:
        run, gap = 0, gap + 1
print(" ".join(f"{c}:{n}" for c, n in words))'
}
for record in 12 13; do
  "$tqdb" picture "$work/Symbols.TQ5" "$work/owed.png" --layout 3 --record "$record" --flags 800000 --zoom 200 >/dev/null
  expected=$(python3 -c "n = $record
amount = f'{-2500.25 if n == 13 else n * 1000 + 0.5:,.2f}'
print('text:4', ('red:' if amount.startswith('-') else 'text:') + str(len(amount)), 'text:2 text:4', f'text:{len(str(n))}')")
  got=$(coloured_words "$work/owed.png")
  [ "$got" = "$expected" ] || fail "record $record owed: words $got, not $expected"
done
# Sliding: Name slides left; Notes (three 16-point lines, one word or none)
# and the line under it slide up and reduce the body.
cat >"$work/slide.txt" <<'DESC'
field Name text
field Notes text
record Ada|
record Bob|Word
record Cy|
record Dee|Two
layout Slides
part body 100 flags 80
field Name 8 40 28 140 size 12 slide lr
field Notes 30 40 78 300 size 12 slide ur
field Name 80 40 96 300 size 12 slide ura
DESC
"$tqdb" build "$work/slide.TQ5" "$work/slide.txt" >/dev/null
"$tqdb" layouts "$work/slide.TQ5" >"$work/slide.layouts"
for marks in "8 40 28 140 flags 0060" "30 40 78 300 flags 0050" "80 40 96 300 flags 8050"; do
  grep -q "bounds $marks\$" "$work/slide.layouts" || fail "no object listed with bounds $marks: $(cat "$work/slide.layouts")"
done
"$tqdb" pages "$work/slide.TQ5" | grep '^  part ' >"$work/slide.pages"
python3 - "$work/slide.txt" >"$work/slide.expected" <<'PY'
import sys
position = 0
for n, line in enumerate([l for l in open(sys.argv[1]) if l.startswith("record ")], 1):
    note = line.split("|")[1].strip()
    # Empty, Notes gives up all 48 points; with a word, two of its three lines.
    height = 100 - (32 if note else 48)
    print(f"  part body record {n} at {position} height {height}")
    position += height
PY
diff "$work/slide.expected" "$work/slide.pages" >&2 || fail "the sliding bodies are not as high as their notes leave them"

python3 "$(dirname "$description")/make_sample_picture.py" "$work/Sample.gif"
"$tqdb" setitems "$work/S.TQ5" 1 Photo "GIFf=$work/Sample.gif" >/dev/null
"$tqdb" records "$work/S.TQ5" >"$work/records.txt" || fail "the sample's records are not listed: $(tail -1 "$work/records.txt")"
python3 - "$description" "$work/records.txt" <<'PY' || fail "the listed totals are not Python's"
import sys
from decimal import Decimal
amounts = [Decimal(line.split("|")[2]) for line in open(sys.argv[1]) if line.startswith("record ")]
listed = open(sys.argv[2]).read().splitlines()
totals = [line.split(" = ")[1] for line in listed if line.startswith("  Total Amount = ")]
want = [str(sum(amounts))] * len(amounts)
sys.exit(0 if totals == want and f"{len(amounts)} records" in listed else f"totals {totals}, Python {want[:1]}")
PY
# A picture object: its items stored as a value of their own, listed with
# that value's key, its format and its fill; drawn offscreen, the fill covers
# its frame's corners and nothing beyond them.
convert -size 24x16 xc:'#C82828' "$work/red.ppm"
ppmtopict "$work/red.ppm" 2>/dev/null | tail -c +513 >"$work/red.pict"
printf '%s\n' "field Name text" "record One" "layout Pictures" "part body 200" \
  "picture 40 20 100 200 picture 0 fill 3070C0 | PICT=$work/red.pict" >"$work/picture.txt"
"$tqdb" build "$work/P.TQ5" "$work/picture.txt" >/dev/null
"$tqdb" layouts "$work/P.TQ5" | grep -q '^  object 0 type 2 bounds 40 20 100 200 picture 0[1-5][0-9A-F]* format 0000 fill 2 C07030$' ||
  fail "the picture object is not listed as built: $("$tqdb" layouts "$work/P.TQ5")"
"$tqdb" picture "$work/P.TQ5" "$work/picture.png" >/dev/null
for at in 20,40 199,40 20,99 199,99; do
  [ "$(pixel "$work/picture.png" "${at%,*}" "${at#*,}")" = 3070C0 ] || fail "the picture object's fill is not at $at"
done
for at in 19,40 200,99 20,39 199,100; do
  [ "$(pixel "$work/picture.png" "${at%,*}" "${at#*,}")" = FFFFFF ] || fail "the picture object's fill goes beyond its frame at $at"
done
# Groups: a locked outer group holding a rectangle and an inner group of an
# oval and a line; a locked text outside.
printf '%s\n' "field Name text" "record One" "layout Groups" "part body 300" "objgroup locked" \
  "rect 10 10 40 60" "objgroup" "oval 50 30 80 90" "rising 20 100 70 140" "endgroup" "endgroup" \
  "text 200 10 220 80 locked | Free" >"$work/groups.txt"
"$tqdb" build "$work/G.TQ5" "$work/groups.txt" >/dev/null
"$tqdb" layouts "$work/G.TQ5" >"$work/groups-listed.txt"
python3 - "$work/groups.txt" "$work/groups-listed.txt" <<'PY' || fail "the groups are not listed as built: $(cat "$work/groups-listed.txt")"
import sys
lines = [l.split() for l in open(sys.argv[1]).read().splitlines()[4:]]
# The records the description makes, with the markers' spans and bounds worked out here.
records, opened = [], []
for words in lines:
    if words[0] == "objgroup":
        opened.append(len(records))
        records.append({"type": 9, "locked": "locked" in words})
    elif words[0] == "endgroup":
        first = opened.pop()
        members = [r["bounds"] for r in records[first + 1:]]
        united = [min(b[0] for b in members), min(b[1] for b in members), max(b[2] for b in members), max(b[3] for b in members)]
        span = len(records) - first + 1
        records[first].update(bounds=united, span=span)
        records.append({"type": 8, "locked": records[first]["locked"], "bounds": united, "span": span})
    else:
        kinds = {"rect": 5, "oval": 7, "rising": 3, "text": 1}
        records.append({"type": kinds[words[0]], "bounds": [int(w) for w in words[1:5]], "locked": "locked" in words})
want = []
for n, r in enumerate(records):
    line = f"  object {n} type {r['type']} bounds {' '.join(map(str, r['bounds']))}"
    line += " flags 0002" if r["locked"] else ""
    line += f" span {r['span']}" if "span" in r else ""
    want.append(line)
got = [l for l in open(sys.argv[2]).read().splitlines() if l.startswith("  object ")]
sys.exit(0 if got == want else f"listed {got}, Python {want}")
PY
printf '%s\n' "field Name text" "record One" "layout Open" "part body 300" "objgroup" "rect 10 10 40 60" >"$work/open.txt"
! "$tqdb" build "$work/O.TQ5" "$work/open.txt" >/dev/null 2>&1 || fail "a group left open was built"
# Part flags, counts, break field names and tab words: a header with flags
# 45, a sub-summary by City breaking every 3 records, and fields whose tab
# words were stored (one more word than Name's 2 repetitions). Python reads
# the stored words from the file's entries (tqdb walk: the texts area 05
# below the layout, each object key, then item 0115) and expects the
# listing to show them cut to each field's repetitions, -1 where none.
printf '%s\n' 'field City text' 'field Name text reps 2' 'layout Groups' 'part header 50 flags 45' \
  'part leading-subsummary 20 break City every 3' 'part body 250' 'part footer 40' \
  'field Name 80 10 100 200 reps 2 tab 3,1,7' 'field City 120 10 140 200 tab 0' 'field City 150 10 170 200' \
  >"$work/tabs.txt"
"$tqdb" build "$work/T.TQ5" "$work/tabs.txt" >/dev/null
"$tqdb" layouts "$work/T.TQ5" >"$work/tabs.layouts"
"$tqdb" walk "$work/T.TQ5" >"$work/tabs.walk"
python3 - "$work/tabs.layouts" "$work/tabs.walk" <<'PY' || fail "parts or tab words not listed as stored: $(cat "$work/tabs.layouts")"
import re, struct, sys
listing = open(sys.argv[1]).read().splitlines()
walk = open(sys.argv[2]).read().splitlines()
assert "  counts parts 4 objects 3 fields 3" in listing, "counts"
parts = [l.split() for l in listing if l.startswith("  part ")]
assert [p[p.index("flags") + 1] for p in parts] == ["0045", "0000", "0000", "0000"], parts
assert parts[1][-4:] == ["every", "3", "break", "City"], parts[1]
stored = {}
for line in walk:
    m = re.match(r"^04/05/01/05/([0-9A-F]+)/0115/01 ([0-9A-F]*)$", line)
    if m:
        data = bytes.fromhex(m.group(2))
        stored[m.group(1)] = list(struct.unpack(">%dh" % (len(data) // 2), data))
assert [stored[k] for k in sorted(stored)] == [[3, 1, 7], [0]], stored
reps = [2, 1]
expected = [(w + [-1] * r)[:r] for w, r in zip([stored[k] for k in sorted(stored)], reps)]
tabs = [[int(w) for w in l.split()[1:]] for l in listing if l.startswith("    tab")]
assert tabs == expected, (tabs, expected)
PY

# A web setup's sort fields: stored below the setup and as the working sort
# order, a row per field in the order given; a field that does not exist
# fails the build.
cat >"$work/web.txt" <<'TXT'
field Name text
field City text
field Amount number
record Ada|Paris|10
websetup 1 sortfields Amount:desc,Name
layout Entry
part body 100
field Name 10 10 30 200
TXT
(cd "$work" && "$tqdb" build web.TQ5 web.txt >/dev/null) || fail "a web setup with sort fields was refused"
(cd "$work" && "$tqdb" keys web.TQ5) >"$work/web-keys.txt"
for rows in '^\[2\]\[25\]\[10\]\[00 0[12]\] = ' '^\[10\]\[00 0[12]\] = '; do
  [ "$(grep -c "$rows" "$work/web-keys.txt")" = 2 ] || fail "two sort rows $rows: $(grep '\[10\]' "$work/web-keys.txt")"
done
first=$(grep '^\[2\]\[25\]\[10\]\[00 01\]' "$work/web-keys.txt")
second=$(grep '^\[2\]\[25\]\[10\]\[00 02\]' "$work/web-keys.txt")
# Each row: its options word (2 descending), then the field's key.
[[ "$first" == *"= 0002020103"* && "$second" == *"= 0000020101"* ]] ||
  fail "the sort rows name Amount descending, then Name: $first / $second"
sed -i 's/sortfields Amount:desc,Name/sortfields Amount,Nobody/' "$work/web.txt"
! (cd "$work" && "$tqdb" build web.TQ5 web.txt >"$work/web-bad.txt" 2>&1) || fail "a sort field that does not exist was taken"
grep -q "no field Nobody" "$work/web-bad.txt" || fail "the refusal does not name the field: $(cat "$work/web-bad.txt")"

cat >"$work/runs.txt" <<'TXT'
field Name text
record Ada
layout Runs
part body 100
text 10 10 30 200 runs 0:b:18:FF0000,3:i:10:0000FF | Edsger
TXT
(cd "$work" && "$tqdb" build runs.TQ5 runs.txt >/dev/null) || fail "a text with runs was refused"
"$tqdb" layouts "$work/runs.TQ5" --contents >"$work/runs-list.txt"
grep -qx '    runs E 0:b:18:FF0000,3:i:10:0000FF' "$work/runs-list.txt" || fail "runs listed: $(cat "$work/runs-list.txt")"
"$tqdb" keys "$work/runs.TQ5" >"$work/runs-keys.txt"
python3 - "$work/runs-keys.txt" <<'PY'
import re, struct, sys
keys = dict(l.split(" = ", 1) for l in open(sys.argv[1]).read().splitlines() if " = " in l)
text = [k for k in keys if re.match(r"^\[4\]\[5\]\[1\]\[5\]\[\d+\]\[FF 00\]\[0\]$", k)]
assert len(text) == 1, keys
assert keys[text[0]] == "8E00", keys[text[0]]
def run(start, face, size, rgb):
    return struct.pack(">i8H", start, size + 3, size, 0, face, size, *(c * 257 for c in rgb))
table = struct.pack(">h", 2) + run(0, 0x100, 18, (255, 0, 0)) + run(3, 0x200, 10, (0, 0, 255))
assert keys[text[0][:-3] + "[1]"] == table.hex().upper(), (keys[text[0][:-3] + "[1]"], table.hex())
PY
sed -i 's/3:i:10:0000FF/3:x:10:0000FF/' "$work/runs.txt"
! (cd "$work" && "$tqdb" build runs2.TQ5 runs.txt >"$work/runs-bad.txt" 2>&1) || fail "a run that does not read was taken"
grep -q "expected: runs" "$work/runs-bad.txt" || fail "the refusal does not say what runs take: $(cat "$work/runs-bad.txt")"

echo "tqdb_layouts: passed"
