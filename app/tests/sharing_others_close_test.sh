#!/usr/bin/env bash
# Two copies of the program on one display (as in sharing_two_programs_test):
# A (Ada) offers a copy of the sample with passwords through File > Sharing,
# B (Beatrice) opens it as A's guest, `tqdb guest` Daniel comes too; a
# capture of the sharing port (tshark, as root) runs throughout:
#  - on B, File > Define > Fields with Alt held shows 1540 listing Daniel
#    alone (traced, and read with tesseract); Cancel opens nothing and keeps
#    Daniel;
#  - again, Ask with Message: three wrong passwords give alert 10001 (texts
#    6, 6 and 14, the first read with tesseract) and no message dialog; the
#    button again and the full-access password open 8406 with the delay
#    preset to 5; its message reaches Daniel, who is then asked to close and
#    goes; 1540 ends by itself, Define Fields opens, its Done calls the
#    request off;
#  - the capture (others_close_wire.py, with `struct`): B's requests 54,
#    52/0-3 and 49 laid out byte for byte, the cancelled dialog's 52/2, each
#    password try an HMAC over a fresh nonce that Python recomputes from the
#    stored salt, refused three times and then accepted, 52/3 without a
#    password; B's open password checked by A (57: an HMAC for each stored
#    salt, the blank check refused, Quill7's entry and word named); no packet
#    holds any password tried nor any key the file stores (B reads the
#    password list with the keys blanked);
#  - B prints the scripts report of its guest document: its Export Records
#    step's file is the hosted file, named with A's node in parentheses
#    (pdftotext of the PostScript job).
# usage: sharing_others_close_test.sh <wine-run> <QVPRO50.exe> <Sample.txt> <tqdb.exe> <test printer>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 description=$4 tqdb_exe=$5 test_printer=$6
test_name=sharing_others_close_test
source "$here/browse_helpers.sh"
source "$here/printer_helpers.sh"
source "$here/other_users_helpers.sh"
# A's file lies in a folder of its own: B finds the file its step names
# only through the network.
shared=$work/aside/Shared.TQ5
mkdir -p "$work/aside"
source "$here/two_programs_helpers.sh"
capture_pid=""
cleanup_two_more() {
  [ -n "$capture_pid" ] && kill "$capture_pid" 2>/dev/null
  printer_down
}
right=Quill7 message="Fields change now"

# The sample with a script whose step names the file itself, and passwords:
# Reader's without access to the entire file, Quill7's with it.
{ cat "$description"; printf 'script Send\nstep 36 0x08 file=Shared.TQ5\n'; } >"$work/description.txt"
(cd "$work/aside" && "$wine_run" "$tqdb_exe" build Shared.TQ5 "$(winpath "$work/description.txt")" >"$work/build.txt" 2>&1) ||
  fail "tqdb did not build the file: $(tail -3 "$work/build.txt")"
tqdb passwords "$(winpath "$shared")" reader=2007 "$right=27FF" >/dev/null || fail "tqdb passwords failed"
entry=$(python3 - "$here/../passwords/tests" "$wine_run" "$tqdb_exe" "$(winpath "$shared")" "$right" <<'PY'
import hashlib, sys
sys.path.insert(0, sys.argv[1])
from access_file_checks import walk, password_records
entries = [value for _, value in password_records(walk([sys.argv[2], sys.argv[3], "walk", sys.argv[4]]))]
right = [v for v in entries if v[1] << 8 | v[2] == 0x27FF and
         hashlib.pbkdf2_hmac("sha256", sys.argv[5].upper().encode(), v[4:20], 20000) == v[20:52]]
if len(entries) == 2 and len(right) == 1:
    print(",".join("%s:%s:%04X" % (v[4:20].hex(), v[20:52].hex(), v[1] << 8 | v[2]) for v in entries))
PY
)
[ -n "$entry" ] || fail "Python finds not two stored entries, one of them $right's"
job=$work/job.ps
printer_up TestPS "$job" || fail "the test printer could not be set up"
two_prefixes

# The capture: every packet on the sharing port, from before A starts.
capturing=""
tshark -i any -f "port 5003" -w "$work/wire.pcapng" -q >"$work/tshark.txt" 2>&1 &
capture_pid=$!
for _ in $(seq 100); do
  grep -q '^Capturing on' "$work/tshark.txt" && { capturing=1; break; }
  kill -0 "$capture_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$capturing" ] || echo "SKIP the wire checks: tshark cannot capture here: $(tr '\n' ' ' <"$work/tshark.txt")"

a_offers "$right"
b_opens "$right@"
start_guest Daniel message:0 close:0
daniel_pid=$guest_pid
echo "ok   A ($node) offers Shared.TQ5, B and Daniel open it as its guests"

activate "$b_frame"
others=$(alt_define_fields "$b_pid") || fail "Define Fields with Alt held showed no Other Users dialog"
b_line '^define fields on a guest, alt held$' >/dev/null || fail "B did not see Alt held"
listed=$(b_line '^other-users-list ') || fail "B listed no other users"
[ "$listed" = "other-users-list 1 Daniel" ] || fail "the other users listed: $listed"
window_reads "$others" Daniel others || fail "tesseract does not read Daniel in 1540: $(tr '\n' ' ' <"$work/others.txt")"
keys_to "$others" Escape
ended=$(b_line '^other-users-dialog-ended ') || fail "Cancel did not end 1540"
[ "$ended" = "other-users-dialog-ended 2 1" ] || fail "1540's Cancel: $ended"
b_line '^other-users-asked refused$' >/dev/null || fail "the cancelled dialog did not refuse Define Fields"
[ -z "$(xdotool search --onlyvisible --name '^Define Fields for' 2>/dev/null)" ] || fail "Define Fields opened after Cancel"
kill -0 "$daniel_pid" 2>/dev/null || fail "Daniel left after Cancel"
echo "ok   Define Fields with Alt held on B lists Daniel in 1540 (read on the screen); Cancel opens nothing and keeps him"

