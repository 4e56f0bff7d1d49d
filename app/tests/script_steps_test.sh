#!/usr/bin/env bash
# Script steps that talk with the user, chosen from the Scripts menu of a
# copy of the sample that `tqdb build` gives the script "Ask":
#   Go to Record [1], Go to Layout [Order] (the list layout), Show Message
#   [Keep | Change | Skip: "Change the notes of record 1?"], Go to Layout
#   [Orders], Set Field [Notes, "Choice " & Status(MessageChoice)],
#   the same for record 2 (without the layouts) with a message whose second
#   button is empty (Yes | - | No), and for record 3 with the first message
#   again.
# The first message box must read (tesseract) its text and its three
# buttons, and the list layout must be drawn behind it (a name of its
# twelfth row read); the second must offer only buttons 100 and 102, and the
# window behind it must show record 2 (its Notes read by tesseract): each
# drawn while its box is up, not once the script ends. The third button
# is clicked in the first box, Escape ends the second, the second button is
# clicked in the third: after File > Exit, `tqdb records` must hold
# "Choice 3", "Choice 1" and "Choice 2" in the Notes of records 1 to 3 and
# every other record as the description left it.
# The script "Hold" then goes to record 4, enters Notes by Go to Field, sets
# the active field to "Held", pauses, sets it to "Continued", goes to record
# 5 and does the same, ending with "Entered". While paused the status area
# must read "Continue" (tesseract) and the next step must not run; the first
# pause is continued by a click on the Continue button where the program
# drew it, the second by the Enter key. Records 4 and 5 must then hold
# "Continued" and "Entered".
# The script "Reach" then runs with error capture on record 6: a document
# that is not there given to the shell (Wine's answer 2 makes the step's
# 100), calc.exe from the Notes field refused (3) and a field's file: URL
# refused (5) without reaching the shell, 555-ABC-JQZ dialled as
# 555-222-5QZ by the telephony library's stand-in, which refuses 555-0000
# (-2: the step's 3), two executes to a DDE peer (a test server) on one
# conversation, a third to another topic on a new one and a fourth to a
# service nobody offers (3), a typed command line of a quoted path with a
# blank and two switches opened and printed by a program registered for its
# extension (which sees the unquoted path and the switches apart), an http
# address from a field opened by the program registered for http, a mail sent through the mail system's stand-in to an
# aiosmtpd server (To "ann@...;;bob@..." two recipients, Cc, Subject, the
# text's carriage return given its line feed, the file beside the database
# attached: Python's email parser), one whose To is collected from Notes
# over the found set of a find of Boston (two records given addresses) and
# one it refuses (3), and Notes ending as "Reached " & Status(LastError),
# that is "Reached 3"; no alert is shown.
# A second copy names the script "Opened" (Set Field [Notes of record 2,
# "Opened"]) for its opening and "Closed" (the same on record 3) for its
# closing: opened by the program and left by File > Exit, it must hold both
# texts, the exit waiting for the closing script and then ending the program.
# usage: script_steps_test.sh <wine-run> <QVPRO50.exe> <Sample.txt> <tqdb.exe> <tapi32.dll> <mapi32.dll> <dde_peer.exe> <open_logger.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 description=$4 tqdb=$5 tapi=$6 mapi=$7 dde_peer=$8 open_logger=$9
test_name=script_steps_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"

