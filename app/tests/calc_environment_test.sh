#!/usr/bin/env bash
# Calculations in the program read what lies beyond their record, under
# Wine on the display. The sample's description gets four unstored
# calculations: By City = SummaryByBreak(Total Amount, City), Layout Now =
# Status(LayoutName), All Layouts = LayoutNames(Status(FileName)) and Order
# Fields = LayoutFieldNames(Status(FileName), "Orders") and Tags Type =
# FieldType(Status(FileName), "Tags"), and two layouts:
# the list Cities (City, By City, Layout Now) and the form Design (the other
# two), and More (below). A file whose opening script goes to Cities and sorts by City shows,
# row by row as tesseract reads them, each row's city with the sum of
# Amount over that city's records as Python adds them from `tqdb records`,
# and "Cities" as the current layout; `tqdb calc` of the same summary over
# the found set sorted by City gives, for each city's first record, the
# city and that sum. A second file whose opening script
# goes to Design shows Tags' storage kind, type and repetitions as `tqdb
# fields` gives them, the layout names in the order `tqdb layouts` lists
# them and the field names of layout Orders in its object order. A third
# file whose opening script goes to More shows its size (as Python measures
# it) and one user, its relationships' names, the first one's file, match
# fields and options, the items of its value list Kinds (as `tqdb
# relationships` and `tqdb valuelists` give them), and the display style,
# repetitions and rotated bounds of two field objects of More as `tqdb
# layouts --contents` lists them, and the radio buttons of a date field
# whose value list holds dates with leading zeros show them in the date
# format the program's trace reports.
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
calc File Facts text = "size " & Status(FileSize) & " users " & Status(UserCount)
calc Relationships text = RelationshipNames(Status(FileName))
calc Same City Info text = RelationshipInfo(Status(FileName), "Same City")
calc Kinds text = ValueListItems(Status(FileName), "Kinds")
calc Tags Style text = FieldStyle(Status(FileName), "More", "Tags")
calc Tags Shown text = FieldRepetitions(Status(FileName), "More", "Tags")
calc Date Bounds text = FieldBounds(Status(FileName), "More", "Order Date")
relate Same%20City City - City --delete --sort Customer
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
layout More
part body 440
field File Facts 4 20 20 320
field Relationships 24 20 40 320
field Same City Info 44 20 112 320
field Kinds 116 20 168 320
field Tags Style 172 20 188 320
field Tags Shown 192 20 208 320
field Date Bounds 212 20 228 320
field Tags 296 20 314 320 reps 3 across display 2 values Kinds=Friend,Client,Supplier
field Order Date 100 400 200 418 rotate 900
field Order Date 232 20 290 200 display 4 values Dates=01/05/2026,02/14/2026,12/25/2026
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
wait_line_after '^browse records reordered' '^browse drawn record 1 ' || fail "the sorted list was not drawn"
read -r x y w h < <(drawn_record_at 1) || fail "the sorted list was not drawn"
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
python3 - "$work/records.txt" "$work/read.txt" "$here" "$work/sums.txt" "$work/cities.txt" <<'PY' || fail "the rows do not read Python's sums by city"
import difflib, sys
from decimal import Decimal
sys.path.insert(0, sys.argv[3])
from tqdb_records import records
records = records(sys.argv[1])
sums = {}
for r in records:
    sums[r["City"]] = sums.get(r["City"], Decimal(0)) + Decimal(r["Amount"])
cities = sorted((r["City"] for r in records), key=str.lower)
with open(sys.argv[4], "w") as out:
    out.writelines(f"{city}\t{total}\n" for city, total in sums.items())
with open(sys.argv[5], "w") as out:
    out.writelines(city + "\n" for city in cities)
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

