#!/usr/bin/env bash
# Opening protected files under Wine on the display, driven with xdotool:
#  - the sample (an empty password list) opens without a question, with the
#    privileges of a file without passwords (07ff);
#  - a file built by tqdb with passwords "Admin" (entire file) and "clerk"
#    (open and print) asks for a password: a wrong one gives the alert "The
#    password is not correct." (3306), "Try Again" asks again and "clerk"
#    opens it with 0005; "admin" (any case) opens it with 27ff;
#  - File > Access Privileges gives clerk the change password dialog and
#    Admin the submenu with define passwords and define groups;
#  - Cancel ends the open and leaves the file as it was, byte for byte (its
#    sha256) and key for key;
#  - with "try the stored password" set in the document's settings record
#    [2][24], a stored "CLERK" opens the file without a question (0005) and a
#    stored wrong password falls through to the password dialog, no alert;
#    with the option 0x0040 as well, the stored "Admin" opens with 27ff less
#    changing layouts, entire file and scripts (2767).
# usage: passwords_open_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe> <Sample.txt>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb=$5 description=$6
test_name=passwords_open_test
source "$here/program_test_helpers.sh"

# Types a password into the password dialog and presses Return.
answer() {
  local pid=$1 text=$2
  local id
  id=$(wait_window '^Password$' "$pid") || fail "no password dialog"
  xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
  [ -n "$text" ] && xdotool type --delay 20 "$text"
  xdotool key Return
  wait_gone "$id" || fail "the password dialog stayed"
}
# Whether the screen below the password dialog, enlarged for the OCR, reads the text.
screen_reads() {
  import -window root "$work/screen.png" &&
    convert "$work/screen.png" -crop 700x300+0+220 +repage -colorspace Gray -resize 300% "$work/screen-big.png" &&
    tesseract "$work/screen-big.png" - --psm 6 2>/dev/null | grep -q "$1"
}
# Starts the program on a file with its own event log.
start() {
  log="$work/$1.log"
  : >"$log"
  TABULO_EVENT_LOG=$(winpath "$log") "$wine_run" "$program" "$(winpath "$2")" &
  pid=$!
  pids+=("$pid")
}

reg delete "$root" /f >/dev/null
mkdir -p "$work/temp"
reg add "$root\\Preferences" /v 'Temporary Folder' /d "$(winpath "$work/temp")" /f >/dev/null

# The protected file: the sample's fields, records and layouts, two passwords.
{ printf 'password Admin\npassword clerk 0005\n'; cat "$description"; } >"$work/Locked.txt"
"$wine_run" "$tqdb" build "$(winpath "$work/Locked.TQ5")" "$(winpath "$work/Locked.txt")" >/dev/null 2>&1 ||
  fail "tqdb build refused the passwords"
cp "$sample" "$work/Open.TQ5"

# 1. A file with an empty password list opens at once.
start open "$work/Open.TQ5"
wait_line "$log" '^privileges Open\.TQ5 ' || fail "the sample did not reach the password check"
grep -q '^privileges Open\.TQ5 07ff$' <(tr -d '\r' <"$log") || fail "the sample is not granted 07ff"
quit_program

# 2. A wrong password, the alert, Try Again, then "clerk".
start clerk "$work/Locked.TQ5"
wait_window '^Password$' "$pid" >/dev/null || fail "no password dialog"
# The first record's order date: nothing of the file shows before the password.
! screen_reads "01/15/2026" || fail "the file's record shows behind the password dialog"
answer "$pid" wrong
wait_line "$log" '^alert-text 3306 ' || fail "no alert for a wrong password"
line=$(tr -d '\r' <"$log" | grep -m1 '^alert-text 3306 ')
[ "$line" = "alert-text 3306 The password is not correct." ] || fail "wrong alert: $line"
alert=$(program_window alert) || fail "the alert is not on the screen"
keys_to "$alert" Return
answer "$pid" clerk
wait_line "$log" '^privileges Locked\.TQ5 ' || fail "clerk did not open the file"
grep -q '^privileges Locked\.TQ5 0005$' <(tr -d '\r' <"$log") || fail "clerk is not granted 0005"
for _ in $(seq 20); do screen_reads "01/15/2026" && break; done
screen_reads "01/15/2026" || fail "the record does not show once the password let the open through"
# Without the entire file, File > Access Privileges changes the own password.
frame=$(program_window frame) || fail "no frame"
keys_to "$frame" alt+f a
id=$(wait_window '^Change Password$' "$pid") || fail "clerk gets no change password dialog"
keys_to "$id" Escape
wait_gone "$id" || fail "the change password dialog stayed"
quit_program
echo "clerk: wrong password refused with 3306, then granted 0005; change password from the File menu"

