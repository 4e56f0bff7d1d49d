#!/usr/bin/env bash
# File > Define > Value Lists under Wine on the display, driven with
# xdotool: in a copy of the sample, a custom list is created with three
# values typed one a line, a list of the values of City with Customer shown
# is made through Specify Fields, the first list is renamed, a row is dragged
# with the mouse to the top, a list is duplicated and the copy deleted after
# its confirmation. After File > Exit, `tqdb valuelists` reads what was
# stored and Python checks both items of each list byte by byte (the
# definition's flags and field keys against `tqdb fields`, the values with
# carriage returns), the stored order and the view record.
# usage: value_lists_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb=$5
test_name=value_lists_test
source "$here/program_test_helpers.sh"
stop_wine() { WINEPREFIX=$build_dir/wineprefix wineserver -k 2>/dev/null; WINEPREFIX=$build_dir/wineprefix wineserver -w 2>/dev/null; }
trap 'cleanup; reg delete "$root" /f >/dev/null 2>&1; stop_wine' EXIT
tq() { "$wine_run" "$tqdb" "$@" 2>/dev/null | tr -d '\r'; }
# Keys to the dialog titled like the pattern, one by one.
dialog_keys() {
  local pattern=$1 dialog
  shift
  dialog=$(wait_window "$pattern" "$pid") || fail "no window $pattern"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
  xdotool key --clearmodifiers --delay 120 "$@"
}
type_text() { xdotool type --delay 60 "$1"; }
define_lists=$'^Define Value Lists for'

reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
cp "$sample" "$work/Lists.TQ5" || fail "no sample database"
tq fields "$(winpath "$work/Lists.TQ5")" >"$work/fields.txt"
# The field list's rows follow the field order.
row_of() { grep -E '^[0-9]+ [0-9A-F]+ ' "$work/fields.txt" | awk -v n="$1" '$3 == n { print NR - 1 }'; }
city_row=$(row_of City) customer_row=$(row_of Customer)
[ -n "$city_row" ] && [ -n "$customer_row" ] || fail "the sample has no City or Customer"
downs() { [ "$1" -gt 0 ] && printf 'Down %.0s' $(seq "$1"); }

"$wine_run" "$program" "$(winpath "$work/Lists.TQ5")" &
pid=$!
pids+=("$pid")
frame=$(program_window frame) || fail "no frame appeared"
sleep 1
keys_to "$frame" alt+f
sleep 0.5
xdotool key --delay 200 d v
wait_window "$define_lists" "$pid" >/dev/null || fail "File > Define > Value Lists did not open the dialog"

# A custom list: its name, then the values one a line; Tab reaches OK.
dialog_keys "$define_lists" alt+n
wait_window '^Edit Value List$' "$pid" >/dev/null || fail "New did not open Edit Value List"
dialog_keys '^Edit Value List$' ctrl+a
type_text "Sizes"
xdotool key --delay 120 alt+c Tab
type_text "Small"; xdotool key Return; type_text "Medium"; xdotool key Return; type_text "Large"
xdotool key --delay 120 Tab Return
sleep 1
# The values of City with Customer shown beside them.
dialog_keys "$define_lists" alt+n
wait_window '^Edit Value List$' "$pid" >/dev/null || fail "New did not open Edit Value List again"
dialog_keys '^Edit Value List$' ctrl+a
type_text "Places"
xdotool key alt+f
# shellcheck disable=SC2046
dialog_keys '^Specify Fields' Home $(downs "$city_row") alt+d Tab Home $(downs "$customer_row") Return
sleep 1
dialog_keys '^Edit Value List$' Return
sleep 1
# Renamed: the first row, Edit, a new name.
dialog_keys "$define_lists" alt+e
wait_window '^Edit Value List$' "$pid" >/dev/null || fail "Edit did not open Edit Value List"
sleep 0.5
xdotool key ctrl+a
type_text "Shirt Sizes"
xdotool key Return
sleep 1

