#!/usr/bin/env bash
# A guest whose copy is stopped (SIGSTOP), as the host's user meets it: the
# program (A, user Ada) hosts a copy of the sample through File > Sharing,
# two `tqdb guest`s in a second Wine prefix open it: Bob takes record 2's
# lock, Ann is refused it ("in use by Bob"). Bob's process is stopped; once
# he has been silent past the silence limit, A's Send Message reaches Ann,
# and after the attention time-out A asks about Bob in dialog 2590 (traced,
# and "Bob" read with tesseract in the dialog's text). Give Up (item 1) lets
# him go: the File Sharing dialog counts one guest, Ann then gets record
# 2's lock and Bob, let run again, finds his host lost at his next read. The file passes
# `tqdb check` afterwards.
# The limits are the ones the modules carry, shortened in the test's own
# copies of them (network_limits.py): keep-alive 2 s and silence 20 s in the
# TCP/IP module of A and of the guests (180 s by default), an attention
# time-out of 120 ticks in A's resource library (1,200).
# usage: sharing_stopped_guest_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5
test_name=sharing_stopped_guest_test
source "$here/browse_helpers.sh"
b_side=$work/bside
mkdir -p "$b_side"
bob_pid="" ann_pid="" stopped=""
cleanup_more() {
  for p in $stopped; do kill -CONT "$p" 2>/dev/null; done
  for p in $bob_pid $ann_pid; do kill "$p" 2>/dev/null; done
  WINEPREFIX=$b_side/wineprefix wineserver -k 2>/dev/null
  forget_program_settings
}
b_run() { TABULO_WINE_BUILD_DIR=$b_side "$wine_run" "$@"; }
keep_alive_ms=2000 silence_ms=20000 attention_ticks=120

