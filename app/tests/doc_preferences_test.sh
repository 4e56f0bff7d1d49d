#!/usr/bin/env bash
# File > Preferences > Document under Wine on the display, driven with
# xdotool, the file's settings record read back with `tqdb get` and Python's
# struct (53 bytes after the length byte, big-endian flags, three six-byte
# references, a 32-byte length-prefixed password):
#  1. a file built without settings gets them at its first opening: flags
#     0x13 (no plain-document preference), empty references and password;
#  2. the General page: "Try default password" typed "Admin", "Switch to
#     layout" on the second layout, the opening script "Opening", the closing
#     script "Closing time", smart quotes on, compatible graphics on; after
#     OK the record holds exactly those (the references equal to the keys
#     `tqdb layouts` and the script catalog give) and the file reopens on
#     layout 2;
#  3. reopened, the password box holds a placeholder, never the password:
#     the stored password opens the file unasked, and OK without touching
#     the box keeps it; unchecking "Try default
#     password" erases the stored password and its flag;
#  4. the Spelling page's choice comes back in the trace and is stored in
#     the file's spelling settings (`tqdb getfile` and Python's struct);
#  5. opened as "clerk" (no right to define the file), the sheet opens on
#     the Spelling page, the General page gives alert 3551, and OK leaves
#     the record byte for byte as it was.
# usage: doc_preferences_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4
test_name=doc_preferences_test
source "$here/browse_helpers.sh"

file=$work/Prefs.TQ5
settings() { tqdb get "$(winpath "$file")" 02/18; }
# The record's fields as Python reads them: flags, three references, password.
decode() {
  python3 - "$1" <<'EOF'
import struct, sys
# The value is the 53 bytes after the record's length byte.
raw = b"\x35" + bytes.fromhex(sys.argv[1])
assert len(raw) == 54, f"length {len(raw)}"
flags, = struct.unpack(">H", raw[2:4])
refs = [raw[at:at + 6] for at in (4, 10, 16)]
password = raw[23:23 + raw[22]].decode("latin-1")
assert not any(raw[23 + raw[22]:54]), "bytes after the password"
print(f"{flags:04x}", *(r[:r[0] + 1].hex() if r[0] else "-" for r in refs), password or "-")
EOF
}
# The settings sheet from the front window's File menu.
opening_script=0
open_sheet() {
  local frame state
  frame=$(program_window frame) || fail "no frame"
  # Once the file names an opening script, it runs in the program's idle
  # time after the window shows; menu commands given while it runs are not
  # performed. Its start may come after the frame shows, so the wait is for
  # its "performed" line first, then for the state to be idle again.
  if [ "$opening_script" = 1 ]; then
    wait_line '^opening script Prefs\.TQ5 performed' >/dev/null || fail "the opening script was not performed"
    for _ in $(seq 300); do
      state=$(tr -d '\r' <"$log" | grep '^script state running' | tail -1)
      [ "${state#script state running 0}" != "$state" ] && break
      sleep 0.2
    done
  fi
  keys_to "$frame" alt+f
  xdotool key --clearmodifiers f d
  sheet=$(wait_window '^Document Preferences$' "$pid") || fail "File > Preferences > Document showed no sheet"
  xdotool windowfocus --sync "$sheet" 2>/dev/null || true
}
# The sheet's tabs, by a click (this system's sheets do not take Ctrl+Tab):
# 0 General, 1 Spelling, at their places below the caption.
show_page() {
  eval "$(xdotool getwindowgeometry --shell "$sheet")"
  xdotool mousemove --sync $((X + 35 + 55 * $1)) $((Y + 37)) click 1
}
confirm_sheet() {
  xdotool key --clearmodifiers Return
  wait_gone "$sheet" || fail "the sheet stayed open after OK"
}
start() { start_program "$(winpath "$file")"; }

cat >"$work/Prefs.txt" <<'EOF'
field Name text
field City text
password Admin
password clerk 0005
script Opening
script Closing time
record Ada Lovelace|London
layout Main
part body 200
field Name 10 10 30 200
layout Second
part body 200
field City 10 10 30 200
EOF
tqdb build "$(winpath "$file")" "$(winpath "$work/Prefs.txt")" >/dev/null || fail "tqdb build refused the description"
[ -z "$(settings)" ] || fail "the built file already has settings"
second=$(tqdb layouts "$(winpath "$file")" | awk '/^layout 2 / { print $4 }')
[ -n "$second" ] || fail "no second layout"
# The scripts' ids in the script order [17][3], as keys: their length, then their bytes.
mapfile -t scripts < <(tqdb walk "$(winpath "$file")" |
  awk '$1 ~ /^11\/03\/[0-9A-F]+$/ { printf "%02x%s\n", length($2) / 2, tolower($2) }')
[ "${#scripts[@]}" = 2 ] || fail "the script order does not hold two scripts: ${scripts[*]}"

