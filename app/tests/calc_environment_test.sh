#!/usr/bin/env bash
# Calculations in the program read what lies beyond their record, under
# Wine on the display. The sample's description gets four unstored
# calculations: By City = SummaryByBreak(Total Amount, City), Layout Now =
# Status(LayoutName), All Layouts = LayoutNames(Status(FileName)) and Order
# Fields = LayoutFieldNames(Status(FileName), "Orders") and Tags Type =
# FieldType(Status(FileName), "Tags"), and two layouts:
# the list Cities (City, By City, Layout Now) and the form Design (the other
# two). A file whose opening script goes to Cities and sorts by City shows,
# row by row as tesseract reads them, each row's city with the sum of
# Amount over that city's records as Python adds them from `tqdb records`,
# and "Cities" as the current layout. A second file whose opening script
# goes to Design shows Tags' storage kind, type and repetitions as `tqdb
# fields` gives them, the layout names in the order `tqdb layouts` lists
# them and the field names of layout Orders in its object order.
# usage: calc_environment_test.sh <wine-run> <QVPRO50.exe> <Sample.txt> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 description=$4 tqdb=$5
test_name=calc_environment_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"

# The sample with the calculations (after its own fields) and the layouts.
# $1: the layout the opening script goes to; $2: more opening steps.
describe() {
  sed -n '/^calc Gross /q;p' "$description"
  grep '^calc Gross ' "$description"
  cat <<'LINES'
calc By City number = SummaryByBreak(Total Amount, City)
calc Layout Now text = Status(LayoutName)
calc All Layouts text = LayoutNames(Status(FileName))
calc Order Fields text = LayoutFieldNames(Status(FileName), "Orders")
calc Tags Type text = FieldType(Status(FileName), "Tags")
LINES
  sed -n '/^calc Gross /,$p' "$description" | tail -n +2
  cat <<'LINES'
layout Cities list
part header 30
text 8 8 24 160 bold | City
part body 24
field City 32 8 50 160
field By City 32 170 50 300 number 000A 2
field Layout Now 32 310 50 420
layout Design
part body 440
field Tags Type 10 20 28 320
field All Layouts 40 20 120 320
field Order Fields 130 20 410 320
LINES
  printf 'script Opened\nstep 6 0x4 layout=%s\n%s' "$1" "$2"
  echo "opening-script Opened"
}
build() {
  describe "$2" "$3" >"$work/$1.txt"
  (cd "$work" && "$wine_run" "$tqdb" build "$1.TQ5" "$(winpath "$work/$1.txt")" >"$work/build.txt" 2>&1) ||
    fail "tqdb did not build $1: $(tail -3 "$work/build.txt")"
}
build Cities Cities $'step 39 0x60 sorts=City\n'
build Design Design ''
tq records "$(winpath "$work/Cities.TQ5")" >"$work/records.txt"

# tesseract's line of a box of the screenshot $1: width height x y.
read_box() {
  convert "$1" -crop "$2x$3+$4+$5" +repage -colorspace Gray -resize 400% -bordercolor white -border 20 \
    "$work/box.png"
  tesseract "$work/box.png" "$work/box" --psm 7 >/dev/null 2>&1
  head -1 "$work/box.txt"
}

start "$work/Cities.TQ5"
wait_line "$log" '^opening script .* performed 0' || fail "the opening script was not performed"
wait_line "$log" '^browse records reordered' || fail "the opening script did not sort"
read -r x y w h < <(drawn_record_at 1) || fail "the sorted list was not drawn"
sleep 1
shot=$work/cities.png
import -window root "$shot" || fail "no screenshot"
rows=$(( (h - 30 - 24) / 24 ))
[ "$rows" -ge 10 ] || fail "too few rows visible: $rows"
[ "$rows" -gt 25 ] && rows=25
for row in $(seq 1 "$rows"); do
  top=$((y + 30 + (row - 1) * 24 + 2))
  printf '%s\t%s\t%s\n' "$(read_box "$shot" 150 18 $((x + 8)) "$top")" \
    "$(read_box "$shot" 128 18 $((x + 171)) "$top")" "$(read_box "$shot" 108 18 $((x + 311)) "$top")"
done >"$work/read.txt"
python3 - "$work/records.txt" "$work/read.txt" "$here" <<'PY' || fail "the rows do not read Python's sums by city"
import difflib, sys
from decimal import Decimal
sys.path.insert(0, sys.argv[3])
from tqdb_records import records
records = records(sys.argv[1])
sums = {}
for r in records:
    sums[r["City"]] = sums.get(r["City"], Decimal(0)) + Decimal(r["Amount"])