# tqdb calc over the found set sorted by City: for the first record of each
# city in that order, the city and its sum as Python adds them.
cp "$work/Cities.TQ5" "$work/Summed.TQ5"
# Python's first position, city and sum of each city, from the sums of the
# rows' check (sums.txt) and its order of the cities (cities.txt).
python3 - "$work/sums.txt" "$work/cities.txt" >"$work/firsts.txt" <<'PY' || fail "no records to sum"
import sys
sums = dict(line.rstrip("\n").split("\t") for line in open(sys.argv[1]))
cities = [line.rstrip("\n") for line in open(sys.argv[2])]
for position, city in enumerate(cities, 1):
    if position == 1 or cities[position - 2] != city:
        print(f"{position}\t{city}\t{sums[city]}")
PY
while IFS=$'\t' read -r position city sum; do
  result=$(tq calc "$(winpath "$work/Summed.TQ5")" 'City & "|" & SummaryByBreak(Total Amount, City)' \
    --record "$position" --sort City | tr -d '\r' | sed -n 's/^result: //p')
  python3 -c 'import sys; from decimal import Decimal as D; c, _, t = sys.argv[1].partition("|"); sys.exit(not (c == sys.argv[2] and t and D(t) == D(sys.argv[3])))' \
    "$result" "$city" "$sum" || fail "tqdb calc gives [$result] for record $position, Python $city with $sum"
done <"$work/firsts.txt"
[ "$(wc -l <"$work/firsts.txt")" -ge 5 ] || fail "too few cities summed: $(cat "$work/firsts.txt")"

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
# Whether the frame shows the lines of $1 in their order among the lines
# tesseract reads (others may come between): its first line a pattern, the
# rest read as they stand (but that tesseract takes the Q of a file's
# suffix for an O), or after a mark (a radio button) and a blank.
lines_read() {
  python3 - "$1" "$work/screen.txt" <<'PY'
import re
import sys
expected = [line.rstrip("\n") for line in open(sys.argv[1]) if line.strip()]
read = [" ".join(line.split()).replace("TO5", "TQ5") for line in open(sys.argv[2]) if line.strip()]
shape = expected.pop(0)
if not any(re.fullmatch(shape, line) for line in read):
    sys.exit(f"no line reads {shape!r}: {read}")
at = 0
for line in expected:
    while at < len(read) and read[at] != line and not read[at].endswith(" " + line):
        at += 1
    if at == len(read):
        sys.exit(f"{line!r} is not read after the lines before it: {read}")
    at += 1
PY
}
# Reads the frame until it shows the lines of $1 (a few tries while it draws).
screen_shows() {
  for _ in 1 2 3 4 5; do
    if import -window "$frame" "$work/screen.png"; then
      for scale in 200 300; do
        convert "$work/screen.png" -colorspace Gray -resize "$scale%" "$work/screen-big.png" &&
          tesseract "$work/screen-big.png" "$work/screen" --psm 4 >/dev/null 2>&1 &&
          lines_read "$1" 2>"$work/why.txt" && return 0
      done
    fi
    sleep 1
  done
  return 1
}
# FieldType's words for Tags by their shape (the engine may index on its own).
read -r storage type _ reps <"$work/expected.txt"
{ echo "$storage $type (Indexed|Unindexed) $reps"; tail -n +2 "$work/expected.txt"; } >"$work/design.txt"
screen_shows "$work/design.txt" || fail "the design functions do not show the names: $(cat "$work/why.txt")"
exit_program

# A third file's relationship, value list and field objects, and its own
# size and users: what tqdb lists of them and Python measures.
build More More ''
for listing in relationships valuelists fields; do tq "$listing" "$(winpath "$work/More.TQ5")" >"$work/$listing.txt"; done
tq layouts "$(winpath "$work/More.TQ5")" --contents >"$work/layouts.txt"
start "$work/More.TQ5"
wait_line "$log" '^opening script .* performed 0' || fail "the opening script was not performed"
wait_line "$log" '^browse drawn record 1 ' || fail "the More layout was not drawn"
cp "$log" "$work/trace.txt"
python3 - "$work" >"$work/more.txt" <<'PY' || fail "tqdb does not list the third file's design"
import os, re, sys
work = sys.argv[1]
fields = {}
for line in open(f"{work}/fields.txt"):
    m = re.match(r"\d+ ([0-9A-F]+) (.*?) kind=", line)
    if m:
        fields[m.group(1)] = m.group(2)
