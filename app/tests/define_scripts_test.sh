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
# Scripts menu, with the steps If, Beep, Send Mail, Send DDE Execute, Open
# Document, End If, the If holding the row of its End If (5) as the engine
# reads it, and the mail's item by
# Python's struct: 848 bytes, To typed "Ada;Grace", the other parts empty,
# message length 0; the stand-in was handed no recipients and freed the
# two names. Send DDE Execute after it takes 300 typed characters as its
# commands and "EXCEL" as its service: its item is 582 bytes by struct,
# the sources 1, 2, 1. Open Document after that, Print with the command
# line "notepad": "pdoc", byte 12 set, 7 characters. The Scripts menu of the running program must list
# the scripts.
# Kept settings: the file has a sort order (Amount descending, `tqdb sort`)
# and a script "Sorted" keeping another (City) with its Sort step. A new
# script's default steps are stored as it is created: "Rank big orders"
# copies the document's order in and drops it when stored without a Sort
# step; "By amount" stored with its default steps (Sort among them) copies
# the document's order and keeps it, without a question; "Sorted" edited and stored asks
# (1513), and Cancel there leaves the editor open, Cancel again stores
# nothing. After exit `tqdb get` reads By amount's kept order equal to the
# document's bytes and Sorted's equal to its bytes before.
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
source "$here/script_editor_helpers.sh"

{ cat "$description"; printf 'script Sorted\nstep 39 0x20 sorts=City\n'; } >"$work/description.txt"
(cd "$work" && "$wine_run" "$tqdb" build Scripts.TQ5 "$(winpath "$work/description.txt")" >"$work/build.txt" 2>&1) ||
  fail "tqdb did not build the file: $(tail -3 "$work/build.txt")"
tq_file=$(winpath "$work/Scripts.TQ5")
tq sort "$tq_file" Amount:desc >/dev/null || fail "tqdb did not sort the file"
document_sort=$(tq get "$tq_file" 0A/0001 | tr -d '\r') && kept_before=$(tq get "$tq_file" 11/05/01/0A/0001 | tr -d '\r') ||
  fail "the sort orders were not stored"
[ "$document_sort" != "$kept_before" ] || fail "the document's and the kept order are the same: $kept_before"

# The mail stand-in in this sandbox's prefix (tqdb made the prefix); the
# prefix's own library is a link into the template: removed, not written
# through. Its address book answers Ada and Grace.
system32=$TABULO_TEST_SANDBOX/wineprefix/drive_c/windows/system32
[ -d "$system32" ] || fail "no Wine prefix in the sandbox"
rm -f "$system32/mapi32.dll" && cp "$mapi" "$system32/mapi32.dll" || fail "the mail stand-in was not installed"
export TABULO_WINE_DLL_OVERRIDES="mapi32=n" TABULO_MAPI_ADDRESS_NAMES="Ada;Grace" TABULO_MAPI_LOG=$(winpath "$work/mapi.txt")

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
frame_menu alt+s --clearmodifiers d
wait_line "$log" '^scripts dialog open rows 1' || fail "Define Scripts did not open on the file's scripts"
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
# Send DDE Execute after it: 300 characters typed as its commands, the
# service typed last (Return there is OK).
xdotool windowfocus --sync "$editor" 2>/dev/null || xdotool windowfocus "$editor"
add_step "Send DDE Execute"
wait_count '^script editor moved rows 5' 1 "Send DDE Execute was not added"
xdotool key --clearmodifiers alt+s
dde=$(wait_window '^Specify Sources' "$pid") || fail "Specify did not open the DDE options"
keys_to "$dde" alt+x Tab
xdotool type --delay 5 "$(printf 'c%.0s' $(seq 300))"
xdotool key --clearmodifiers alt+t Tab
xdotool type --delay 30 EXCEL
xdotool key --clearmodifiers Return
wait_line "$log" '^script editor specified row step 64 stored item 582$' || fail "OK did not store a 582-byte DDE item"
wait_gone "$dde" || fail "the DDE options stayed open"
# Open Document after it: Print chosen in the action pop-up and the
# command line "notepad" typed (Return there is OK).
xdotool windowfocus --sync "$editor" 2>/dev/null || xdotool windowfocus "$editor"
add_step "Open Document"
wait_count '^script editor moved rows 6' 1 "Open Document was not added"
xdotool key --clearmodifiers alt+s
document=$(wait_window '^Open Document Options' "$pid") || fail "Specify did not open the open-document options"
keys_to "$document" alt+a Down alt+m
xdotool type --delay 30 notepad
xdotool key --clearmodifiers Return
wait_line "$log" '^script editor specified row step 57 stored item 29$' || fail "OK did not store a 29-byte open-document item"
wait_gone "$document" || fail "the open-document options stayed open"
xdotool windowfocus --sync "$editor" 2>/dev/null || xdotool windowfocus "$editor"
xdotool key --clearmodifiers Return
wait_line "$log" '^script editor stored rows 6' || fail "OK did not store the six steps"
# Its default steps, stored as it was created, copied the document's sort
# order in; stored without a Sort step it drops it again.
wait_count '^stored settings plan 0 0 0 0 1 new$' 1 "the first script's store planned $(trace_lines plan)"

