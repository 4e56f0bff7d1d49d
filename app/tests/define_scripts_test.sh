#!/usr/bin/env bash
# Scripts > Define Scripts on a copy of the sample, driven by its keys:
# "Rank big orders" typed and created (Return, the default button for a
# new name) opens the script editor with a new script's default steps
# (Enter Browse Mode, Go to Layout, Page Setup, Show All Records, then
# Sort or Unsort as the file keeps a sort order or find requests, Print). Clear All empties it;
# an End If alone is refused on OK with alert 3702 on row 0; If added with
# nothing chosen brings its End If, and Beep added next lands between them.
# Send Mail added after Beep (before the End If) opens its options with Specify (Alt+S); the
# address book (the mail stand-in answering Ada and Grace) fills To with
# "Ada;Grace", and OK stores the item. OK stores the steps, Escape closes
# the list dialog. `tqdb scripts` must then hold the one script, in the
# Scripts menu, with the steps If, Beep, Send Mail, End If, the If holding
# the row of its End If (3) as the engine reads it, and the mail's item by
# Python's struct: 848 bytes, To typed "Ada;Grace", the other parts empty,
# message length 0; the stand-in was handed no recipients and freed the
# two names. The Scripts menu of the running program must list the script.
# usage: define_scripts_test.sh <wine-run> <QVPRO50.exe> <Sample.txt> <tqdb.exe> <step generator> <mapi32.dll>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 description=$4 tqdb=$5 generator=$6 mapi=$7
test_name=define_scripts_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"

(cd "$work" && "$wine_run" "$tqdb" build Scripts.TQ5 "$(winpath "$description")" >"$work/build.txt" 2>&1) ||
  fail "tqdb did not build the file: $(tail -3 "$work/build.txt")"

# The mail stand-in in this sandbox's prefix (tqdb made the prefix); the
# prefix's own library is a link into the template: removed, not written
# through. Its address book answers Ada and Grace.
system32=$TABULO_TEST_SANDBOX/wineprefix/drive_c/windows/system32
[ -d "$system32" ] || fail "no Wine prefix in the sandbox"
rm -f "$system32/mapi32.dll" && cp "$mapi" "$system32/mapi32.dll" || fail "the mail stand-in was not installed"
export TABULO_WINE_DLL_OVERRIDES="mapi32=n" TABULO_MAPI_ADDRESS_NAMES="Ada;Grace" TABULO_MAPI_LOG=$(winpath "$work/mapi.txt")

# The row of a step in the editor's list of available steps: the step
# list's order without the hidden steps, as the resource generator has it.
available_row() {
  python3 - "$generator" "$1" <<'PY'
import importlib.util, sys
spec = importlib.util.spec_from_file_location("steps", sys.argv[1])
steps = importlib.util.module_from_spec(spec)
spec.loader.exec_module(steps)
rows = [e for e in steps.ORDER if isinstance(e, str) or not e[2] & steps.HIDDEN]
print(next(n for n, e in enumerate(rows) if not isinstance(e, str) and e[1] == sys.argv[2]))
PY
}
# Chooses the step named $1 in the available list (reached by its label's
# mnemonic, Alt+T) and moves it into the script.
add_step() {
  local row
  row=$(available_row "$1") || fail "no step $1 in the step list"
  xdotool key --clearmodifiers alt+t
  xdotool key --clearmodifiers --delay 60 Home $(for _ in $(seq "$row"); do echo Down; done)
  wait_line "$log" "^script editor chose $row\$" || fail "the keys did not choose $1 (row $row)"
  xdotool key --clearmodifiers alt+m
}
count() { tr -d '\r' <"$log" | grep -c -- "$1"; }
wait_count() {
  for _ in $(seq 300); do
    [ "$(count "$1")" -ge "$2" ] && return 0
    sleep 0.2
  done
  fail "${3:-no $2 lines $1}"
}