# A message item: three buttons (a length byte and the text in 34 bytes
# each), then the message.
message_item() {
  python3 - "$@" <<'PY'
import sys
*buttons, text = sys.argv[1:]
item = b"".join(bytes([len(b)]) + b.encode() + bytes(33 - len(b)) for b in buttons) + text.encode()
print(item.hex())
PY
}
ask=$(message_item Keep Change Skip "Change the notes of record 1?")
# The item of an open-document step: a literal command line or, without
# one, the field written at byte 20; and an Open URL item from a field.
document_item() {
  python3 - "$@" <<'PY'
import sys
item = bytearray(36)
item[0:8] = b"aevtpdoc" if sys.argv[1:2] == ["--print"] else b"aevtodoc"
arguments = [a for a in sys.argv[1:] if a != "--print"]
if arguments:
    data = arguments[0].encode()
    item[12], item[18:20], item[20:] = 1, len(data).to_bytes(2, "big"), data
else:
    item[9] = 1
print(item.hex())
PY
}
field_url_item=$(python3 -c 'item = bytearray(274); item[272] = 1; print(item.hex())')
# A mail item of literals: To, Cc, Subject, text; with --attach the
# step's referenced file is attached, with --collect To is collected from a
# field over the found set.
mail_item() {
  python3 - "$@" <<'PY'
import sys
attach, collect = "--attach" in sys.argv, "--collect" in sys.argv
to, cc, subject, text = (a.encode() for a in sys.argv[1:] if a not in ("--attach", "--collect"))
item = bytearray(846)
# To from the field written at byte 2, in every record of the found set.
item[0:2] = b"\1\1" if collect else b"\0\0"
if attach:
    item[822:827] = b"\4file"
item[18:19 + len(to)] = bytes([len(to)]) + to
item[292:293 + len(cc)] = bytes([len(cc)]) + cc
item[566:567 + len(subject)] = bytes([len(subject)]) + subject
item[844:846] = len(text).to_bytes(2, "big")
print((item + text).hex())
PY
}
# A DDE item of literals: service, topic, message.
dde_item() {
  python3 - "$@" <<'PY'
import sys
service, topic, text = (a.encode() for a in sys.argv[1:])
item = bytearray(268)
item[0:3 + len(service)] = b"\0\1" + bytes([len(service)]) + service
item[132:135 + len(topic)] = b"\0\2" + bytes([len(topic)]) + topic
item[264:268] = b"\0\1" + len(text).to_bytes(2, "big")
print((item + text).hex())
PY
}
dial_item() { python3 -c 'import sys; n = sys.argv[1].encode(); print((bytes(16) + bytes([len(n)]) + n).ljust(274, b"\0").hex())' "$1"; }
yes_no=$(message_item Yes "" No "Second record")
{
  cat "$description"
  echo "script Ask"
  for n in 1 2 3; do
    item=$ask
    [ "$n" = 2 ] && item=$yes_no
    echo "step 16 0x22 choice=5:$n"
    # The first box shows over the list layout, left again after it.
    [ "$n" = 1 ] && echo "step 6 0x4 layout=Order"
    echo "step 87 0x4000 item=$item"
    [ "$n" = 1 ] && echo "step 6 0x4 layout=Orders"
    echo 'step 76 0x4001 field=Notes calc="Choice " & Status(MessageChoice)'
  done
  echo "script Hold"
  for n in 4 5; do
    echo "step 16 0x22 choice=5:$n"
    echo "step 17 0x1 field=Notes"
    echo 'step 76 0x4000 calc="Held"'
    echo "step 62 0"
    [ "$n" = 4 ] && echo 'step 76 0x4000 calc="Continued"' || echo 'step 76 0x4000 calc="Entered"'
  done
  echo "script Reach"
  echo "step 86 0x80000"
  echo "step 16 0x22 choice=5:6"
  echo "step 57 0x4000 item=$(document_item missing-file.txt)"
  echo 'step 76 0x4001 field=Notes calc="calc.exe"'
  echo "step 57 0x4000 item=$(document_item) itemfield=20:Notes"
  echo 'step 76 0x4001 field=Notes calc="file:///c:/windows/win.ini"'
  echo "step 111 0x4020 item=$field_url_item itemfield=0:Notes"
  echo "step 65 0x4020 item=$(dial_item 555-ABC-JQZ)"
  echo "step 65 0x4020 item=$(dial_item 555-0000)"
  typed_line="\"$(winpath "$work/My Docs/Report one.tabtest")\" /p /q"
  echo "step 57 0x4000 item=$(document_item "$typed_line")"
  echo "step 57 0x4000 item=$(document_item --print "$typed_line")"
  echo 'step 76 0x4001 field=Notes calc="http://example.org/orders?id=7"'
  echo "step 111 0x4020 item=$field_url_item itemfield=0:Notes"
  for dde in "TabuloPeer Orders [open]" "TabuloPeer Orders [close]" "TabuloPeer Stock [count]" "NoSuchPeer Orders x"; do
    echo "step 64 0x4000 item=$(dde_item $dde)"
  done
  echo "step 63 0x4028 item=$(mail_item --attach 'ann@example.org;;bob@example.org' cy@example.org Orders "$(printf 'One\rTwo')") file=Attached.bin"
  # Two Boston records get addresses in Notes; a find of Boston gives the
  # mail its To.
  echo "step 16 0x22 choice=5:7"
  echo 'step 76 0x4001 field=Notes calc="Mh@example.org"'
  echo "step 16 0x22 choice=5:21"
  echo 'step 76 0x4001 field=Notes calc="Js@example.org"'
  echo "step 28 0x40 finds=City=Boston"
  echo "step 63 0x4020 item=$(mail_item --collect '' '' Found text) itemfield=2:Notes"
  echo "step 23 0x20"
  echo "step 16 0x22 choice=5:6"
  echo "step 63 0x4020 item=$(mail_item ann@example.org '' Refused text)"
  echo 'step 76 0x4001 field=Notes calc="Reached " & Status(LastError)'
} >"$work/Ask.txt"
(cd "$work" && "$wine_run" "$tqdb" build Ask.TQ5 "$(winpath "$work/Ask.txt")" >"$work/build.txt" 2>&1) ||
  fail "tqdb did not build the file: $(tail -3 "$work/build.txt")"
