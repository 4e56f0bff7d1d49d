# What the windowed tests of the tab stops dialog share. Sourced after
# browse_helpers.sh (its trace $log and wait helpers).
# Changes the list: keys $1 press the button, and the trace's last change
# must read $2.
tabs_change() {
  local before
  before=$(grep -cE '^tabs-dialog (new|set|clear) ' "$log")
  xdotool key --clearmodifiers "$1"
  wait_count '^tabs-dialog (new|set|clear) ' $((before + 1)) || fail "$1 changed nothing in the tab stops"
  [ "$(wait_line '^tabs-dialog (new|set|clear) ')" = "tabs-dialog $2" ] ||
    fail "after $1 the stops are not '$2': $(wait_line '^tabs-dialog (new|set|clear) ')"
}
