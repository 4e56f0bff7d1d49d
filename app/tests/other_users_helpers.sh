# The keys of a guest asking the other users of its file to close it, as a
# user gives them. Sourced after browse_helpers.sh.
#   alt_define_fields PID   File > Define > Fields with Alt held down through
#                           the menu's keys (the frame focused before), and
#                           the Other Users dialog's id that process PID shows
#   type_close_password PID PASSWORD
#                           types PASSWORD into the password dialog that the
#                           permission asks for; its OK answers the host
#   fields_after_others_left PID LINE
#                           Define Fields once the others have gone, and Done
alt_define_fields() {
  local before others
  xdotool keydown alt
  before=$(visible_windows | sort)
  xdotool key f
  for _ in $(seq 50); do
    [ -n "$(comm -13 <(echo "$before") <(visible_windows | sort))" ] && break
    sleep 0.1
  done
  xdotool key --delay 200 d f
  others=$(wait_window '^Other Users$' "$1")
  xdotool keyup alt
  [ -n "$others" ] && echo "$others"
}
type_close_password() {
  local dialog
  dialog=$(wait_window '^Password$' "$1") || fail "no password dialog for the permission"
  keys_to "$dialog" ctrl+a
  xdotool type --delay 60 "$2"
  xdotool key Return
  wait_gone "$dialog" || fail "the password dialog stayed"
}
# Once the other users have gone: 1540 ended by itself, Define Fields opens
# on process $1 (its trace read with the function $2, as first_log_line) and
# its Done calls the request off.
fields_after_others_left() {
  local pid=$1 line=$2 fields
  "$line" '^other-users-dialog-ended 1 0$' >/dev/null || fail "1540 did not end once the others had gone"
  fields=$(wait_window '^Define Fields for' "$pid") || fail "Define Fields did not open once the others had gone"
  keys_to "$fields" Escape
  wait_gone "$fields" || fail "Done did not close Define Fields"
  "$line" '^other-users-call-off Shared\.TQ5$' >/dev/null || fail "the end of Define Fields did not call the request off"
}