# 3. The entire-file password, typed in another case.
start admin "$work/Locked.TQ5"
answer "$pid" admin
wait_line "$log" '^privileges Locked\.TQ5 ' || fail "admin did not open the file"
grep -q '^privileges Locked\.TQ5 27ff$' <(tr -d '\r' <"$log") || fail "admin is not granted 27ff"
# With it, Access Privileges is a submenu: define passwords, define groups.
frame=$(program_window frame) || fail "no frame"
keys_to "$frame" alt+f a p
id=$(wait_window '^Define Passwords for "Locked.TQ5"$' "$pid") || fail "admin gets no define passwords dialog"
keys_to "$id" Escape
wait_gone "$id" || fail "the define passwords dialog stayed"
keys_to "$frame" alt+f a d
id=$(wait_window '^Define Groups for "Locked.TQ5"$' "$pid") || fail "admin gets no define groups dialog"
keys_to "$id" Escape
wait_gone "$id" || fail "the define groups dialog stayed"
quit_program
echo "admin: granted 27ff, define passwords and define groups from the File menu"

# 4. Cancel: the open ends and every key and value of the file is as it was
# (no usage figures, window record or orderly-close value written).
keys() { "$wine_run" "$tqdb" keys "$(winpath "$work/Locked.TQ5")" 2>/dev/null | tr -d '\r'; }
before=$(keys)
digest_before=$(sha256sum <"$work/Locked.TQ5")
[ -n "$before" ] || fail "tqdb keys lists nothing"
start cancel "$work/Locked.TQ5"
id=$(wait_window '^Password$' "$pid") || fail "no password dialog to cancel"
keys_to "$id" Escape
wait_line "$log" '^privileges Locked\.TQ5 0000$' || fail "Cancel did not end the open"
quit_program
[ "$before" = "$(keys)" ] || fail "the cancelled open changed the file's keys"
[ "$digest_before" = "$(sha256sum <"$work/Locked.TQ5")" ] || fail "the cancelled open changed the file's bytes"
echo "cancel: open ended, the file byte for byte as it was"
# 5. The stored opening password: the settings record (53 bytes after its
# length byte) with flag 0x0020 and the password as a length-prefixed text.
store_opening_password() {
  local text=$1 flags=${2:-0x20} hex
  hex=$(python3 -c 'import struct,sys; t=sys.argv[1].encode(); print((struct.pack(">BH18s", 0, int(sys.argv[2], 16), b"") + bytes([len(t)]) + t.ljust(31, b"\0")).hex())' "$text" "$flags")
  "$wine_run" "$tqdb" put "$(winpath "$work/Locked.TQ5")" 02/18 "$hex" >/dev/null 2>&1 || fail "tqdb put refused the settings record"
}
store_opening_password CLERK
start stored "$work/Locked.TQ5"
wait_line "$log" '^privileges Locked\.TQ5 ' || fail "the stored password did not open the file"
grep -q '^privileges Locked\.TQ5 0005$' <(tr -d '\r' <"$log") || fail "the stored password is not granted 0005"
! grep -q '^alert' <(tr -d '\r' <"$log") || fail "an alert showed while the stored password opened the file"
quit_program
store_opening_password nobody
start stored-wrong "$work/Locked.TQ5"
answer "$pid" admin
wait_line "$log" '^privileges Locked\.TQ5 ' || fail "admin did not open the file after a wrong stored password"
grep -q '^privileges Locked\.TQ5 27ff$' <(tr -d '\r' <"$log") || fail "admin is not granted 27ff"
! grep -q '^alert-text 3306' <(tr -d '\r' <"$log") || fail "a wrong stored password showed 3306"
quit_program
store_opening_password Admin 0x60
start locked-design "$work/Locked.TQ5"
wait_line "$log" '^privileges Locked\.TQ5 ' || fail "the stored Admin did not open the file"
expected=$(printf '%04x' $((0x27ff & ~0x0098)))
grep -q "^privileges Locked\.TQ5 $expected\$" <(tr -d '\r' <"$log") || fail "option 0x0040 does not leave $expected"
quit_program
echo "stored password: CLERK opens with 0005 unasked; a wrong one leads to the password dialog; option 0x0040 leaves $expected"
reg delete "$root" /f >/dev/null
echo "passwords_open_test: all checks passed"
