#!/usr/bin/env bash
# Two copies of the program on one display, each in a Wine prefix of its
# own, and `tqdb guest`s in the second prefix, over the TCP/IP module:
#  - A (user Ada) opens a copy of the sample, stored single user; File >
#    Sharing, Multi-User and OK offer it (the host's trace);
#  - B (user Beatrice) opens it as a guest of A by its document address;
#  - A's File Sharing dialog counts B ("Guests: 1"), then a `tqdb guest`
#    Carl coming ("Guests: 2", also read with tesseract) and going
#    ("Guests: 1" again), then a second one, Daniel, coming;
#  - A's Send Message button and a text: B shows dialog 2560 with A's node
#    name and the text (traced, and read with tesseract), counting down from
#    30; Daniel prints the message from A's node;
#  - A closes its window: the countdown 1530 lists Beatrice and Daniel
#    (tesseract); Cancel keeps A's window and the file offered again (a
#    Python status request to A's node lists it); closing again and "Ask to
#    Close" put dialog 2558 listing the file on B, which closes B's window
#    when its countdown has run out (no OK pressed); Daniel is asked by A's
#    node name and goes; A's window then closes, no window of either names
#    the file (`xdotool search`), and the file's sharing block is 460 zero
#    bytes (Python) and the file passes `tqdb check`.
# usage: sharing_two_programs_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5
test_name=sharing_two_programs_test
source "$here/browse_helpers.sh"
shared=$work/Shared.TQ5
cp "$sample" "$shared" || fail "no sample"
source "$here/two_programs_helpers.sh"
two_prefixes

# 1. A offers the file through File > Sharing.
a_offers
echo "ok   A ($node) offers Shared.TQ5 through File > Sharing at $address"

# 2. B opens it as A's guest.
b_opens
echo "ok   B opens Shared.TQ5 as a guest of $node"

# 3. A's guest count follows B and the tqdb guests.
frame_keys "$a_frame" --delay 150 alt+f h
dialog=$(wait_window '^File Sharing$' "$pid") || fail "File > Sharing shows no dialog the second time"
opened=$(wait_count '^sharing-dialog opened ' 2 && grep '^sharing-dialog opened ' "$log" | tail -1 | tr -d '\r')
[ "$opened" = "sharing-dialog opened Shared.TQ5 mode 102 status 5 guests 1" ] || fail "A's dialog with B in: $opened"
guests_line() { echo "^sharing-dialog status \"Shared.TQ5\" is shared over TCP/IP. Guests: $1$"; }
start_guest Carl await:"$(winpath "$b_side/Carl/leave")"
carl_pid=$guest_pid
wait_count "$(guests_line 2)" 1 || fail "A's dialog did not count Carl"
window_reads "$dialog" "Guests: 2" guests-two || fail "tesseract does not read 'Guests: 2': $(tr '\n' ' ' <"$work/guests-two.txt")"
touch "$b_side/Carl/leave"
wait "$carl_pid" || fail "tqdb guest Carl failed: $(tr -d '\r' <"$work/Carl.txt")"
carl_pid=""
wait_count "$(guests_line 1)" 2 || fail "A's dialog did not see Carl go"
start_guest Daniel message:0 close:0
daniel_pid=$guest_pid
wait_count "$(guests_line 2)" 2 || fail "A's dialog did not count Daniel"
echo "ok   A's File Sharing counts B (Guests: 1), Carl coming (Guests: 2, read on the screen) and going, Daniel coming"