# Copies of the program's and tqdb's folders with the short limits.
copy_with_limits() {
  local from=$1 to=$2
  mkdir -p "$to/SYSTEM"
  cp "$from"/*.exe "$from"/*.dll "$to/" 2>/dev/null
  cp "$from"/SYSTEM/QVTCP32.NET "$to/SYSTEM/" || fail "no TCP/IP module beside $from"
  python3 "$here/network_limits.py" transport "$to/SYSTEM/QVTCP32.NET" $keep_alive_ms $silence_ms >/dev/null ||
    fail "the TCP/IP module's limits were not shortened"
}
copy_with_limits "$(dirname "$program")" "$work/program"
python3 "$here/network_limits.py" library "$work/program/QVRSRC.dll" $attention_ticks >/dev/null ||
  fail "the resource library's attention time-out was not shortened"
program=$work/program/$(basename "$program")
copy_with_limits "$(dirname "$tqdb_exe")" "$work/tqdb"
guest_tqdb=$work/tqdb/$(basename "$tqdb_exe")

activate() {
  xdotool windowraise "$1"
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
}
frame_keys() {
  activate "$1"
  shift
  xdotool key --clearmodifiers "$@"
}
# A `tqdb guest` in B's prefix named $1 with the steps after it; returns
# once its first step's signal file $2 exists (a file in its folder).
start_guest() {
  local name=$1 signal=$2 dir=$b_side/$1
  shift 2
  mkdir -p "$dir"
  b_run "$guest_tqdb" guest "Local Hosts" "$name" Shared.TQ5 "$(winpath "$dir")" "$@" >"$work/$name.txt" 2>&1 &
  guest_pid=$!
  for _ in $(seq 600); do
    [ -f "$dir/$signal" ] && return 0
    kill -0 "$guest_pid" 2>/dev/null || fail "tqdb guest $name ended: $(tr -d '\r' <"$work/$name.txt")"
    sleep 0.1
  done
  fail "tqdb guest $name did not get to $signal: $(tr -d '\r' <"$work/$name.txt")"
}
signal() { echo "signal:$(winpath "$b_side/$1/$2")"; }
await() { echo "await:$(winpath "$b_side/$1/$2")"; }
# The Linux processes of a guest: the one started and those below it
# running tqdb (Wine runs the tool in the process it execs).
guest_processes() {
  local start=$1 found="" todo=$1 next p
  while [ -n "$todo" ]; do
    next=""
    for p in $todo; do
      tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null | grep -q "$(basename "$tqdb_exe")" && found="$found $p"
      next="$next $(ps -o pid= --ppid "$p" 2>/dev/null)"
    done
    todo=$(echo $next)
  done
  echo $found
}
wait_output() {
  for _ in $(seq 300); do
    tr -d '\r' <"$work/$1.txt" | grep -qx -- "$2" && return 0
    sleep 0.2
  done
  return 1
}

shared=$work/Shared.TQ5
cp "$sample" "$shared" || fail "no sample"
forget_program_settings
reg add "$root\\Preferences" /v 'Network Module' /d QVTCP32.NET /f >/dev/null
reg add "$root\\Preferences" /v 'User Name' /d Ada /f >/dev/null
stop_wine
cp -a "$WINEPREFIX" "$b_side/wineprefix" || fail "B's prefix was not copied"

# 1. A offers the file through File > Sharing.
start_program "$(winpath "$shared")"
a_frame=$frame
first_log_line '^network-started TCP/IP ' >/dev/null || fail "A's network did not start"
settings=$(first_log_line '^network-settings attention ' | tr -d '\r') || fail "A read no network settings"
[ "$settings" = "network-settings attention $attention_ticks" ] || fail "A's attention time-out: $settings"
first_log_line '^status drawn mode 0 record 1 of ' >/dev/null || fail "A's window was not drawn"
frame_keys "$a_frame" --delay 150 alt+f h
dialog=$(wait_window '^File Sharing$' "$pid") || fail "File > Sharing shows no dialog"
frame_keys "$dialog" --delay 150 alt+m
first_log_line '^sharing-dialog chose 102 ' >/dev/null || fail "Multi-User was not chosen"
frame_keys "$dialog" Return
first_log_line '^hosting Shared.TQ5 1' >/dev/null || fail "A does not host the file"
echo "ok   A hosts Shared.TQ5 (attention time-out $attention_ticks ticks)"

# 2. Bob holds record 2; Ann is refused it.
start_guest Bob locked lock:05/02 "$(signal Bob locked)" "$(await Bob leave)" get:05/02
bob_pid=$guest_pid
grep -qx 'locked 05/02' <(tr -d '\r' <"$work/Bob.txt") || fail "Bob did not get record 2's lock: $(cat "$work/Bob.txt")"
start_guest Ann refused lock:05/02 "$(signal Ann refused)" "$(await Ann retry)" lock:05/02 "$(signal Ann retried)" \
  "$(await Ann leave)"
ann_pid=$guest_pid
grep -qx 'in use by Bob' <(tr -d '\r' <"$work/Ann.txt") || fail "Ann was not refused record 2 for Bob: $(cat "$work/Ann.txt")"
echo "ok   Bob holds record 2's lock, Ann is refused it (in use by Bob)"

# 3. Bob stopped; past the silence limit A's message waits for him.
stopped=$(guest_processes "$bob_pid")
[ -n "$stopped" ] || fail "no process of Bob's tqdb found"
kill -STOP $stopped || fail "Bob could not be stopped"
# The host calls a guest stopped only once it has not heard from him for
# longer than the silence limit: that time has to pass.
sleep $((silence_ms / 1000 + 2))
frame_keys "$a_frame" --delay 150 alt+f h
dialog=$(wait_window '^File Sharing$' "$pid") || fail "File > Sharing shows no dialog the second time"
wait_count '^sharing-dialog opened ' 2 || fail "the second opening was not traced"
frame_keys "$dialog" --delay 150 alt+n
message=$(wait_window '^Send Message$' "$pid") || fail "Send Message shows no dialog"
activate "$message"
xdotool type --delay 20 "Back in five"
xdotool key Return
asked=$(first_log_line '^unanswered-guest ' | tr -d '\r') || fail "A did not ask about Bob"
[ "$asked" = "unanswered-guest Bob shown 1" ] || fail "A's question: $asked"
question=$(wait_window '^Guest Not Answering$' "$pid") || fail "dialog 2590 is not on the screen"
window_reads "$question" "Bob has not taken" question ||
  fail "tesseract does not read Bob in dialog 2590: $(tr "\n" " " <"$work/question.txt")"
echo "ok   past the attention time-out A asks about Bob (2590, read on the screen)"

# 4. Give Up: Bob goes, Ann gets his lock.
frame_keys "$question" alt+g
first_log_line '^unanswered-guest item 1$' >/dev/null || fail "Give Up was not pressed"
first_log_line '^sharing-message Shared.TQ5 Back in five' >/dev/null || fail "A's message did not go out"
wait_count '^sharing-dialog status "Shared.TQ5" is shared over TCP/IP. Guests: 1$' 1 ||
  fail "A's File Sharing does not count one guest after Bob went"
touch "$b_side/Ann/retry"
for _ in $(seq 300); do [ -f "$b_side/Ann/retried" ] && break; sleep 0.1; done
[ -f "$b_side/Ann/retried" ] || fail "Ann did not ask again: $(tr -d '\r' <"$work/Ann.txt")"
[ "$(tr -d '\r' <"$work/Ann.txt" | grep -c -x 'locked 05/02')" -eq 1 ] ||
  fail "Ann did not get record 2's lock after Bob was given up: $(tr -d '\r' <"$work/Ann.txt")"
kill -CONT $stopped
stopped=""
touch "$b_side/Bob/leave"
wait "$bob_pid" && fail "Bob, given up, ended as if his host were there: $(tr -d '\r' <"$work/Bob.txt")"
bob_pid=""
grep -q 'the host is lost' "$work/Bob.txt" || fail "Bob did not find his host lost: $(tr -d '\r' <"$work/Bob.txt")"
echo "ok   Give Up: one guest left, Ann gets record 2's lock, Bob run again finds his host lost"

frame_keys "$dialog" Escape
first_log_line '^sharing-dialog cancelled Shared.TQ5' >/dev/null || fail "A's File Sharing did not close"
touch "$b_side/Ann/leave"
wait "$ann_pid" || fail "tqdb guest Ann failed: $(tr -d '\r' <"$work/Ann.txt")"
ann_pid=""
activate "$a_frame"
open_popup alt+f || fail "no File menu"
xdotool key x
wait_exit "$pid" || fail "File > Exit did not end A"
pid=""
tqdb check "$(winpath "$shared")" | grep -q '^sound' || fail "tqdb check of the shared file"
echo "0 failure(s)"
