# What the tests of two copies of the program on one display share: A in
# the sandbox's Wine prefix (its trace $log, process $pid, frame $a_frame),
# B in a copy of that prefix (trace $b_log, process $b_pid, frame $b_frame),
# both over the TCP/IP module; `tqdb guest`s in B's prefix; A offering its
# file $shared through File > Sharing and B opening it as A's guest.
# Sourced after browse_helpers.sh, with `tqdb_exe` and `shared` set.
b_side=$work/bside
mkdir -p "$b_side"
b_log=$work/b-events.txt
b_pid="" a_frame="" b_frame="" node="" address=""
guest_pids=()
cleanup_more() {
  for p in $b_pid "${guest_pids[@]}"; do kill "$p" 2>/dev/null; done
  if declare -F cleanup_two_more >/dev/null; then cleanup_two_more; fi
  WINEPREFIX=$b_side/wineprefix wineserver -k 2>/dev/null
  forget_program_settings
}
# A program or tool under Wine in B's prefix.
b_run() { TABULO_WINE_BUILD_DIR=$b_side "$wine_run" "$@"; }
# B's trace waited on as A's is: the first line matching $1, and a count of them.
b_line() { log=$b_log pid=$b_pid first_log_line "$@" | tr -d '\r'; }
b_count() { log=$b_log pid=$b_pid wait_count "$@"; }
# Two programs share the display and no window manager tells Wine which is
# active: the window is raised and its caption clicked before its keys.
activate() {
  xdotool windowraise "$1"
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 8)) click 1
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
}
frame_keys() {
  activate "$1"
  shift
  xdotool key --clearmodifiers "$@"
}
# A `tqdb guest` in B's prefix named $1 with the steps after it, once it has
# the file open (its signal file made); its process in $guest_pid, its
# output in $work/$1.txt. It looks in the zone $guest_zone ("Local Hosts"
# unless set).
start_guest() {
  local name=$1 dir=$b_side/$1 file
  file=$(basename "$shared")
  shift
  mkdir -p "$dir"
  b_run "$tqdb_exe" guest "${guest_zone:-Local Hosts}" "$name" "$file" "$(winpath "$dir")" \
    signal:"$(winpath "$dir/opened")" "$@" >"$work/$name.txt" 2>&1 &
  guest_pid=$!
  guest_pids+=("$guest_pid")
  for _ in $(seq 600); do
    [ -f "$dir/opened" ] && return 0
    kill -0 "$guest_pid" 2>/dev/null || fail "tqdb guest $name ended: $(tr -d '\r' <"$work/$name.txt")"
    sleep 0.1
  done
  fail "tqdb guest $name did not open the file"
}
# File > Exit of the program with frame $1 and process $2.
quit() {
  activate "$1"
  open_popup alt+f || fail "no File menu on frame $1"
  xdotool key x
  for _ in $(seq 300); do
    kill -0 "$2" 2>/dev/null || return 0
    sleep 0.2
  done
  fail "File > Exit did not end process $2"
}
# "zero" for a sharing block of 460 zero bytes, else "zone" and the zone it names.
sharing_block() {
  python3 - "$shared" <<'PY'
import sys
with open(sys.argv[1], "rb") as f:
    f.seek(1024)
    block = f.read(460)
zone = block[256:290]
print("zero" if block == bytes(460) else "zone " + zone[1:1 + zone[0]].decode("latin-1"))
PY
}
# The files A's node offers, as a browsing guest asks for them.
node_files() { python3 "$here/node_status.py" "$1"; }

# Both prefixes use the TCP/IP module; B's is a copy of A's, its user
# Beatrice. Whatever the prefix should hold for both (a printer) is set up
# before this.
two_prefixes() {
  forget_program_settings
  reg add "$root\\Preferences" /v 'Network Module' /d QVTCP32.NET /f >/dev/null
  reg add "$root\\Preferences" /v 'User Name' /d Ada /f >/dev/null
  stop_wine
  cp -a "$WINEPREFIX" "$b_side/wineprefix" || fail "B's prefix was not copied"
  b_run reg add "$root\\Preferences" /v 'User Name' /d Beatrice /f >/dev/null 2>&1
}

# A opens $shared (typing the password $1 when one is given) and offers it
# through File > Sharing, Multi-User and OK; its node name in $node, the
# zone the sharing block names in $address.
a_offers() {
  local dialog ok block name
  name=$(basename "$shared")
  start_program "$(winpath "$shared")"
  a_frame=$frame
  node=$(first_log_line '^network-started TCP/IP ') || fail "A's network did not start"
  node=${node#network-started TCP/IP }
  node=${node%$'\r'}
  if [ -n "${1:-}" ]; then
    dialog=$(wait_window '^Password$' "$pid") || fail "A's open asks for no password"
    keys_to "$dialog" ctrl+a
    xdotool type --delay 60 "$1"
    xdotool key Return
  fi
  first_log_line '^status drawn mode 0 record 1 of ' >/dev/null || fail "A's window was not drawn"
  first_log_line '^open-button ' >/dev/null || fail "A's tool bar was not shown"
  frame_keys "$a_frame" --delay 150 alt+f h
  dialog=$(wait_window '^File Sharing$' "$pid") || fail "File > Sharing shows no dialog"
  first_log_line "^sharing-dialog opened $name mode 101 " >/dev/null || fail "the dialog did not open single user"
  frame_keys "$dialog" --delay 150 alt+m
  first_log_line '^sharing-dialog chose 102 ' >/dev/null || fail "Multi-User was not chosen"
  frame_keys "$dialog" Return
  ok=$(first_log_line '^sharing-dialog ok ' | tr -d '\r') || fail "OK did not close the dialog"
  [ "$ok" = "sharing-dialog ok $name single 0 hidden 0 offered 1" ] || fail "the dialog's OK: $ok"
  first_log_line "^hosting $name 1" >/dev/null || fail "A does not host the file"
  block=$(sharing_block)
  address=${block#zone }
  [ "$block" != zero ] && [ -n "$address" ] || fail "the hosted file's sharing block names no zone: $block"
}

# B opens A's file as a guest by its document address ($1 a password and
# "@" before the address, or nothing), showing its 25 records.
b_opens() {
  local opened name
  name=$(basename "$shared")
  : >"$b_log"
  TABULO_EVENT_LOG=$b_log b_run "$program" "QVP5://${1:-}$address/$name" &
  b_pid=$!
  opened=$(b_line '^guest-opened ') || fail "B did not open the file as a guest: $(tail -5 "$b_log")"
  [[ "$opened" == "guest-opened $name $node "*" records 25" ]] || fail "B's guest open: $opened"
  b_frame=$(program_window frame "$a_frame") || fail "B shows no frame"
}
