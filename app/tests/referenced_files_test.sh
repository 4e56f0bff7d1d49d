#!/usr/bin/env bash
# A related file that has moved, located by the user under Wine on the
# display, driven with xdotool: a copy of the sample relates to Lines.TQ5
# beside it (`tqdb relate` stores the reference by name alone); Lines.TQ5 is
# moved into a subfolder. File > Define > Relationships opens the related
# file: the program's alert names it as missing, then asks for it in the open
# dialog titled with the file's name; the moved file is chosen and opened.
# After File > Exit, `tqdb relationships` reads the rewritten reference:
# 'NAME' still Lines.TQ5, 'WSPC' the new folder, 'RPTH' the path from the
# referring file; its uses unchanged. Started again, the program finds the
# file in its new place without asking.
# usage: referenced_files_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb=$5
test_name=referenced_files_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"
define='^Define Relationships for'

cp "$sample" "$work/Rel.TQ5" || fail "no sample database"
printf 'field Customer text\nfield Item text\nrecord Ada Lovelace|Pen\n' >"$work/lines.txt"
tq build "$(winpath "$work/Lines.TQ5")" "$(winpath "$work/lines.txt")" >/dev/null || fail "the second file was not built"
(cd "$work" && tq relate Rel.TQ5 Lines Customer Lines.TQ5 Customer) >/dev/null || fail "no relationship made"
tq relationships "$(winpath "$work/Rel.TQ5")" >"$work/before.txt"
mkdir "$work/Moved Here" && mv "$work/Lines.TQ5" "$work/Moved Here/" || fail "the related file was not moved"

start "$work/Rel.TQ5"
# The document drawn in its window: the frame's menus act on it.
wait_line "$log" '^browse drawn record 1 ' || fail "Rel.TQ5 was not drawn"
frame_menu alt+f --delay 200 d r
# The file is not beside the referring one any more: not found, then asked for.
wait_line "$log" '^alert-text [0-9]* .*Lines.TQ5' || fail "the missing related file gave no alert naming it"
alert=$(program_window alert) || fail "no alert window"
xdotool windowraise "$alert"
keys_to "$alert" Return
dialog=$(wait_window '^Where is the file "Lines.TQ5"\?' "$pid") || fail "the open dialog did not ask for Lines.TQ5"
xdotool windowraise "$dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
xdotool type --delay 20 "$(winpath "$work/Moved Here/Lines.TQ5")"
xdotool key Return
wait_line "$log" '^referenced-file-opened Lines.TQ5$' || fail "the located file was not opened"
wait_line "$log" '^reference-updated .*Moved Here\\Lines.TQ5$' || fail "the reference was not rewritten"
define_window=$(wait_window "$define" "$pid") || fail "File > Define > Relationships did not open the dialog"
keys_to "$define_window" Escape
wait_gone "$define_window" || fail "Done did not close the dialog"
exit_program
tq relationships "$(winpath "$work/Rel.TQ5")" >"$work/after.txt"

python3 - "$work/before.txt" "$work/after.txt" "$(winpath "$work")" <<'PY' || fail "the stored reference is not the located file's"
import sys
def references(path):
    rows = [line.split("\t") for line in open(path).read().splitlines() if line.startswith("reference\t")]
    return {row[1]: (row[2], row[3], dict(item.split("=", 1) for item in row[4:])) for row in rows}
before, after, folder = references(sys.argv[1]), references(sys.argv[2]), sys.argv[3]
assert len(before) == 1 and list(before) == list(after), (before, after)
key = next(iter(before))
uses, name, items = after[key]
assert before[key][0] == uses == "1", (before, after)
assert before[key][2] == {"NAME": b"\x09Lines.TQ5".hex().upper()}, before
assert name == "Lines.TQ5", after
text = {k: bytes.fromhex(v).decode("latin-1") for k, v in items.items()}
assert text["NAME"] == "\x09Lines.TQ5", text
assert text["WSPC"] == folder + "\\Moved Here\\\0", (text["WSPC"], folder)
assert text["RPTH"] == ":MOVED HERE:LINES.TQ5", text
assert list(items)[-2:] == ["NAME", "WSPC"], list(items)
PY

# Started again: the reference finds the file where it now is.
start "$work/Rel.TQ5"
# The document drawn in its window: the frame's menus act on it.
wait_line "$log" '^browse drawn record 1 ' || fail "Rel.TQ5 was not drawn"
frame_menu alt+f --delay 200 d r
define_window=$(wait_window "$define" "$pid") || fail "File > Define > Relationships did not open the dialog"
wait_line "$log" '^referenced-file-opened Lines.TQ5$' || fail "the moved file was not found through its reference"
if tr -d '\r' <"$log" | grep -q '^alert-text\|^open-dialog-chosen'; then fail "the file was asked for again"; fi
keys_to "$define_window" Escape
wait_gone "$define_window" || fail "Done did not close the dialog"
exit_program
echo "referenced_files_test: ok"