cities = sorted((r["City"] for r in records), key=str.lower)
for row, line in enumerate(open(sys.argv[2])):
    city_read, sum_read, layout_read = (line.rstrip("\n").split("\t") + ["", ""])[:3]
    city = cities[row]
    closest = max(sums, key=lambda c: difflib.SequenceMatcher(None, c.lower(), city_read.lower()).ratio())
    assert closest == city, f"row {row + 1} reads city {city_read!r}, Python sorts {city} there"
    want = f"{sums[city]:.2f}"
    got = sum_read.replace(",", "").replace(" ", "")
    assert got == want, f"row {row + 1} ({city}) reads the sum {sum_read!r}, Python adds {want}"
    assert layout_read.strip() == "Cities", f"row {row + 1} reads the layout {layout_read!r}, not Cities"
print(f"{row + 1} rows read Python's sums by city", file=sys.stderr)
PY
exit_program

# The design functions: the layouts and layout Orders' fields, as tqdb lists them.
tq layouts "$(winpath "$work/Design.TQ5")" --contents >"$work/layouts.txt"
tq fields "$(winpath "$work/Design.TQ5")" >"$work/fields.txt"
python3 - "$work/layouts.txt" "$work/fields.txt" >"$work/expected.txt" <<'PY' || fail "tqdb lists no layouts"
import re, sys
names, fields = {}, {}
for line in open(sys.argv[2]):
    m = re.match(r"\d+ ([0-9A-F]+) (.*?) kind=", line)
    if m:
        fields[m.group(1)] = m.group(2)
layouts, layout = [], None
for line in open(sys.argv[1]):
    line = line.strip()
    if line.startswith("layout "):
        layout = {"fields": []}
        layouts.append(layout)
    elif line.startswith("counter "):
        layout["name"] = line.split(" name ", 1)[1]
    elif line.startswith("order "):
        layout["order"] = int(line.split()[1])
    elif line.startswith("field "):
        layout["fields"].append(fields[line.split()[1]])
layouts.sort(key=lambda l: l["order"])
orders = next(l for l in layouts if l["name"] == "Orders")
# FieldType's words for Tags, from its kind, type and repetitions (the
# index word is checked by its shape: the engine may index on its own).
tags = next(line for line in open(sys.argv[2]) if " Tags kind=" in line)
kind, kind_type, reps = (int(re.search(name + r"=(\d+)", tags).group(1)) for name in ("kind", "type", "reps"))
storage = ["", "Standard", "StoredCalc", "Summary", "UnstoredCalc", "Global"][kind]
print(storage, ["", "Text", "Number", "Date", "Time", "Container"][kind_type], "*", reps)
for name in [l["name"] for l in layouts] + orders["fields"]:
    print(name)
PY
[ "$(wc -l <"$work/expected.txt")" -ge 10 ] || fail "too few names listed: $(cat "$work/expected.txt")"
start "$work/Design.TQ5"
wait_line "$log" '^opening script .* performed 0' || fail "the opening script was not performed"
wait_line "$log" '^browse drawn record 1 ' || fail "the Design layout was not drawn"
# The names, in their order, among the lines tesseract reads.
names_read() {
  python3 - "$work/expected.txt" "$work/design.txt" <<'PY'
import sys
import re
expected = [line.strip() for line in open(sys.argv[1]) if line.strip()]
read = [line.strip() for line in open(sys.argv[2]) if line.strip()]
words = expected.pop(0).split()
shape = " ".join(words[:2]) + " (Indexed|Unindexed) " + words[3]
if not any(re.fullmatch(shape, line) for line in read):
    sys.exit(f"no line reads the field type {shape!r}: {read}")
at = 0
for name in expected:
    while at < len(read) and read[at] != name:
        at += 1
    if at == len(read):
        sys.exit(f"{name!r} is not read after the names before it: {read}")
    at += 1
PY
}
ok=""
for _ in 1 2 3 4 5; do
  if import -window "$frame" "$work/design.png"; then
    for scale in 200 300; do
      convert "$work/design.png" -colorspace Gray -resize "$scale%" "$work/design-big.png" &&
        tesseract "$work/design-big.png" "$work/design" --psm 4 >/dev/null 2>&1 &&
        names_read 2>"$work/why.txt" && { ok=1; break 2; }
    done
  fi
  sleep 1
done
[ -n "$ok" ] || fail "the design functions do not show the names: $(cat "$work/why.txt")"
exit_program
echo "calc_environment_test: all passed"