# A new script with the default steps: the document's sort order copied
# in, nothing asked.
list=$(wait_window '^Define Scripts for' "$pid") || fail "the Define Scripts window did not come back"
xdotool windowfocus --sync "$list" 2>/dev/null || xdotool windowfocus "$list"
xdotool type --delay 30 "By amount"
xdotool key --clearmodifiers Return
wait_line "$log" '^scripts dialog created "By amount"' || fail "Return did not create the second script"
wait_count '^script editor open rows ' 2 "the script editor did not open on the second script"
editor=$(wait_window '^Script Definition for' "$pid") || fail "no script editor window for By amount"
keys_to "$editor" Return
wait_count '^stored settings plan 0 0 0 0 2 new$' 2 "By amount's Sort did not copy the document's order: $(trace_lines plan)"
wait_count '^stored settings plan 0 0 0 0 3 new$' 1 "By amount's store did not keep its copy: $(trace_lines plan)"
wait_count '^script editor stored rows ' 2 "By amount was not stored"
[ "$(count '^stored settings asked')" = 0 ] || fail "a new script was asked about its kept settings"

# Sorted keeps its own order and still sorts: storing it asks; Cancel
# there keeps the editor open, Cancel in the editor stores nothing.
list=$(wait_window '^Define Scripts for' "$pid") || fail "the Define Scripts window did not come back"
keys_to "$list" shift+Tab Home
keys_to "$list" alt+e
wait_count '^script editor open rows 1 codes 39$' 1 "Edit did not open Sorted: $(trace_lines 'editor open')"
editor=$(wait_window '^Script Definition for' "$pid") || fail "no script editor window for Sorted"
keys_to "$editor" Return
wait_count '^stored settings plan 0 0 0 0 3$' 1 "Sorted's store did not plan to ask: $(trace_lines plan)"
wait_line "$log" '^stored settings asked' || fail "storing Sorted did not ask"
asked=$(wait_window '^Keep or Replace' "$pid") || fail "no stored settings window"
keys_to "$asked" Escape
wait_line "$log" '^stored settings cancelled' || fail "Cancel did not cancel the store"
wait_gone "$asked" || fail "the stored settings window stayed open"
keys_to "$editor" Escape
wait_line "$log" '^script editor cancelled' || fail "the editor did not cancel"
list=$(wait_window '^Define Scripts for' "$pid") || fail "the Define Scripts window did not come back"
keys_to "$list" Escape
wait_line "$log" '^scripts dialog closed rows 3' || fail "Done did not close the dialog with the three scripts"

keys_to "$frame" alt+s
wait_line "$log" '^scripts menu items 3$' || fail "the Scripts menu does not list the three scripts"
xdotool key --clearmodifiers Escape
exit_program

tq scripts "$tq_file" | tr -d '\r' >"$work/scripts.txt"
python3 - "$work/scripts.txt" >"$work/by_amount.txt" <<'PY' || fail "the stored scripts are not the ones composed: $(cat "$work/scripts.txt")"
import re, struct, sys
lines = open(sys.argv[1]).read().splitlines()
assert lines[-1] == "3 scripts", lines[-1]
scripts, order = {}, []
for line in lines[:-1]:
    head = re.fullmatch(r"script (\d+) (.*) id ([0-9A-F]+)( menu)?", line)
    if head:
        order.append(head[2])
        scripts[head[2]] = (head[3], head[4] is not None, [])
    else:
        number, record, *rest = line.split()
        scripts[order[-1]][2].append((int(number), bytes.fromhex(record), rest))
