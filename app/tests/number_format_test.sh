#!/usr/bin/env bash
# Format > Number Format in layout mode, under Wine on the display, driven
# with xdotool and waiting on the program's trace (TABULO_EVENT_LOG), on a
# copy of the sample: the Amount field clicked, the dialog's title names it
# (string list 1021), the dialog shows the field's format (fixed two
# decimals, thousands separator); In colour and Blank when zero checked, OK
# applies code 27 alone to the one field. After View > Browse and File >
# Exit, the field's style record read by `tqdb layouts --styles` holds at
# offset 18 the number format Python's struct packs from those choices.
# usage: number_format_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5
test_name=number_format_test
source "$here/browse_helpers.sh"

file=$work/Numbers.TQ5
cp "$sample" "$file" || fail "no sample database"
start_program "$(winpath "$file")"
content_at 1 >/dev/null || fail "the sample was not drawn"
enter_layout_mode

# Amount lies at 112 120 132 220 on the sample's first layout.
click $((lx + 170)) $((ly + 122))
wait_line '^layout click selected 1 bounds 112 120 132 220 ' >/dev/null || fail "the click did not select Amount"
xdotool windowfocus --sync "$frame" 2>/dev/null
open_popup alt+o || fail "the Format menu did not open"
xdotool key n
wait_line '^format-dialog caption \[\|Field \|\|Amount\]$' >/dev/null ||
  fail "the caption does not name Amount: $(wait_line '^format-dialog caption ')"
wait_line '^number-format-dialog open radio 103 ' >/dev/null ||
  fail "the dialog did not show Amount's decimal format: $(wait_line '^number-format-dialog open')"
dialog=$(wait_window '^Number Format: Field Amount$' "$pid") || fail "no window titled with Amount showed"
xdotool key --clearmodifiers alt+i alt+k
wait_count '^number-format-dialog box changed' 2 || fail "the boxes did not change"
xdotool key --clearmodifiers Return
read -r record < <(wait_line '^number-format-dialog ok text 0 record ' | awk '{ print $NF }') || fail "OK did not close the dialog"
wait_line '^layout apply format 27 undo 1$' >/dev/null || fail "code 27 was not applied"
wait_line '^layout format 27 objects 1$' >/dev/null || fail "code 27 did not reach the one field"
grep -q '^layout apply format 25 ' "$log" && fail "the character style was applied though the text format was not changed"

xdotool windowfocus --sync "$frame" 2>/dev/null
open_popup alt+v || fail "the View menu did not open in layout mode"
xdotool key b
wait_line '^layout committed ' >/dev/null || fail "View > Browse did not commit the layout"
quit_program

tqdb layouts "$(winpath "$file")" --styles >"$work/after.txt" || fail "tqdb lists no layouts"
python3 - "$work/after.txt" "$record" <<'PY' || fail "the stored number format differs from the expected"
import struct, sys
lines = open(sys.argv[1]).read().splitlines()
# The first layout's Amount: the object at 112 120 132 220 and its style line.
at = next(i for i, l in enumerate(lines) if l.strip().startswith("object ") and " type 0 bounds 112 120 132 220" in l)
style = next(l for l in lines[at + 1:at + 4] if l.strip().startswith("style ")).split()[2]
stored = bytes.fromhex(style)[18:18 + 36]
# Decimal, thousands separator 0x0002, fixed 0x0008, in colour 0x1000,
# blank when zero 0x2000; two decimals; the rest as the sample had it.
expected = struct.pack("<HBB6pHHIh8p8p", 0x0002 | 0x0008 | 0x1000 | 0x2000, 0, 0, b"", 0, 0, 0, 2, b"", b"")
if stored != expected:
    sys.exit(f"stored {stored.hex()} expected {expected.hex()}")
if bytes.fromhex(sys.argv[2]) != expected:
    sys.exit(f"the dialog wrote {sys.argv[2]}, expected {expected.hex()}")
PY
echo "$test_name: passed"