# The file's size and users first, as the pattern line.
print(f"size {os.path.getsize(work + '/More.TQ5')} users 1")
relationships, order = {}, []
for line in open(f"{work}/relationships.txt"):
    parts = line.rstrip("\n").split("\t")
    if parts[0] == "relationship":
        relationships[parts[1]] = (parts[2], bytes.fromhex(parts[3]))
    elif parts[0] == "order":
        order.append(parts[2])
print("\n".join(relationships[key][0] for key in order))
# The first relationship: its file (this one), both match fields, its options.
record = relationships[order[0]][1]
options = int.from_bytes(record[0:2], "big")
here = record[2:3 + record[2]].hex().upper()
there = record[8:9 + record[8]].hex().upper()
assert record[14] == 0, "the relationship names another file"
print("More.TQ5")
print(fields[here])
print(fields[there])
print(" ".join(word for bit, word in ((1, "Delete"), (2, "Create"), (4, "Sorted")) if options & bit))
lists = [line.rstrip("\n").split("\t") for line in open(f"{work}/valuelists.txt") if re.match(r"\d+\t", line)]
print("\n".join(bytes.fromhex(lists[0][4]).decode("latin-1").split("\r")))
objects, layout = [], None
for line in open(f"{work}/layouts.txt"):
    line = line.strip()
    if line.startswith("counter "):
        layout = line.split(" name ", 1)[1]
    m = re.match(r"object \d+ type 0 bounds (-?\d+) (-?\d+) (-?\d+) (-?\d+)(?: rotation (-?\d+))?", line)
    if m and layout == "More":
        objects.append({"bounds": [int(v) for v in m.groups()[:4]], "rotation": int(m.group(5) or 0)})
    m = re.match(r"field ([0-9A-F]+) reps (-?\d+) display (\d+)", line)
    if m and layout == "More":
        objects[-1].update(name=fields[m.group(1)], reps=int(m.group(2)), display=int(m.group(3)))
tags = next(o for o in objects if o.get("name") == "Tags")
styles = ["Standard", "Popuplist ", "Popupmenu ", "Checkbox ", "RadioButton ", "Scrolling", "Selectlist "]
print((styles[tags["display"]] + (lists[0][1] if tags["display"] not in (0, 5) else "")).strip())
print(f"{abs(tags['reps'])} {'horizontal' if tags['reps'] < 0 else 'vertical'}")
date = next(o for o in objects if o.get("name") == "Order Date")
top, left, bottom, right = date["bounds"]
print(f"{left} {top} {right} {bottom} {date['rotation'] // 10}")
# The dates of the list Dates as the formats the program reports write them
# (order 0 month, day, year; 1 day, month, year; 2 year, month, day).
formats = next(line for line in open(f"{work}/trace.txt") if line.startswith("formats list "))
order, separator, month0, day0 = (int(re.search(name + r" (\d+)", formats).group(1))
                                  for name in ("date-order", "date-sep", "month0", "day0"))
for item in bytes.fromhex(lists[1][4]).decode("latin-1").split("\r"):
    month, day, year = item.split("/")
    parts = {"m": f"{int(month):02d}" if month0 else str(int(month)), "d": f"{int(day):02d}" if day0 else str(int(day)),
             "y": year}
    print(chr(separator).join(parts[p] for p in ("mdy", "dmy", "ymd")[order]))
PY
screen_shows "$work/more.txt" || fail "the third file's design functions do not read tqdb's listings: $(cat "$work/why.txt")"
exit_program
echo "calc_environment_test: all passed"
