# What the tests of the script editor share: the row of a step in its list
# of available steps, a step added to the script by its name, a new script
# opened in the editor, an option box ticked, and the trace's lines counted
# and waited for, the test's file built from its description, the script
# stored and performed from the Scripts menu, and its stored steps.
# Sourced after traced_program_helpers.sh, with `generator` (the step
# resources' generator, make_script_step_resources.py) set.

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
# The editor's lines quote names in the file's character set: read as bytes.
count() { tr -d '\r' <"$log" | LC_ALL=C grep -a -c -- "$1"; }
trace_lines() { tr -d '\r' <"$log" | LC_ALL=C grep -a -- "$1" | tr '\n' '|'; }
wait_count() {
  for _ in $(seq 300); do
    [ "$(count "$1")" -ge "$2" ] && return 0
    sleep 0.2
  done
  fail "${3:-no $2 lines $1}"
}
# Define Scripts on the front document: the script $1 created (Return, the
# default for a new name) and its editor open with its default steps
# cleared; `editor` its window.
new_script() {
  local list
  frame_menu alt+s --clearmodifiers d
  list=$(wait_window '^Define Scripts for' "$pid") || fail "no Define Scripts window"
  xdotool windowfocus --sync "$list" 2>/dev/null || xdotool windowfocus "$list"
  xdotool type --delay 30 "$1"
  xdotool key --clearmodifiers Return
  wait_count '^script editor open rows ' 1 "the script editor did not open"
  editor=$(wait_window '^Script Definition for' "$pid") || fail "no script editor window"
  xdotool windowfocus --sync "$editor" 2>/dev/null || xdotool windowfocus "$editor"
  xdotool key --clearmodifiers alt+a
  wait_count '^script editor cleared all' 1 "Clear All did not empty the script"
}
# Ticks the first option check box of the chosen step (the one that follows
# the editor's buttons), or with $1 the one $1 places after it, from the
# list of the script's steps, where an added step leaves the focus.
tick() {
  xdotool key --clearmodifiers --delay 100 Tab Tab Tab Tab $(for _ in $(seq "${1:-0}"); do echo Tab; done) space
}
# The file $1.TQ5 in the work folder, built by tqdb from a copy of the
# test's description; `tq_file` its Windows path.
build_test_file() {
  cp "$description" "$work/$1.txt"
  (cd "$work" && "$wine_run" "$tqdb" build "$1.TQ5" "$(winpath "$work/$1.txt")" >"$work/build.txt" 2>&1) ||
    fail "tqdb did not build $1.TQ5: $(tail -3 "$work/build.txt")"
  tq_file=$(winpath "$work/$1.TQ5")
}
# The stored steps of the test file's scripts as `tqdb scripts` lists them:
# each step's record (after its length byte) in hex, one a line.
stored_step_records() {
  tq scripts "$tq_file" | tr -d '\r' | python3 -c '
import re, sys
for line in sys.stdin:
    if re.match(r"\s+\d+ [0-9a-fA-F]+", line):
        print(line.split()[1])'
}
# OK in the editor storing the script's $1 steps, then Done in Define
# Scripts (the file's one script).
store_script() {
  local list
  xdotool windowfocus --sync "$editor" 2>/dev/null || xdotool windowfocus "$editor"
  xdotool key --clearmodifiers Return
  wait_line "$log" "^script editor stored rows $1" || fail "OK did not store the $1 steps"
  list=$(wait_window '^Define Scripts for' "$pid") || fail "the Define Scripts window did not come back"
  keys_to "$list" Escape
  wait_line "$log" '^scripts dialog closed rows 1' || fail "Done did not close the dialog"
}
# The file's one script, $1, performed from the Scripts menu.
perform_from_menu() {
  keys_to "$frame" alt+s
  wait_line "$log" '^scripts menu items 1$' || fail "the Scripts menu does not list $1"
  xdotool key --clearmodifiers --delay 150 Down Return
  wait_line "$log" "^script performed from the menu \"$1\"" || fail "the Scripts menu did not perform $1"
}
