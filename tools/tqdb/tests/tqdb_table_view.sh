#!/bin/bash
# Table view on find_oracle.py's 2,000 seeded records (a unique word, a
# number and a date each), natively through tqdb: the variant made by
# `tqdb build` has columns 120, 75 and 75 points wide (a field showing three
# repetitions 50, a container 75); header clicks sort the records as
# Python sorts them (ascending, descending on the next click, two columns
# with Shift and Command), and the stored sort entries are byte for byte
# what Python's struct packs; a header drag reorders the variant's columns
# in the file, but not for a user whose changes stay in the window; an edge
# dragged past its left leaves 2 points, one leaving 1 keeps 1; a width
# that would bring the table to 8000 points keeps the column as it was;
# drawn as a table, the grid lines stand at the columns' pixel edges.
# usage: tqdb_table_view.sh <tqdb> <find_oracle.py>
set -u
tqdb=$1 oracle=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
. "$(dirname "$0")/../../tests/test_helpers.sh"

python3 "$oracle" make 2000 2611 "$dir/find.txt" || fail "no description"
echo tableview >>"$dir/find.txt"
"$tqdb" build "$dir/many.TQ5" "$dir/find.txt" >/dev/null || fail "tqdb build"
"$tqdb" records "$dir/many.TQ5" >"$dir/records.txt" || fail "tqdb records"
grep '^record ' "$dir/records.txt" | awk '{ print $4 }' >"$dir/ids.txt"
"$tqdb" fields "$dir/many.TQ5" | awk '/^[0-9]/ { print $3, $2 }' >"$dir/keys.txt"

# Widths by kind, in points, as `tqdb layouts` reads the variant back.
widths() { "$tqdb" layouts "$1" | awk '$1 == "column" { printf "%d ", $8 - $6 }'; }
[ "$(widths "$dir/many.TQ5")" = "120 75 75 " ] || fail "widths $(widths "$dir/many.TQ5")"
cat >"$dir/kinds.txt" <<'EOF'
field Name text
field Amount number
field Scores number reps 3
field Day date
field Photo container
record Ann|1|1;2;3|1/2/2026|
record Bob|22|4;5;6|3/4/2026|
layout Kinds
part body 100
field Name 10 10 26 200
field Amount 30 10 46 200
field Scores 50 10 66 200 reps 3
field Day 70 10 86 200
field Photo 10 210 90 300
tableview
EOF
"$tqdb" build "$dir/kinds.TQ5" "$dir/kinds.txt" >/dev/null || fail "tqdb build kinds"
# (two records: the picture below draws their rows)
[ "$(widths "$dir/kinds.TQ5")" = "120 75 50 75 75 " ] || fail "widths by kind $(widths "$dir/kinds.TQ5")"
"$tqdb" layouts "$dir/kinds.TQ5" | grep -q '^  table counter 3FFF flags 0273 rowheight 17$' || fail "table settings"

# Drawn as a table (ImageMagick reads the pixels back): the grid's
# vertical lines (grey 808080) across a row at x 0 and at each column's
# right edge, its width in pixels at the zoom: 120 75 50 75 75 points.
# The header row is 12 + 5 points high, a row 17 (a 12-point line, 15 with
# its descent, + 2).
while read -r zoom row want; do
  "$tqdb" picture "$dir/kinds.TQ5" "$dir/table.png" --view table --zoom "$zoom" >/dev/null || fail "picture at $zoom"
  lines=$(convert "$dir/table.png" -crop "2000x1+0+$row" txt:- | grep -i '#808080' | cut -d, -f1 | tr '\n' ' ')
  lines=$(echo $lines)
  [ "$lines" = "$want" ] || fail "at zoom $zoom the grid lines are at $lines, not $want"
done <<'ZOOMS'
100 24 0 119 194 244 319 394
200 48 0 239 389 489 639 789
ZOOMS

# Header clicks (columns 0 Word, 1 Amount, 2 Day) and the order Python gives.
while IFS='|' read -r clicks specs flags; do
  cp "$dir/many.TQ5" "$dir/click.TQ5"
  read -r -a click <<<"$clicks"
  "$tqdb" tableview "$dir/click.TQ5" 1 "${click[@]}" >"$dir/out.txt" || fail "tableview $clicks: $(tail -2 "$dir/out.txt")"
  read -r -a spec <<<"$specs"
  if [ "$specs" = Word:desc ]; then
    # The words are unique: descending is ascending turned round.
    python3 "$oracle" order "$dir/records.txt" "$dir/ids.txt" Word | tac >"$dir/order.txt"
  else
    python3 "$oracle" order "$dir/records.txt" "$dir/ids.txt" "${spec[@]}" >"$dir/order.txt"
  fi
  python3 - "$dir/out.txt" "$dir/order.txt" "$dir/keys.txt" "$clicks" "$specs" "$flags" <<'PY' || exit 1
