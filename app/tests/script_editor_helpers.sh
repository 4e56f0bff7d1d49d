# What the windowed tests of the script editor share: a step's row in the
# editor's list of available steps and adding it to the script.
# Sourced after traced_program_helpers.sh, with `generator` set to the step
# resources' generator (platform/resources/tools/make_script_step_resources.py).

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
