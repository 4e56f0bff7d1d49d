#!/usr/bin/env bash
# Scripts > Define Scripts on a copy of the sample, driven by its keys:
# "Rank big orders" typed and created (Return, the default button for a
# new name) opens the script editor with a new script's default steps
# (Enter Browse Mode, Go to Layout, Page Setup, Show All Records, then
# Sort or Unsort as the file keeps a sort order or find requests, Print). Clear All empties it;
# an End If alone is refused on OK with alert 3702 on row 0; If added with
# nothing chosen brings its End If, and Beep added next lands between them.
# OK stores the steps, Escape closes the list dialog. `tqdb scripts` must
# then hold the one script, in the Scripts menu, with the steps If, Beep,
# End If, the If holding the row of its End If (2) as the engine reads it,
# and the Scripts menu of the running program must list it.
# usage: define_scripts_test.sh <wine-run> <QVPRO50.exe> <Sample.txt> <tqdb.exe> <step generator>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 description=$4 tqdb=$5 generator=$6
test_name=define_scripts_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"

(cd "$work" && "$wine_run" "$tqdb" build Scripts.TQ5 "$(winpath "$description")" >"$work/build.txt" 2>&1) ||
  fail "tqdb did not build the file: $(tail -3 "$work/build.txt")"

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
xdotool key --clearmodifiers Return
wait_line "$log" '^script editor stored rows 3' || fail "OK did not store the three steps"
list=$(wait_window '^Define Scripts for' "$pid") || fail "the Define Scripts window did not come back"
keys_to "$list" Escape
wait_line "$log" '^scripts dialog closed rows 1' || fail "Done did not close the dialog with the script"

keys_to "$frame" alt+s
wait_line "$log" '^scripts menu items 1$' || fail "the Scripts menu does not list the new script"
xdotool key --clearmodifiers Escape
exit_program

tq scripts "$(winpath "$work/Scripts.TQ5")" >"$work/scripts.txt"
python3 - "$work/scripts.txt" <<'PY' || fail "the stored script is not the one composed: $(cat "$work/scripts.txt")"
import sys
lines = open(sys.argv[1]).read().splitlines()
assert lines[-1] == "1 scripts", lines[-1]
head = lines[0].split()
assert " ".join(head[2:5]) == "Rank big orders" and head[-1] == "menu", lines[0]
steps = []
for line in lines[1:-1]:
    number, record = line.split()[:2]
    data = bytes.fromhex(record)  # the step record after its length byte
    steps.append((int(number), data[0], data))
assert [(n, code) for n, code, _ in steps] == [(0, 68), (1, 93), (2, 70)], steps
# The If's option block: the row of its End If as a number key [3][2][0][2].
assert steps[0][2][5:9] == bytes([3, 2, 0, 2]), steps[0][2].hex()
PY
echo "define_scripts_test: passed" >&2