tq records "$(winpath "$work/Ask.TQ5")" >"$work/before.txt"
# The telephony stand-in in this sandbox's prefix (tqdb made the prefix);
# the prefix's own library is a link into the template: removed, not
# written through.
system32=$TABULO_TEST_SANDBOX/wineprefix/drive_c/windows/system32
[ -d "$system32" ] || fail "no Wine prefix in the sandbox"
rm -f "$system32/tapi32.dll" && cp "$tapi" "$system32/tapi32.dll" || fail "the telephony stand-in was not installed"
rm -f "$system32/mapi32.dll" && cp "$mapi" "$system32/mapi32.dll" || fail "the mail stand-in was not installed"
export TABULO_WINE_DLL_OVERRIDES="tapi32,mapi32=n" TABULO_TAPI_LOG=$(winpath "$work/calls.txt") TABULO_TAPI_REFUSED=555-0000
# The mail server: each message it takes written to mail/N (its envelope's
# recipients first, a line each, then an empty line and the message).
mkdir -p "$work/mail"
smtp_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
/usr/bin/python3 - "$smtp_port" "$work/mail" >"$work/smtp.txt" 2>&1 <<'PY' &
import sys, time
from aiosmtpd.controller import Controller
port, folder = int(sys.argv[1]), sys.argv[2]
class Inbox:
    count = 0
    async def handle_DATA(self, server, session, envelope):
        Inbox.count += 1
        with open(f"{folder}/{Inbox.count}", "wb") as out:
            out.write("".join(r + "\n" for r in envelope.rcpt_tos).encode() + b"\n" + envelope.content)
        return "250 OK"
Controller(Inbox(), hostname="127.0.0.1", port=port).start()
print("ready", flush=True)
while True:
    time.sleep(60)
PY
pids+=($!)
for _ in $(seq 100); do grep -q ready "$work/smtp.txt" && break; sleep 0.1; done
grep -q ready "$work/smtp.txt" || fail "the mail server did not start: $(cat "$work/smtp.txt")"
# The logger, registered in the sandbox's prefix for the test extension's
# open and print and for http.
reg() { "$wine_run" reg "$@" >/dev/null 2>&1; }
logger="\"$(winpath "$open_logger")\""
mkdir -p "$work/My Docs" && echo report >"$work/My Docs/Report one.tabtest"
# The file the mail attaches, beside the database.
python3 -c 'import sys; open(sys.argv[1], "wb").write(bytes(range(256)) + b"\r\n.\r\nend")' "$work/Attached.bin"
reg add 'HKCR\.tabtest' /ve /d TabuloTestDocument /f
reg add 'HKCR\TabuloTestDocument\shell\open\command' /ve /d "$logger open \"%1\" %*" /f
reg add 'HKCR\TabuloTestDocument\shell\print\command' /ve /d "$logger print \"%1\" %*" /f
reg add 'HKCR\http\shell\open\command' /ve /d "$logger http \"%1\"" /f
export TABULO_LOGGER_LOG=$(winpath "$work/opened.txt")
# The DDE peer, started in the sandbox's prefix like the program.
"$wine_run" "$dde_peer" "$(winpath "$work/dde.txt")" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 300); do grep -q ready "$work/dde.txt" 2>/dev/null && break; sleep 0.1; done
grep -q ready "$work/dde.txt" 2>/dev/null || fail "the DDE peer did not start"
export TABULO_MAPI_SMTP_PORT=$smtp_port TABULO_MAPI_REFUSED_SUBJECT=Refused TABULO_MAPI_LOG=$(winpath "$work/mapi.txt")