activate "$b_frame"
others=$(alt_define_fields "$b_pid") || fail "Define Fields with Alt held showed no second Other Users dialog"
b_count '^other-users-list 1 Daniel$' 2 || fail "the second 1540 does not list Daniel"
keys_to "$others" alt+m
for try in 1 2 3; do
  type_close_password "$b_pid" "wrong$try"
  b_count '^other-users-alert 10001 ' "$try" || fail "no alert 10001 after wrong password $try"
  alert=$(program_window alert) || fail "alert 10001 not shown after wrong password $try"
  if [ "$try" = 1 ]; then
    window_reads "$alert" "password is not correct" alert ||
      fail "tesseract does not read 10001: $(tr '\n' ' ' <"$work/alert.txt")"
  fi
  keys_to "$alert" Return
  wait_gone "$alert" || fail "alert 10001 stayed"
done
texts=$(grep '^other-users-alert 10001 ' "$b_log" | tr -d '\r' | cut -d' ' -f3 | tr '\n' ' ')
[ "$texts" = "6 6 14 " ] || fail "the texts of 10001 after three wrong passwords: $texts"
grep -q '^other-users-message-dialog ' "$b_log" && fail "the message dialog opened after three wrong passwords"
keys_to "$others" alt+m
type_close_password "$b_pid" "$right"
dialog=$(wait_window '^Message to the Other Users$' "$b_pid") || fail "the right password did not open 8406"
# The delay has the focus, preset; the message is the field before it.
keys_to "$dialog" shift+Tab
xdotool type --delay 60 "$message"
xdotool key Tab Return
wait_gone "$dialog" || fail "OK did not close 8406"
sent=$(b_line '^other-users-message ') || fail "B sent no message"
[ "$sent" = "other-users-message 5 $message" ] || fail "the message sent: $sent"
wait "$daniel_pid" || fail "tqdb guest Daniel failed: $(tr -d '\r' <"$work/Daniel.txt")"
tr -d '\r' <"$work/Daniel.txt" >"$work/daniel-out.txt"
grep -qx "message from Beatrice: $message" "$work/daniel-out.txt" ||
  fail "Daniel did not get B's message: $(cat "$work/daniel-out.txt")"
grep -q '^asked to close by ' "$work/daniel-out.txt" || fail "Daniel was not asked to close: $(cat "$work/daniel-out.txt")"
fields_after_others_left "$b_pid" b_line
echo "ok   wrong passwords give 10001 (6 6 14, read on the screen); $right opens 8406 (delay 5); Daniel reads B's message and goes"

# The scripts report printed on B: Export Records names the hosted file
# with A's node.
runs=$(grep -c '^print run done ' "$b_log")
activate "$b_frame"
xdotool key --clearmodifiers ctrl+p
print=$(wait_window '^Print$' "$b_pid") || fail "B's Ctrl+P shows no print dialog"
keys_to "$print" alt+r Down Down Down Down
keys_to "$print" Return
b_line '^print dialog accepted kind 4 ' >/dev/null || fail "B's print dialog did not give the scripts"
b_count '^print run done ' $((runs + 1)) || fail "B's print run did not end"
done_line=$(grep '^print run done ' "$b_log" | tail -1 | tr -d '\r')
[[ $done_line == "print run done error 0 alert 0 "* ]] || fail "B's run ended with [$done_line]"
for _ in $(seq 50); do [ -s "$job" ] && grep -q '%%EOF' "$job" && break; sleep 0.2; done
job_pages "$job" >"$work/scripts.txt" || fail "the scripts job could not be read"
grep -qE "Export Records \[ .Shared\.TQ5. \($node\) \]" "$work/scripts.txt" ||
  fail "the scripts report does not name $node: $(grep -i export "$work/scripts.txt")"
echo "ok   B's scripts report names the hosted file with A's node: $(grep -oE 'Export Records \[.*\]' "$work/scripts.txt")"

quit "$b_frame" "$b_pid"
b_pid=""
quit "$a_frame" "$pid"
pid=""
tqdb check "$(winpath "$shared")" | grep -q '^sound' || fail "tqdb check of the shared file"

if [ -n "$capturing" ]; then
  kill -INT "$capture_pid" 2>/dev/null
  wait "$capture_pid" 2>/dev/null
  capture_pid=""
  python3 "$here/others_close_wire.py" "$work/wire.pcapng" "$entry" "$right" wrong1 wrong2 wrong3 \
    -- "$message" 5 >"$work/wire.txt" 2>&1 || fail "the capture: $(cat "$work/wire.txt")"
  echo "ok   the capture: B's open checked by A, B's requests as laid out, each try an HMAC over a fresh nonce," \
    "no password and no stored key on the wire: $(wc -l <"$work/wire.txt") requests"
  echo "ok   B's open: $(grep '^57/' "$work/wire.txt" | paste -sd ';' -)"
  [ -n "${TABULO_KEEP_CAPTURE:-}" ] && cp "$work/wire.pcapng" "$TABULO_KEEP_CAPTURE"
fi
echo "0 failure(s)"