# 1. The first opening stores the defaults.
start
answer_password() {
  local dialog
  dialog=$(wait_window '^Password$' "$pid") || fail "no password dialog"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool type --delay 30 "$1"
  xdotool key --clearmodifiers Return
  wait_gone "$dialog" || fail "the password dialog stayed"
}
answer_password Admin
wait_line '^browse layout 1 opened' >/dev/null || fail "the file did not open on its first layout"
quit_program
read -r flags r1 r2 r3 password <<<"$(decode "$(settings)")" || fail "no settings record after the first opening"
[ "$flags $r1 $r2 $r3 $password" = "0013 - - - -" ] || fail "first opening stored $flags $r1 $r2 $r3 $password"

# 2. The General page, every control set by keys.
start
answer_password Admin
wait_line '^browse layout 1 opened' >/dev/null || fail "the file did not open"
open_sheet
wait_line '^doc-preferences page general$' >/dev/null || fail "the sheet did not open on the General page"
xdotool key --clearmodifiers alt+t        # the password box opens with the focus
xdotool type --delay 30 "Admin"
xdotool key --clearmodifiers alt+s Tab Down   # the second layout
xdotool key --clearmodifiers alt+p        # first script: "Opening"
xdotool key --clearmodifiers alt+e Tab Down   # second script: "Closing time"
xdotool key --clearmodifiers alt+m alt+c
confirm_sheet
wait_line '^doc-settings 002b$' >/dev/null || fail "the sheet did not store flags 0x2b: $(grep doc-settings "$log")"
quit_program
read -r flags r1 r2 r3 password <<<"$(decode "$(settings)")"
expected="002b ${scripts[0]} ${second,,} ${scripts[1]} Admin"
[ "$flags $r1 $r2 $r3 $password" = "$expected" ] || fail "stored $flags $r1 $r2 $r3 $password, expected $expected"
opening_script=1

# 3. Reopened: the stored password opens the file unasked (Admin's privileges
# shown in the trace), on the second layout; OK with the placeholder keeps it.
start
wait_line '^privileges Prefs\.TQ5 27ff$' >/dev/null || fail "the stored password did not open the file"
wait_line '^browse layout 2 opened' >/dev/null || fail "the file did not open on the layout its settings name"
open_sheet
confirm_sheet
wait_line '^doc-settings 002b$' >/dev/null || fail "OK changed the flags"
quit_program
read -r flags r1 r2 r3 password <<<"$(decode "$(settings)")"
[ "$password" = Admin ] || fail "OK over the placeholder stored [$password]"
start
open_sheet
xdotool key --clearmodifiers alt+t
# 4. The Spelling page: the third choice and the second dialog position.
show_page 1
wait_line '^doc-preferences page spelling$' >/dev/null || fail "the Spelling tab did not show its page"
xdotool key --clearmodifiers alt+f alt+u
confirm_sheet
wait_line '^doc-preferences spelling 7 10$' >/dev/null || fail "the spelling choice is not 7 10: $(grep 'doc-preferences spelling' "$log")"
quit_program
read -r flags r1 r2 r3 password <<<"$(decode "$(settings)")"
[ "$flags $password" = "000b -" ] || fail "unchecking the password kept $flags $password"
# The choice is the file's own: its spelling settings [2][11] hold mode 7
# and dialog choice 10 (big-endian words at 8 and 10 of the 1570 bytes).
rm -f "$work/spelling.bin"
tqdb getfile "$(winpath "$file")" 02/0B "$(winpath "$work/spelling.bin")" >/dev/null ||
  fail "no spelling settings stored in the file"
stored=$(python3 -c '
import struct, sys
raw = open(sys.argv[1], "rb").read()
assert len(raw) >= 1570, len(raw)
print(*struct.unpack(">hh", raw[8:12]))' "$work/spelling.bin") || fail "the stored spelling settings are not 1570 bytes"
[ "$stored" = "7 10" ] || fail "the file's spelling settings hold $stored, not 7 10"

# 5. clerk may not change the settings.
before=$(settings)
start
answer_password clerk
wait_line '^privileges Prefs\.TQ5 0005$' >/dev/null || fail "clerk was not granted 0005"
open_sheet
wait_line '^doc-preferences page spelling$' >/dev/null || fail "clerk's sheet did not open on the Spelling page"
show_page 0
wait_line '^error-alert 3551$' >/dev/null || fail "the General page gave no alert 3551 to clerk"
alert=$(program_window alert) || fail "alert 3551 is not on the screen"
keys_to "$alert" Return
wait_gone "$alert" || fail "alert 3551 stayed"
xdotool windowfocus --sync "$sheet" 2>/dev/null || true
confirm_sheet
quit_program
[ "$(settings)" = "$before" ] || fail "clerk's OK changed the settings record"
echo "doc_preferences_test: passed"