trace() { tr -d '\r' <"$log"; }
# Whether the button a trace line places ("... at X Y size W H") reads $2
# (tesseract), read alone inside its edge and focus frame.
button_reads() {
  set -- $(echo "$1" | sed 's/.* at \(-*[0-9]*\) \(-*[0-9]*\) size \([0-9]*\) \([0-9]*\)$/\1 \2 \3 \4/') "$2"
  import -window root "$work/screen.png" &&
    convert "$work/screen.png" -crop "$(($3 - 10))x$(($4 - 6))+$(($1 + 5))+$(($2 + 3))" +repage -colorspace Gray \
      -resize 300% -threshold 60% "$work/button.png" &&
    tesseract "$work/button.png" "$work/button" --psm 7 >/dev/null 2>&1 && grep -qx -- "$5" "$work/button.txt"
}
# Clicks the middle of button $1 of the message box shown now.
click_button() {
  local line
  line=$(trace | grep "^script message button $1 " | tail -1)
  [ -n "$line" ] || fail "the message box has no button $1"
  set -- $(echo "$line" | sed 's/.* at \(-*[0-9]*\) \(-*[0-9]*\) size \([0-9]*\) \([0-9]*\)$/\1 \2 \3 \4/')
  xdotool mousemove $(($1 + $3 / 2)) $(($2 + $4 / 2)) click 1
}
message_count() { trace | grep -c '^script message shown'; }
wait_message() {
  for _ in $(seq 300); do
    [ "$(message_count)" -ge "$1" ] && return 0
    sleep 0.2
  done
  fail "message box $1 was not shown"
}

start "$work/Ask.TQ5"
wait_line "$log" '^browse record 1 of ' || fail "the file did not open"
keys_to "$frame" alt+s
wait_line "$log" '^scripts menu items 3$' || fail "the Scripts menu does not list Ask, Hold and Reach"
xdotool key --clearmodifiers --delay 150 Down Return
wait_line "$log" '^script performed from the menu "Ask"' || fail "the Scripts menu did not perform Ask"

wait_message 1
box=$(wait_window '^Message$' "$pid") || fail "no message box window"
window_reads "$box" "Change the notes of record 1?" first ||
  fail "the message box does not read its message: $(cat "$work/first.txt")"
# The list layout the script went to is drawn behind the box: its paint,
# put off while the script ran, is given back when the box opens.
window_reads "$frame" "Donald Knuth" list ||
  fail "the window behind the first message box does not show the list layout: $(cat "$work/list.txt")"
for pair in 100:Keep 101:Change 102:Skip; do
  button_reads "$(trace | grep "^script message button ${pair%%:*} " | tail -1)" "${pair#*:}" ||
    fail "button ${pair%%:*} does not read ${pair#*:}: $(cat "$work/button.txt")"
done
click_button 102

wait_message 2
[ "$(trace | grep -c '^script message button')" = 5 ] || fail "the second box does not offer two buttons"
trace | grep '^script message button' | tail -2 | grep -q '^script message button 101' &&
  fail "the second box shows its empty second button"
box=$(wait_window '^Message$' "$pid") || fail "no second message box"
# The script went to record 2 just before: the paint it put off runs once
# the box is up, so the window behind shows record 2's Notes.
wait_line "$log" '^browse drawn record 2 ' || fail "record 2 was not drawn behind the second message box"
window_reads "$frame" "Paid by cheque" behind ||
  fail "the window behind the second message box does not show record 2: $(cat "$work/behind.txt")"
keys_to "$box" Escape
wait_gone "$box" || fail "Escape did not end the second message box"

# The box's buttons are placed in the trace before it is on the screen:
# the click waits until the third box is there and drawn.
wait_message 3
box=$(wait_window '^Message$' "$pid") || fail "no third message box"
window_reads "$box" "Change the notes of record 1?" third ||
  fail "the third message box does not read its message: $(cat "$work/third.txt")"
click_button 101
wait_line "$log" '^script state running 0 paused 0' || fail "the script did not end"
grep -q '^script alert' "$log" && fail "a step failed: $(grep '^script alert' "$log")"
[ "$(trace | grep '^script message ended by' | awk '{ print $NF }' | tr '\n' ' ')" = "102 2 101 " ] ||
  fail "the boxes ended by $(trace | grep '^script message ended by')"

