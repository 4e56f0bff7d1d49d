#!/usr/bin/env bash
# Files other copies offer, through the loaded TCP/IP module (QVTCP32.NET
# chosen in the preferences), on the display with xdotool: a Python peer
# (hosts_peer.py) answers the module's lookups and status requests on port
# 5003 as a copy named "Ledger Host" offering Ledger.TQ5 and a file it marks
# hidden;
#  - File > Open, then the open dialog's Hosts button: the hosts dialog lists
#    the node and Ledger.TQ5 under it (the trace's rows, tesseract on the
#    dialog), not the marked file; the peer saw the lookup and the status
#    request; OK takes the chosen file, its node and the any-zone "*"; the
#    open then says the file is held by that copy (opening it as a guest is
#    not done yet);
#  - Cancel in the hosts dialog leaves the open dialog up, and nothing is
#    chosen.
# usage: hosts_dialog_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb=$5
test_name=hosts_dialog_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"
failures=0
check() { if eval "$2"; then echo "ok   $1"; else echo "FAIL $1"; failures=$((failures + 1)); fi; }
cp "$sample" "$work/Sample.TQ5"

python3 "$here/hosts_peer.py" "Ledger Host" "Ledger.TQ5:0" "Hidden.TQ5:1" >"$work/peer.txt" 2>&1 &
peer=$!
pids+=("$peer")
wait_line "$work/peer.txt" '^READY' || fail "the peer did not start: $(cat "$work/peer.txt")"

forget_program_settings
reg add "$root\\Preferences" /v 'Network Module' /d QVTCP32.NET /f >/dev/null
reg add "$root\\Preferences" /v 'User Name' /d Ada /f >/dev/null
start "$work/Sample.TQ5"
wait_line "$log" '^network-started ' || fail "the network did not start"

# The open dialog's Hosts button, then Cancel in the hosts dialog.
open_hosts() {
  keys_to "$frame" ctrl+o
  dialog=$(wait_window '^Open$' "$pid") || fail "File > Open shows no open dialog"
  keys_to "$dialog" alt+h
  hosts=$(wait_window '^Hosts$' "$pid") || fail "the Hosts button shows no hosts dialog"
}
open_hosts
wait_line "$log" '^hosts-dialog zone ' || fail "the hosts dialog traced no rows"
keys_to "$hosts" Escape
wait_line "$log" '^hosts-chosen 0' || fail "Cancel in the hosts dialog chose something"
check "the open dialog stays up after the hosts dialog's Cancel" "xdotool search --onlyvisible --name '^Open\$' | grep -q ."
keys_to "$dialog" Escape
wait_line "$log" '^open-dialog-chosen 0' || fail "the open dialog did not end on Escape"

# Again, now chosen.
: >"$log"
open_hosts
wait_line "$log" '^hosts-dialog zone ' || fail "the hosts dialog traced no rows"
rows=$(tr -d '\r' <"$log" | grep -m1 '^hosts-dialog zone ')
echo "$rows"
check "the dialog lists the node and its file, the first file chosen" \
  "[[ \"\$rows\" == *'rows 2 selected 1 '*' node:Ledger Host file:Ledger.TQ5' ]]"
check "the marked file is left out" "[[ \"\$rows\" != *Hidden* ]]"
check "the peer answered a lookup and a status request" \
  "grep -q '^LOOKUP' '$work/peer.txt' && grep -q '^STATUS' '$work/peer.txt'"
sleep 0.5
import -window root "$work/screen.png"
eval "$(xdotool getwindowgeometry --shell "$hosts")"
convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" -resize 300% "$work/hosts.png"
tesseract "$work/hosts.png" "$work/hosts" >/dev/null 2>&1
echo "hosts dialog reads: $(tr '\n' ' ' <"$work/hosts.txt")"
check "tesseract reads the node and the file in the dialog" \
  "grep -q 'Ledger Host' '$work/hosts.txt' && grep -q 'Ledger.TQ5' '$work/hosts.txt'"
keys_to "$hosts" Return
wait_line "$log" '^hosts-chosen 1' || fail "OK in the hosts dialog chose nothing"
chosen=$(tr -d '\r' <"$log" | grep -m1 '^hosts-chosen')
check "OK takes the file, its node and the any-zone entry" "[ \"\$chosen\" = 'hosts-chosen 1 Ledger.TQ5 Ledger Host *' ]"
wait_line "$log" '^guest-open-unavailable Ledger.TQ5 Ledger Host' || fail "the chosen file did not reach the open"
alert=$(wait_window '^Tabulo Pro$' "$pid") || fail "no alert about the held file"
for id in $(xdotool search --onlyvisible --name '^Tabulo Pro$'); do
  eval "$(xdotool getwindowgeometry --shell "$id")"
  [ "$WIDTH" -lt 600 ] && keys_to "$id" Return
done
exit_program
check "the program ends with code 0" "[ \"\$code\" = 0 ]"

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