import struct, sys
out, order, keys, clicks, specs, flags = sys.argv[1:]
lines = [l.split() for l in open(out)]
assert lines[-1] == ["code", "0"] and lines[-2] == ["sorted", "2000"], (clicks, lines[-2:])
got = [int(l[0]) for l in lines if len(l) == 2 and l[0].isdigit()]
def serial(text):
    b = bytes.fromhex(text)
    return b[0] if len(b) == 1 else 128 + ((b[0] & 0x7F) << 8 | b[1])
want = [serial(t) for t in open(order).read().split()]
if got != want:
    at = next(i for i, (a, b) in enumerate(zip(got, want)) if a != b)
    sys.exit(f"tqdb_table_view: {clicks} sorts unlike Python's {specs} at row {at + 1}")
# Entry n at [3][2][0][n]: 0, the direction, field key and relationship key
# in 6 bytes each, the value list key's length byte: 15 bytes.
key = {name: bytes.fromhex(k) for name, k in (l.split() for l in open(keys))}
entries = [(l[1], l[2]) for l in lines if l[0] == "entry"]
expected = []
for n, (spec, flag) in enumerate(zip(specs.split(), flags.split()), 1):
    name = spec.split(":")[0]
    expected.append(("0302%04X" % n, struct.pack(">BB6s6sB", 0, int(flag), key[name], b"", 0).hex().upper()))
if entries != expected:
    sys.exit(f"tqdb_table_view: {clicks} stores {entries}, Python packs {expected}")
PY
done <<'CLICKS'
click 0|Word|1
click 0 click 0|Word:desc|2
click 2 click 2|Day:desc|2
click 1|Amount|1
click 1 click 1|Amount:desc|2
click 1 click 1 click 1|Amount|1
click 2 shift 1|Amount Day|1 1
click 2 command 1|Amount Day|1 1
click 1 click 1 command 2|Amount:desc Day|2 1
click 2 command 1 command 2|Amount|1
CLICKS

columns() { "$tqdb" layouts "$1" | awk '$1 == "column" { printf "%s:%d-%d ", $4, $6, $8 }'; }
# A drag of the selected Day column before Word, in the file.
cp "$dir/many.TQ5" "$dir/move.TQ5"
"$tqdb" tableview "$dir/move.TQ5" 1 click 2 move 0 >/dev/null || fail "move"
[ "$(columns "$dir/move.TQ5")" = "020103:0-75 020101:75-195 020102:195-270 " ] || fail "moved: $(columns "$dir/move.TQ5")"
# Day selected again and dropped after the last column.
"$tqdb" tableview "$dir/move.TQ5" 1 click 0 move 3 >/dev/null || fail "move to the end"
[ "$(columns "$dir/move.TQ5")" = "020101:0-120 020102:120-195 020103:195-270 " ] ||
  fail "moved to the end: $(columns "$dir/move.TQ5")"
# The window shows the move, the file keeps its columns.
cp "$dir/many.TQ5" "$dir/window.TQ5"
shown=$("$tqdb" tableview "$dir/window.TQ5" 1 --window-only click 2 move 0 drag 0 30 | awk '$1 == "column" { printf "%s:%d-%d ", $4, $6, $8 }')
[ "$shown" = "020103:0-105 020101:105-225 020102:225-300 " ] || fail "the window shows $shown"
[ "$(columns "$dir/window.TQ5")" = "020101:0-120 020102:120-195 020103:195-270 " ] ||
  fail "a change for the window reached the file: $(columns "$dir/window.TQ5")"
cmp -s <("$tqdb" layouts "$dir/window.TQ5") <("$tqdb" layouts "$dir/many.TQ5") || fail "the window-only layouts changed"

# Edge drags and widths (Word 120 points in a table of 270).
while read -r action column value want total; do
  cp "$dir/many.TQ5" "$dir/width.TQ5"
  "$tqdb" tableview "$dir/width.TQ5" 1 "$action" "$column" "$value" >/dev/null || fail "$action $value"
  got=$(columns "$dir/width.TQ5")
  read -r -a cols <<<"$got"
  first=${cols[0]#*:}
  last=${cols[2]#*-}
  [ "$((${first#*-} - ${first%-*}))" = "$want" ] && [ "$last" = "$total" ] ||
    fail "$action $column $value gives $got, not width $want and total $total"
done <<'WIDTHS'
drag 0 30 150 300
drag 0 -119 1 151
drag 0 -120 2 152
drag 0 -400 2 152
width 0 7849 7849 7999
width 0 7850 120 270
width 0 9000 120 270
WIDTHS
echo "tqdb_table_view: passed"
