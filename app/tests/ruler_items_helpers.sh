# What the tests of the text ruler's item strip share: the strip's buttons
# looked for in screenshots and its items clicked, by what
# ruler_items_oracle.py reads with pefile (under the system's Python,
# which has it) from the resource library the program loads.
# Sourced after browse_helpers.sh; the strip's corner on the screen is $sx $sy.
library=$(dirname "$program")/QVRSRC.dll
oracle() { /usr/bin/python3 "$here/ruler_items_oracle.py" "$@"; }
# The looks of every button greyed (no text edited); any one alignment pressed.
disabled_looks='none none none none none none none none none none none'
one_alignment='(pressed normal normal normal|normal pressed normal normal|normal normal pressed normal|normal normal normal pressed)'
# The buttons' looks in a screenshot, tried until they are $1 (the window
# reaches the screen at its next repaint); the last looks go to stdout.
wait_looks() {
  for _ in $(seq 25); do
    import -window root "$work/shot.png" || return 1
    looks=$(oracle looks "$work/shot.png" "$sx" "$sy" "$library") || return 1
    [[ "$looks" =~ ^$1$ ]] && return 0
    sleep 0.2
  done
  echo "$looks"
  return 1
}
# Button $1 of the strip clicked; the strip's trace waited for after.
strip_click() {
  local at strips
  at=$(oracle centre "$1" "$sx" "$sy" "$library") || fail "no rectangle for item $1"
  strips=$(grep -c '^text-ruler strip at ' "$log")
  # shellcheck disable=SC2086
  click $at
  wait_count '^text-ruler strip at ' $((strips + 1)) || fail "a click on item $1 did not draw the strip again"
}