# 4. A's message through the dialog's Send Message button.
frame_keys "$dialog" --delay 150 alt+n
message=$(wait_window '^Send Message$' "$pid") || fail "Send Message shows no dialog"
xdotool windowfocus --sync "$message" 2>/dev/null || xdotool windowfocus "$message"
xdotool type --delay 20 "Lunch at noon"
xdotool key Return
first_log_line '^sharing-message Shared.TQ5 Lunch at noon' >/dev/null || fail "A sent no message"
said=$(b_line '^network-message-text 2560 ') || fail "B shows no message dialog"
[ "$said" = "network-message-text 2560 $node|Lunch at noon" ] || fail "B's message dialog: $said"
first=$(b_line '^network-message-seconds ') || fail "B's message shows no countdown"
[[ "$first" =~ ^network-message-seconds\ (30|25)$ ]] || fail "B's message does not count from 30: $first"
b_count '^network-message-seconds ' 2 || fail "B's message does not count down"
second=$(tr -d '\r' <"$b_log" | grep '^network-message-seconds ' | sed -n 2p)
(( ${second##* } < ${first##* } )) || fail "B's message counts $first, then $second"
shown=$(wait_window '^Network Message$' "$b_pid") || fail "B shows no Network Message window"
window_reads "$shown" "Message from $node" b-message && grep -qF "Lunch at noon" "$work/b-message.txt" ||
  fail "tesseract does not read A's name and text on B: $(tr '\n' ' ' <"$work/b-message.txt")"
frame_keys "$shown" Return
b_line '^network-message-dialog-ended 2560 1$' >/dev/null || fail "OK did not end B's message"
frame_keys "$dialog" Escape
first_log_line '^sharing-dialog cancelled Shared.TQ5' >/dev/null || fail "A's File Sharing did not close"
echo "ok   A's message shows in B's dialog 2560 as from $node, counting down from 30 (read on the screen)"

# 5. A closes its window: Cancel first, then Ask to Close.
frame_keys "$a_frame" ctrl+w
wait_count '^guest-countdown 2 Shared.TQ5$' 1 || fail "A's close did not ask its two guests"
countdown=$(program_window alert) || fail "A's countdown is not on the screen"
window_reads "$countdown" Beatrice countdown && grep -qF Daniel "$work/countdown.txt" ||
  fail "tesseract does not read Beatrice and Daniel in A's countdown: $(tr '\n' ' ' <"$work/countdown.txt")"
frame_keys "$countdown" Escape
wait_count '^guest-countdown-ended 2$' 1 || fail "Cancel did not end A's countdown"
wait_count '^guests-closed Shared.TQ5 0$' 1 || fail "the cancelled close did not keep the guests"
grep -q '^hosting-ended ' "$log" && fail "the cancelled close ended A's hosting"
[[ "$(xdotool getwindowname "$a_frame")" == *Shared.TQ5* ]] || fail "A's window did not stay"
files=$(node_files "$address" 2>&1)
[ "$files" = "20 Shared.TQ5:0x00000000" ] || fail "A's node after Cancel offers: $files"
kill -0 "$daniel_pid" 2>/dev/null || fail "Daniel left although the close was cancelled"
echo "ok   A's countdown lists Beatrice and Daniel; Cancel keeps the window, and the node offers Shared.TQ5 again"
frame_keys "$a_frame" ctrl+w
wait_count '^guest-countdown 2 Shared.TQ5$' 2 || fail "A's second close did not ask its guests"
countdown=$(program_window alert) || fail "A's second countdown is not on the screen"
frame_keys "$countdown" alt+a
first_log_line '^guests-asked-to-close Shared.TQ5' >/dev/null || fail "Ask to Close sent nothing"
wait "$daniel_pid" || fail "tqdb guest Daniel failed: $(tr -d '\r' <"$work/Daniel.txt")"
daniel_pid=""
tr -d '\r' <"$work/Daniel.txt" >"$work/daniel-out.txt"
grep -qx "message from $node: Lunch at noon" "$work/daniel-out.txt" ||
  fail "Daniel did not print A's message: $(cat "$work/daniel-out.txt")"
grep -qx "asked to close by $node" "$work/daniel-out.txt" || fail "Daniel was not asked by $node: $(cat "$work/daniel-out.txt")"
b_line '^network-message-dialog 2558$' >/dev/null || fail "B shows no request to close"
b_line '^network-message-file Shared.TQ5$' >/dev/null || fail "B's request to close does not list the file"
ended=$(b_line '^network-message-dialog-ended 2558 ') || fail "B's request to close did not end"
[ "$ended" = "network-message-dialog-ended 2558 1" ] || fail "B's request to close ended otherwise: $ended"
# Its countdown ran out: the seconds it showed (every five) came to the last five.
last=$(tr -d '\r' <"$b_log" | grep '^network-message-seconds ' | tail -1)
[ "${last#network-message-seconds }" -le 5 ] || fail "B's request to close ended before its countdown: $last"
b_line '^network-message-close-mark Shared.TQ5$' >/dev/null || fail "B's window was not marked for closing"
b_line '^document-closed Shared.TQ5$' >/dev/null || fail "B's window did not close"
first_log_line '^hosting-ended Shared.TQ5' >/dev/null || fail "A's window did not close once its guests had gone"
first_log_line '^document-closed Shared.TQ5$' >/dev/null || fail "A's window did not close"
for _ in $(seq 50); do
  named=$(xdotool search --onlyvisible --name 'Shared\.TQ5' 2>/dev/null)
  [ -z "$named" ] && break
  sleep 0.2
done
[ -z "$named" ] || fail "windows still name Shared.TQ5: $named"
[ "$(sharing_block)" = zero ] || fail "the sharing block after A's close: $(sharing_block)"
echo "ok   Ask to Close: Daniel, who printed A's message, goes; B's 2558 lists Shared.TQ5 and closes B's window at the end of its countdown ($last);" \
  "A's window closes, no window names the file, the sharing block is 460 zero bytes"

quit "$b_frame" "$b_pid"
b_pid=""
quit "$a_frame" "$pid"
pid=""
tqdb check "$(winpath "$shared")" | grep -q '^sound' || fail "tqdb check of the shared file"
echo "ok   both programs end; the file is sound"
echo "0 failure(s)"
