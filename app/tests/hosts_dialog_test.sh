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
#    open then asks that copy for the file as its guest, which this peer
#    (that serves no files) refuses: an alert (guest_open_test.sh opens a
#    hosted file);
#  - Cancel in the hosts dialog leaves the open dialog up, and nothing is
#    chosen;
#  - without a network module the Hosts button gives alert 4000 naming the
#    user and the reason, and the open dialog stays;
#  - a document address "QVP5:///Ledger.TQ5" on the command line finds the
#    peer's copy in any zone.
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

# Without a network module the Hosts button cannot start the network: alert
# 4000 says why, and the open dialog stays.
forget_program_settings
reg add "$root\\Preferences" /v 'User Name' /d Ada /f >/dev/null
start "$work/Sample.TQ5"
keys_to "$frame" ctrl+o
dialog=$(wait_window '^Open$' "$pid") || fail "File > Open shows no open dialog"
keys_to "$dialog" alt+h
wait_line "$log" '^alert-text 4000 ' || fail "the Hosts button without a network showed no alert"
line=$(tr -d '\r' <"$log" | grep -m1 '^alert-text 4000 ')
check "alert 4000 names the user and the reason" \
  "[ \"\$line\" = 'alert-text 4000 The network could not be started for Ada: no network protocol is chosen in the preferences.' ]"
# The trace line comes before the alert is on the screen: it is waited for.
alert=$(program_window alert) || fail "alert 4000 is not on the display"
keys_to "$alert" Return
wait_gone "$alert" || fail "alert 4000 stayed"
check "no hosts dialog without a network" "! xdotool search --onlyvisible --name '^Hosts\$' | grep -q ."
check "the open dialog stays up after the alert" "xdotool search --onlyvisible --name '^Open\$' | grep -q ."
keys_to "$dialog" Escape
wait_line "$log" '^open-dialog-chosen 0' || fail "the open dialog did not end on Escape"
exit_program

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
# No event tells when the list's answered rows are drawn on the X screen.
sleep 0.5
import -window root "$work/screen.png"
eval "$(xdotool getwindowgeometry --shell "$hosts")"
convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" -resize 300% "$work/hosts.png"
tesseract "$work/hosts.png" "$work/hosts" >/dev/null 2>&1
# The chosen file's row is drawn inverted: the black band of the list
# (found in a pixel column inside its frame, by the traced list place) is
# read negated, as one line.
read -r list_left list_top list_right list_bottom <<<"$(echo "$rows" | sed 's/.* list \([0-9-]*\) \([0-9-]*\) \([0-9-]*\) \([0-9-]*\) row-height.*/\1 \2 \3 \4/')"
read -r band_top band_bottom <<<"$(convert "$work/screen.png" -crop "1x$((list_bottom - list_top))+$((list_left + 6))+$list_top" \
  -colorspace gray txt:- | python3 -c '
import re, sys
dark = [int(m.group(1)) for m in (re.match(r"0,(\d+): \((\d+)", line) for line in sys.stdin) if m and int(m.group(2)) < 60]
print(min(dark), max(dark)) if dark else print(0, 0)')"
convert "$work/screen.png" -crop "$((list_right - list_left - 24))x$((band_bottom - band_top + 1))+$((list_left + 3))+$((list_top + band_top))" \
  -negate -resize 400% "$work/row.png"
tesseract "$work/row.png" "$work/row" --psm 7 >/dev/null 2>&1
echo "hosts dialog reads: $(tr '\n' ' ' <"$work/hosts.txt"); the chosen row: $(cat "$work/row.txt")"
# (At this size tesseract may take the Q for an O.)
check "tesseract reads the node and the file in the dialog" \
  "grep -q 'Ledger Host' '$work/hosts.txt' && grep -Eq 'Ledger ?\.T[QO]5' '$work/row.txt'"
keys_to "$hosts" Return
wait_line "$log" '^hosts-chosen 1' || fail "OK in the hosts dialog chose nothing"
chosen=$(tr -d '\r' <"$log" | grep -m1 '^hosts-chosen')
check "OK takes the file, its node and the any-zone entry" "[ \"\$chosen\" = 'hosts-chosen 1 Ledger.TQ5 Ledger Host *' ]"
wait_line "$log" '^guest-open Ledger.TQ5 Ledger Host \*$' || fail "the chosen file did not reach the open"
wait_line "$log" '^host-session open ' || fail "the open did not ask the peer for a session"
alert=$(program_window alert) || fail "no alert about the file the peer does not serve"
for id in $(xdotool search --onlyvisible --name '^Tabulo Pro$'); do
  eval "$(xdotool getwindowgeometry --shell "$id")"
  [ "$WIDTH" -lt 600 ] && keys_to "$id" Return
done
exit_program
check "the program ends with code 0" "[ \"\$code\" = 0 ]"

# A document address whose "/" comes first is looked for in any zone: the
# peer's copy is found and asked for the file.
: >"$log"
"$wine_run" "$program" 'QVP5:///Ledger.TQ5' &
pid=$!
pids+=("$pid")
frame=$(program_window frame) || fail "no frame appeared for the address"
wait_line "$log" '^host-search ' || fail "the address was not looked for"
line=$(tr -d '\r' <"$log" | grep -m1 '^host-search ')
check "the address finds the file's copy in any zone" "[ \"\$line\" = 'host-search Ledger.TQ5 * 1 Ledger Host' ]"
wait_line "$log" '^guest-open Ledger.TQ5 Ledger Host ' || fail "the found file was not opened as a guest"
program_window alert >/dev/null || fail "no alert about the file the peer does not serve"
for id in $(xdotool search --onlyvisible --name '^Tabulo Pro$'); do
  eval "$(xdotool getwindowgeometry --shell "$id")"
  [ "$WIDTH" -lt 600 ] && keys_to "$id" Return
done
exit_program

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