# The second row dragged above the first: the first row is selected, and its
# highlight on the screen gives the rows' place and height.
dialog=$(wait_window "$define_lists" "$pid") || fail "the dialog is gone"
keys_to "$dialog" Home
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$dialog")"
import -window root "$work/dialog.png" || fail "no screenshot"
read -r rowx rowy rowh < <(python3 - "$work/dialog.png" "$X" "$Y" "$WIDTH" "$HEIGHT" <<'PY'
import subprocess, sys
png, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:])
# One column of the dialog, right of the row texts.
col = x + w * 3 // 4
out = subprocess.run(["convert", png, "-crop", f"1x{h}+{col}+{y}", "+repage", "txt:-"],
                     capture_output=True, text=True).stdout.splitlines()[1:]
def rgb(line):
    hexes = line.split("#")[1][:6]
    return tuple(int(hexes[i:i + 2], 16) for i in (0, 2, 4))
pixels = [rgb(line) for line in out]
# The selected row: the first run of a saturated colour (the highlight).
start = next(i for i, (r, g, b) in enumerate(pixels) if max(r, g, b) - min(r, g, b) > 60)
end = start
while end < len(pixels) and max(pixels[end]) - min(pixels[end]) > 60:
    end += 1
print(col, y + start, end - start)
PY
) || fail "the selected row was not found on the screen"
[ "${rowh:-0}" -ge 8 ] || fail "the selected row is too small: $rowh"
xdotool mousemove "$rowx" $((rowy + rowh + rowh / 2)) mousedown 1
sleep 0.3
for step in 1 2 3 4 5; do xdotool mousemove "$rowx" $((rowy + rowh + rowh / 2 - step * rowh / 5)); sleep 0.1; done
xdotool mousemove "$rowx" $((rowy + rowh / 2)); sleep 0.3
xdotool mouseup 1
sleep 0.5
# The first row (now Places) duplicated, then the copy (the last row) deleted.
dialog_keys "$define_lists" Home alt+u
sleep 0.5
dialog_keys "$define_lists" End alt+d
alert=$(program_window alert) || fail "Delete asked nothing"
keys_to "$alert" Return
sleep 0.5
dialog_keys "$define_lists" Escape
wait_gone "$dialog" || fail "Done did not close the dialog"
keys_to "$frame" alt+f
sleep 0.5
xdotool key x
wait_exit "$pid" || fail "File > Exit did not end the program"

tq valuelists "$(winpath "$work/Lists.TQ5")" >"$work/lists.txt"
python3 - "$work/lists.txt" "$work/fields.txt" <<'PY' || { cat "$work/lists.txt" >&2; fail "the stored value lists are wrong"; }
import sys
lists = [line.rstrip("\n").split("\t") for line in open(sys.argv[1]) if "\t" in line]
view = [line.split() for line in open(sys.argv[1]) if line.startswith("view ")]
keys = {}
for line in open(sys.argv[2]):
    parts = line.split()
    if len(parts) > 2 and parts[0].isdigit():
        keys[parts[2]] = bytes.fromhex(parts[1])
names = [entry[1] for entry in lists]
assert names == ["Places", "Shirt Sizes"], names
assert [entry[0] for entry in lists] == ["0", "1"]
places, sizes = (bytes.fromhex(entry[3]) for entry in lists)
# Field values (0x01), the second field shown (0x02), ordered by the first (0x10).
assert len(places) == 40 and places[:2] == b"\x00\x13", places.hex()
assert places[2:18] == keys["City"].ljust(16, b"\0"), places.hex()
assert places[18:34] == keys["Customer"].ljust(16, b"\0"), places.hex()
assert places[34:] == bytes(6)
assert sizes == bytes(40), sizes.hex()
assert lists[0][4] == "-", lists[0][4]
assert bytes.fromhex(lists[1][4]) == b"Small\rMedium\rLarge", lists[1][4]
# Dragging made the custom order the view.
assert view == [["view", "3", "1"]], view
PY
echo "value lists stored as created, renamed, dragged, duplicated and deleted"