# What a new script's defaults follow: whether the file holds find
# requests (entries below [6][5]) and a sort order (below [10]).
defaults=$(tq keys "$(winpath "$work/Scripts.TQ5")" | python3 -c '
import sys
keys = sys.stdin.read().splitlines()
finds = any(k.startswith("[6][5][") for k in keys)
sort = any(k.startswith("[10][") for k in keys)
# The window shows all records: Show All Records, never Perform Find.
codes = [55, 6, 42, 23] + ([39] if sort else [21] if finds else []) + [43]
print(" ".join(map(str, codes)))')
start "$work/Scripts.TQ5"
wait_line "$log" '^browse record 1 of ' || fail "the file did not open"
keys_to "$frame" alt+s
sleep 0.5
xdotool key --clearmodifiers d
wait_line "$log" '^scripts dialog open rows 0' || fail "Define Scripts did not open on the file's scripts"
list=$(wait_window '^Define Scripts for' "$pid") || fail "no Define Scripts window"
xdotool windowfocus --sync "$list" 2>/dev/null || xdotool windowfocus "$list"
xdotool type --delay 30 "Rank big orders"
xdotool key --clearmodifiers Return
wait_line "$log" '^scripts dialog created "Rank big orders"' || fail "Return did not create the script"
wait_line "$log" '^script editor open rows ' || fail "the script editor did not open"
opened=$(tr -d '\r' <"$log" | grep '^script editor open rows ' | tail -1)
[ "${opened#* codes }" = "$defaults" ] || fail "a new script starts with ${opened#* codes }, not $defaults"
editor=$(wait_window '^Script Definition for' "$pid") || fail "no script editor window"
xdotool windowfocus --sync "$editor" 2>/dev/null || xdotool windowfocus "$editor"
xdotool key --clearmodifiers alt+a
wait_line "$log" '^script editor cleared all' || fail "Clear All did not empty the script"

# An End If alone: OK refuses it, naming row 0.
add_step "End If"
wait_count '^script editor moved rows ' 1
xdotool key --clearmodifiers Return
wait_line "$log" '^script editor structure error 10 row 0' || fail "OK stored an End If without its If"
wait_line "$log" '^scripts alert 3702' || fail "no alert 3702 for the misplaced End If"
alert=$(program_window alert) || fail "no alert window"
keys_to "$alert" Return
wait_gone "$alert" || fail "the alert stayed open"
xdotool windowfocus --sync "$editor" 2>/dev/null || xdotool windowfocus "$editor"
xdotool key --clearmodifiers alt+a
wait_count '^script editor cleared all' 2 "the second Clear All did not empty the script"

add_step "If"
wait_count '^script editor moved rows 2' 1 "If did not bring its End If"
add_step "Beep"
wait_count '^script editor moved rows 3' 1 "Beep was not added"
add_step "Send Mail"
wait_count '^script editor moved rows 4' 1 "Send Mail was not added"
xdotool key --clearmodifiers alt+s
wait_line "$log" '^mail options open mail system 1' || fail "Specify did not open the mail options on Simple MAPI"
mail=$(wait_window '^Send Mail Options' "$pid") || fail "no mail options window"
keys_to "$mail" alt+a
wait_line "$log" '^mail options address book 0 names 2' || fail "the address book did not answer two names"
keys_to "$mail" Return
wait_line "$log" '^script editor specified row step 63 stored item 848$' || fail "OK did not store an 848-byte mail item"
wait_gone "$mail" || fail "the mail options stayed open"
xdotool windowfocus --sync "$editor" 2>/dev/null || xdotool windowfocus "$editor"
xdotool key --clearmodifiers Return
wait_line "$log" '^script editor stored rows 4' || fail "OK did not store the four steps"
list=$(wait_window '^Define Scripts for' "$pid") || fail "the Define Scripts window did not come back"
keys_to "$list" Escape
wait_line "$log" '^scripts dialog closed rows 1' || fail "Done did not close the dialog with the script"

keys_to "$frame" alt+s
wait_line "$log" '^scripts menu items 1$' || fail "the Scripts menu does not list the new script"
xdotool key --clearmodifiers Escape
exit_program

tq scripts "$(winpath "$work/Scripts.TQ5")" >"$work/scripts.txt"
python3 - "$work/scripts.txt" <<'PY' || fail "the stored script is not the one composed: $(cat "$work/scripts.txt")"
import struct, sys
lines = open(sys.argv[1]).read().splitlines()
assert lines[-1] == "1 scripts", lines[-1]
head = lines[0].split()
assert " ".join(head[2:5]) == "Rank big orders" and head[-1] == "menu", lines[0]
steps = []
for line in lines[1:-1]:
    number, record = line.split()[:2]
    data = bytes.fromhex(record)  # the step record after its length byte
    steps.append((int(number), data[0], data))
assert [(n, code) for n, code, _ in steps] == [(0, 68), (1, 93), (2, 63), (3, 70)], steps
# The If's option block: the row of its End If as a number key [3][2][0][3].
assert steps[0][2][5:9] == bytes([3, 2, 0, 3]), steps[0][2].hex()
# The mail's item: three parts of (kind, option, 16-byte field, 256-byte
# text), the attachment marker, the message's field, length and text.
words = lines[3].split()
assert words[2] == "item", lines[3]
item = bytes.fromhex(words[3])
assert len(item) == 848, len(item)
parts = [struct.unpack_from(">BB16s256s", item, at) for at in (0, 274, 548)]
to = parts[0][3][1:1 + parts[0][3][0]]
assert (parts[0][0], parts[0][1], to) == (0, 0, b"Ada;Grace"), parts[0]
assert all(p[0] == 0 and p[3][0] == 0 for p in parts[1:]), parts[1:]
assert item[822] == 0 and struct.unpack_from(">h", item, 844)[0] == 0, item[822:848].hex()
PY
tr -d '\r' <"$work/mapi.txt" >"$work/mapi-calls.txt"
grep -qx 'address Address Book|To: |' "$work/mapi-calls.txt" || fail "the address book was not asked as expected: $(cat "$work/mapi-calls.txt")"
grep -qx 'free 2' "$work/mapi-calls.txt" || fail "the address book's names were not freed: $(cat "$work/mapi-calls.txt")"
echo "define_scripts_test: passed" >&2