# Hold: paused twice, continued by the button and by Enter. The trace
# from here on:
base=$(wc -l <"$log")
recent() { tail -n +$((base + 1)) "$log" | tr -d '\r'; }
wait_recent() {
  for _ in $(seq 300); do
    [ "$(recent | grep -c -- "$1")" -ge "${2:-1}" ] && return 0
    sleep 0.2
  done
  return 1
}
keys_to "$frame" alt+s
wait_recent '^scripts menu items 3$' || fail "the Scripts menu does not list Hold"
xdotool key --clearmodifiers --delay 150 Down Down Return
wait_recent '^script performed from the menu "Hold"' || fail "the Scripts menu did not perform Hold"
wait_recent '^script state running 0 paused 1' || fail "the script did not pause"
recent | grep -q '^script go to field object [0-9]* repetition 1 code 0' || fail "Go to Field did not enter Notes"
recent | grep -q '^script set field active code 0' || fail "Set Field did not set the active field"
wait_recent '^status continue at ' || fail "the Continue button was not drawn"
button_reads "$(recent | grep '^status continue at ' | tail -1)" Continue ||
  fail "the status area does not offer Continue: $(cat "$work/button.txt")"
set -- $(recent | grep '^status continue at ' | tail -1 | awk '{ print $4, $5, $7, $8 }')
xdotool mousemove $(($1 + $3 / 2)) $(($2 + $4 / 2)) click 1
wait_recent '^continue button pressed' || fail "the Continue button did not continue"
# The step after the pause (step 4) ran only once Continue was pressed.
wait_recent '^script step 4 ' || fail "the script did not go on after Continue"
[ "$(recent | grep -n '^script step 4 \|^continue button pressed' | head -1 | cut -d: -f2-)" = "continue button pressed" ] ||
  fail "steps ran while the script was paused"
wait_recent '^script state running 0 paused 1' 2 || fail "the script did not pause again"
keys_to "$frame" KP_Enter
wait_recent '^script state running 0 paused 0' || fail "Enter did not continue the script to its end"
[ "$(recent | grep -c '^continue button pressed')" = 2 ] || fail "Enter did not press Continue"
recent | grep -q '^script alert' && fail "a step failed: $(recent | grep '^script alert')"
[ "$(recent | grep -c '^script set field active code 0')" = 4 ] ||
  fail "not every Set Field stored: $(recent | grep '^script set field')"

# Reach: the steps that reach outside.
base=$(wc -l <"$log")
keys_to "$frame" alt+s
wait_recent '^scripts menu items 3$' || fail "the Scripts menu does not list Reach"
xdotool key --clearmodifiers --delay 150 Down Down Down Return
wait_recent '^script performed from the menu "Reach"' || fail "the Scripts menu did not perform Reach"
wait_recent '^script state running 0 paused 0' || fail "Reach did not end"
recent | grep -q '^script shell open \[missing-file.txt\] \[\] result 2$' ||
  fail "the missing document did not reach the shell as it is: $(recent | grep '^script shell')"
[ "$(recent | grep -c '^script shell')" = 3 ] || fail "a refused step reached the shell: $(recent | grep '^script shell')"
[ "$(recent | grep -c '^script url')" = 1 ] && recent | grep -q '^script url http://example.org/orders?id=7 result' ||
  fail "not only the http address reached the shell: $(recent | grep '^script url')"
report_path=$(winpath "$work/My Docs/Report one.tabtest")
for _ in $(seq 100); do [ "$(wc -l <"$work/opened.txt" 2>/dev/null)" = 3 ] && break; sleep 0.1; done
[ "$(tr -d '\r' <"$work/opened.txt" | sort | tr '\n' ' ')" = \
  "http|http://example.org/orders?id=7 open|$report_path|/p|/q print|$report_path|/p|/q " ] ||
  fail "the registered program was started as $(cat "$work/opened.txt" 2>/dev/null)"
[ "$(recent | grep '^script step [0-9]* code \(57\|111\|65\|64\|63\) ' | awk '{ print $NF }' | tr '\n' ' ')" = "100 3 5 0 3 0 0 0 0 0 0 3 0 0 3 " ] ||
  fail "the outside steps gave $(recent | grep '^script step [0-9]* code \(57\|111\|65\|64\|63\) ')"
python3 - "$work/dde.txt" <<'PY' || fail "the DDE peer saw $(cat "$work/dde.txt")"
import sys
lines = open(sys.argv[1]).read().split("\n")[1:-1]
words = [line.split(" ", 2) for line in lines]
assert [w[0] for w in words] == ["connect", "execute", "execute", "disconnect", "connect", "execute", "disconnect"], lines
assert words[0][1] == "TabuloPeer|Orders" and words[4][1] == "TabuloPeer|Stock", lines
assert [w[2] for w in words if w[0] == "execute"] == ["[open]", "[close]", "[count]"], lines
first, second = words[1][1], words[5][1]
assert words[2][1] == words[3][1] == first and words[6][1] == second and first != second, lines
PY
[ "$(tr -d '\r' <"$work/calls.txt" | cut -d'|' -f1 | tr '\n' ' ')" = "call 555-222-5QZ call 555-0000 " ] ||
  fail "the telephony library was asked for $(cat "$work/calls.txt" 2>/dev/null)"