assert order == ["Sorted", "Rank big orders", "By amount"], order
assert all(menu for _, menu, _ in scripts.values()), scripts
# Rank big orders: each step record after its length byte.
steps = scripts["Rank big orders"][2]
assert [(n, data[0]) for n, data, _ in steps] == [(0, 68), (1, 93), (2, 63), (3, 64), (4, 57), (5, 70)], steps
# The If's option block: the row of its End If as a number key [3][2][0][5].
assert steps[0][1][5:9] == bytes([3, 2, 0, 5]), steps[0][1].hex()
# The mail's item: three parts of (kind, option, 16-byte field, 256-byte
# text), the attachment marker, the message's field, length and text.
rest = steps[2][2]
assert rest[0] == "item", rest
item = bytes.fromhex(rest[1])
assert len(item) == 848, len(item)
parts = [struct.unpack_from(">BB16s256s", item, at) for at in (0, 274, 548)]
to = parts[0][3][1:1 + parts[0][3][0]]
assert (parts[0][0], parts[0][1], to) == (0, 0, b"Ada;Grace"), parts[0]
assert all(p[0] == 0 and p[3][0] == 0 for p in parts[1:]), parts[1:]
assert item[822] == 0 and struct.unpack_from(">h", item, 844)[0] == 0, item[822:848].hex()
# The DDE item: the service typed (1) in a 130-byte slot, the topic typed
# (2) and empty, the commands typed (1): their length and text at 268.
rest = steps[3][2]
assert rest[0] == "item", rest
dde = bytes.fromhex(rest[1])
service, topic, commands = (struct.unpack_from(">h", dde, at)[0] for at in (0, 132, 264))
assert (len(dde), service, topic, commands) == (582, 1, 2, 1), (len(dde), service, topic, commands)
assert dde[2:3 + dde[2]] == b"\x05EXCEL" and dde[134] == 0, dde[:140].hex()
assert struct.unpack_from(">h", dde, 266)[0] == 300 and dde[268:568] == b"c" * 300, dde[266:].hex()
# The open-document item: class and event, bytes 8 to 13, four zero bytes,
# the data's length and the typed command line, two bytes unused.
rest = steps[4][2]
assert rest[0] == "item", rest
document = bytes.fromhex(rest[1])
head = struct.unpack_from(">4s4s6B4xH", document, 0)
assert (len(document), head) == (29, (b"aevt", b"pdoc", 0, 0, 0, 1, 1, 0, 7)), (len(document), head)
assert document[20:27] == b"notepad", document.hex()
# By amount holds the default steps with Sort; its id's key as tqdb get
# names it (the id's bytes after its length and kind).
assert [data[0] for _, data, _ in scripts["By amount"][2]] == [55, 6, 42, 23, 39, 43], scripts["By amount"]
print(scripts["By amount"][0][4:])
PY
by_amount=$(cat "$work/by_amount.txt")
kept_new=$(tq get "$tq_file" "11/05/$by_amount/0A/0001" | tr -d '\r')
[ "$kept_new" = "$document_sort" ] || fail "By amount keeps $kept_new, not the document's order $document_sort"
kept_after=$(tq get "$tq_file" 11/05/01/0A/0001 | tr -d '\r')
[ "$kept_after" = "$kept_before" ] || fail "the cancelled store changed Sorted's kept order: $kept_before, now $kept_after"
tr -d '\r' <"$work/mapi.txt" >"$work/mapi-calls.txt"
grep -qx 'address Address Book|To: |' "$work/mapi-calls.txt" || fail "the address book was not asked as expected: $(cat "$work/mapi-calls.txt")"
grep -qx 'free 2' "$work/mapi-calls.txt" || fail "the address book's names were not freed: $(cat "$work/mapi-calls.txt")"
echo "define_scripts_test: passed" >&2
