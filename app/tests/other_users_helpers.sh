# The keys of a guest asking the other users of its file to close it, as a
# user gives them. Sourced after browse_helpers.sh.
#   alt_define_fields PID   File > Define > Fields with Alt held down through
#                           the menu's keys (the frame focused before), and
#                           the Other Users dialog's id that process PID shows
#   type_close_password PID PASSWORD
#                           types PASSWORD into the password dialog that the
#                           permission asks for; its OK answers the host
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
