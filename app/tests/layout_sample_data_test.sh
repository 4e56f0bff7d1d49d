#!/usr/bin/env bash
# Layout mode's sample data for empty fields, under Wine on the display,
# driven with xdotool and waiting on the program's trace (TABULO_EVENT_LOG),
# on a file `tqdb build` writes with a record whose Name is "Alpha" and
# whose Note (text), Price (number), Due (date) and Start (time) are empty:
#  - View > Layout shows each field's name in it (tesseract);
#  - Layouts > Sample Data shows Alpha in Name, and in the others the
#    sample Python picks for each field: from the resource library's list
#    of texts (1500), numbers (1501), dates (1502) or times (1503), read
#    out of the .rc files, the item the field's key (`tqdb layouts
#    --contents`) gives, the sum of its bytes with the first raised by the
#    repetition, modulo 4, plus 1; a date or time item is a count of
#    seconds (dates from 1 January 1904), shown as Python's datetime
#    writes it in the file's format (month/day/year, h:mm:ss AM/PM);
#  - a second Sample Data shows the names again.
# usage: layout_sample_data_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4
test_name=layout_sample_data_test
source "$here/browse_helpers.sh"
resources=$here/../../platform/resources

file=$work/Samples.TQ5
printf '%s\n' "field Name text" "field Note text" "field Price number" "field Due date" "field Start time" \
  "record Alpha||||" "layout Samples" "part body 300" "field Name 20 20 48 260 size 18" \
  "field Note 70 20 98 260 size 18" "field Price 120 20 148 260 size 18" "field Due 170 20 198 260 size 18" \
  "field Start 220 20 248 260 size 18" >"$work/samples.txt"
tqdb build "$(winpath "$file")" "$(winpath "$work/samples.txt")" >/dev/null || fail "tqdb build refused the layout"
tqdb layouts "$(winpath "$file")" --contents >"$work/listing.txt" || fail "tqdb lists no layouts"
# Each field object of layout 1 as "NAME TOP LEFT BOTTOM RIGHT SAMPLE".
python3 - "$work/listing.txt" "$resources" >"$work/expected.txt" <<'EOF' || fail "no samples worked out"
import datetime, re, sys
listing, resources = sys.argv[1], sys.argv[2]

def string_list(number):
    for name in ("dialog_alerts.rc", "layout_format_dialogs.rc", "alert_resources.rc"):
        text = open(f"{resources}/{name}", encoding="latin-1").read()
        found = re.search(rf'^{number} STR_\s*BEGIN(.*?)^END', text, re.S | re.M)
        if found:
            return re.findall(r'"(.*?)\\0"', found.group(1))
    sys.exit(f"no list {number}")

fields = ["Name", "Note", "Price", "Due", "Start"]
lists = {"Name": 1500, "Note": 1500, "Price": 1501, "Due": 1502, "Start": 1503}  # by the types described

def shown(name, item):
    text = string_list(lists[name])[item - 1]
    if lists[name] in (1502, 1503):
        t = datetime.datetime(1904, 1, 1) + datetime.timedelta(seconds=int(text))
        text = (f"{t.month}/{t.day}/{t.year}" if lists[name] == 1502 else
                f"{(t.hour + 11) % 12 + 1}:{t.minute:02d}:{t.second:02d} {'AM' if t.hour < 12 else 'PM'}")
    return text
bounds = []
for line in open(listing):
    words = line.split()
    if words[:1] == ["layout"] and words[1] != "1":
        break
    if words[:1] == ["object"] and words[3] == "0":
        bounds.append(words[5:9])
    elif words[:1] == ["field"] and bounds:
        key = bytes.fromhex(words[1])
        content = bytearray(key[1:1 + key[0]])
        content[0] += 1  # repetition 1
        total = sum(content) & 0xFFFF
        total = total - 0x10000 if total >= 0x8000 else total
        item = abs(total) % 4 + 1
        bounds[-1].append(item)
if len(bounds) != len(fields):
    sys.exit(f"the layout has {len(bounds)} fields")
for name, (top, left, bottom, right, item) in zip(fields, bounds):
    print(name, top, left, bottom, right, shown(name, item).replace(" ", "_"))
EOF

start_program "$(winpath "$file")"
content_at 1 >/dev/null || fail "the file was not drawn"
enter_layout_mode
# The field named $1 reads $2 (underscores for spaces) inside its frame, tried while it is drawn.
field_reads() {
  local top left bottom right want deadline
  read -r top left bottom right _ < <(awk -v n="$1" '$1 == n { print $2, $3, $4, $5 }' "$work/expected.txt")
  want=${2//_/ }
  deadline=$((SECONDS + 20))
  until import -window root "$work/shot.png" &&
    read_region "$work/shot.png" "$((right - left - 4)) $((bottom - top - 4)) $((lx + left + 2)) $((ly + top + 2))" 300 |
    grep -qF -- "$want"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$1 does not read [$want]: [$(cat "$work/region.txt")]"
    sleep 0.3
  done
}
for name in Name Note Price Due Start; do field_reads "$name" "$name"; done
toggle_layout_option m "Sample Data"
field_reads Name Alpha
while read -r name _ _ _ _ sample; do
  [ "$name" = Name ] || field_reads "$name" "$sample"
done <"$work/expected.txt"
toggle_layout_option m "Sample Data"
for name in Name Note Price Due Start; do field_reads "$name" "$name"; done
quit_program
echo "$test_name: passed"