[ "$(ls "$work/mail" | tr '\n' ' ')" = "1 2 " ] || fail "the mail server took $(ls "$work/mail" | wc -l) messages: $(cat "$work/mapi.txt" 2>/dev/null)"
/usr/bin/python3 - "$work/mail/1" "$work/Attached.bin" <<'PY' || fail "the mail is not the step's: $(cat "$work/mail/1")"
import email, email.policy, sys
recipients, _, content = open(sys.argv[1], "rb").read().partition(b"\n\n")
assert recipients.split() == [b"ann@example.org", b"bob@example.org", b"cy@example.org"], recipients
message = email.message_from_bytes(content, policy=email.policy.default)
assert (message["To"], message["Cc"], message["Subject"]) == ("ann@example.org, bob@example.org", "cy@example.org", "Orders")
parts = [p for p in message.walk() if not p.is_multipart()]
assert parts[0].get_payload(decode=True) == b"One\r\nTwo", parts[0]
assert parts[1].get_filename() == "Attached.bin", parts[1]
assert parts[1].get_payload(decode=True) == open(sys.argv[2], "rb").read()
recipients, _, content = open(sys.argv[1][:-1] + "2", "rb").read().partition(b"\n\n")
assert recipients.split() == [b"Mh@example.org", b"Js@example.org"], recipients
assert email.message_from_bytes(content, policy=email.policy.default)["To"] == "Mh@example.org, Js@example.org"
PY
recent | grep -q '^script alert' && fail "an alert was shown under error capture: $(recent | grep '^script alert')"
exit_program

tq records "$(winpath "$work/Ask.TQ5")" >"$work/after.txt"
python3 - "$work/before.txt" "$work/after.txt" "$here" <<'PY' || fail "the notes are not the choices made"
import sys
sys.path.insert(0, sys.argv[-1])
from tqdb_records import records
before, after = records(sys.argv[1]), records(sys.argv[2])
assert len(before) == len(after), "records added or lost"
chosen = {0: "Choice 3", 1: "Choice 1", 2: "Choice 2", 3: "Continued", 4: "Entered", 5: "Reached 3", 6: "Mh@example.org", 20: "Js@example.org"}
for i, (old, new) in enumerate(zip(before, after)):
    want = chosen.get(i, old.get("Notes", ""))
    assert new.get("Notes", "") == want, f"record {i + 1}: {new.get('Notes')!r}, not {want!r}"
PY

# Opening and closing scripts.
{
  cat "$description"
  for name in Opened:2 Closed:3; do
    echo "script ${name%%:*}"
    echo "step 16 0x22 choice=5:${name##*:}"
    echo "step 76 0x4001 field=Notes calc=\"${name%%:*}\""
  done
  echo "opening-script Opened"
  echo "closing-script Closed"
} >"$work/Opens.txt"
(cd "$work" && "$wine_run" "$tqdb" build Opens.TQ5 "$(winpath "$work/Opens.txt")" >"$work/build.txt" 2>&1) ||
  fail "tqdb did not build the file with opening and closing scripts: $(tail -3 "$work/build.txt")"
start "$work/Opens.TQ5"
wait_line "$log" '^opening script .* performed 0' || fail "the opening script was not performed"
wait_line "$log" '^script state running 0 paused 0' || fail "the opening script did not end"
frame_menu alt+f x
wait_line "$log" '^closing script .* performed 0' || fail "the closing script was not performed"
wait_exit "$pid" || fail "File > Exit did not end the program after the closing script"
tq records "$(winpath "$work/Opens.TQ5")" >"$work/opens.txt"
python3 - "$work/before.txt" "$work/opens.txt" "$here" <<'PY' || fail "the opening and closing scripts did not set their notes"
import sys
sys.path.insert(0, sys.argv[-1])
from tqdb_records import records
before, after = ([r.get("Notes", "") for r in records(path)] for path in sys.argv[1:3])
want = list(before)
want[1], want[2] = "Opened", "Closed"
assert after == want, f"notes {after}, not {want}"
PY
echo "script_steps_test: passed" >&2
