#!/usr/bin/env bash
# File > Access Privileges under Wine on the display, driven with xdotool on a
# copy of the sample:
#  - Define Groups creates "Sales", Passwords... switches to Define Passwords,
#    which creates "Admin" (entire file) and "clerk" (browse and print only);
#    the list's rows read "Password 1" and "Password 2" (tesseract), never
#    the passwords;
#  - Access... opens the overview with clerk as its pivot: a click on Sales'
#    check box puts clerk into Sales, a click on the Sales row makes it the
#    pivot and alert 3500 saves clerk's groups; a click on the first field's
#    check box makes it read-only for Sales, two on the second layout's leave
#    it no access; Done asks 3500 again and saves;
#  - Done in Define Passwords asks for an entire-file password ("Entire File
#    Password", 1527): "Admin" lets it close;
#  - a second copy: the program killed (SIGKILL) in Define Passwords right
#    after creating "Temp" leaves a list whose checksum is the CRC-32 of its
#    one record, and the file opens again asking for the password, no 808;
#    there the first group "North" takes Temp, and deleting it leaves no key
#    of it under any password, layout or field.
# After File > Exit, `tqdb walk` reads the access area and Python checks it:
# the words 0x27FF and 0x0005, each hash equal to hashlib's PBKDF2 of "ADMIN"
# or "CLERK" with the stored salt, neither password in the file's bytes in
# any case, the checksum equal to zlib's CRC-32 of the records, clerk alone
# in Sales, the field's [14][Sales] 02 and the layout's only entry the byte-0 key.
# usage: access_overview_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb=$5
test_name=access_overview_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"
trap 'cleanup; stop_wine' EXIT

# Text typed into the focused item of that dialog.
dialog_type() {
  activate_dialog "$1"
  xdotool type --delay 60 "$2"
}
# Waits for a new trace line matching the pattern (beyond the first $1 lines).
lines_now() { tr -d '\r' <"$log" | wc -l; }
wait_new_line() {
  local after=$1 pattern=$2
  for _ in $(seq 300); do
    tr -d '\r' <"$log" | tail -n +$((after + 1)) | grep -q -- "$pattern" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
# A click into row $2 of the overview's list $1: on its check box ("check",
# "check-aside") or on its text ("row"), where the overview's trace says the list is.
click_overview() {
  local item=$1 row=$2 where=$3 dialog place x y height check
  dialog=$(wait_window "$overview" "$pid") || fail "no overview"
  place=$(tr -d '\r' <"$log" | grep "^access overview list $item " | tail -1)
  read -r x y height check < <(echo "$place" | sed 's/.* at \([0-9-]*\) \([0-9-]*\) height \([0-9]*\) check \([0-9]*\)/\1 \2 \3 \4/')
  [ "${height:-0}" -ge 8 ] || fail "the overview did not tell where list $item is: $place"
  # A second click on the same box lands a few pixels aside, so that the
  # two are not taken for a double click.
  case $where in
    check) x=$((x + check / 2 - 3)) ;;
    check-aside) x=$((x + check / 2 + 3)) ;;
    *) x=$((x + check + 30)) ;;
  esac
  y=$((y + height * row + height / 2))
  xdotool windowraise "$dialog"
  xdotool mousemove --window "$dialog" "$x" "$y" click 1
}
# That click, then the trace line it should bring.
click_and_wait() {
  local mark
  mark=$(lines_now)
  click_overview "$1" "$2" "$3"
  wait_new_line "$mark" "$4" || fail "$5"
}
# File > Access Privileges > the item of the letter, and the dialog it opens.
open_access_dialog() {
  frame_menu alt+f --delay 200 a "$1"
  wait_window "$2" "$pid" >/dev/null || fail "File > Access Privileges did not open $2"
}
# A name typed into that dialog and Create pressed, then the trace line it should bring.
create_entry() {
  local mark
  mark=$(lines_now)
  dialog_type "$1" "$2"
  dialog_keys "$1" alt+c
  wait_new_line "$mark" "$3" || fail "$2 was not created"
}
# The unsaved-marks alert (3500) answered with Return: Save.
save_marks() {
  local alert
  alert=$(program_window alert) || fail "no alert 3500"
  keys_to "$alert" Return
}

groups_dialog=$'^Define Groups for "Access.TQ5"$'
passwords_dialog=$'^Define Passwords for "Access.TQ5"$'
overview=$'^Access Overview for "Access.TQ5"$'

cp "$sample" "$work/Access.TQ5" || fail "no sample database"
start "$work/Access.TQ5"
wait_line "$log" '^privileges Access\.TQ5 07ff$' || fail "the sample did not open with 07ff"

# Define Groups: "Sales", then the passwords dialog.
open_access_dialog d "$groups_dialog"
create_entry "$groups_dialog" Sales '^define groups rows 1$'
dialog_keys "$groups_dialog" alt+p
wait_window "$passwords_dialog" "$pid" >/dev/null || fail "Passwords... did not open Define Passwords"

# "Admin" with the boxes as they open (the entire file).
create_entry "$passwords_dialog" Admin '^define passwords rows 1 selected 0 word 27ff$'
# "clerk" typed after its label brings the focus back from the button; the
# entire file off, then every box below print.
mark=$(lines_now)
dialog_keys "$passwords_dialog" alt+w
dialog_type "$passwords_dialog" clerk
dialog_keys "$passwords_dialog" alt+e alt+i alt+r alt+l alt+x alt+o alt+u alt+s alt+v alt+c
wait_new_line "$mark" '^define passwords rows 2 selected 1 word 0005$' || fail "clerk was not created with 0005"
# The list shows row numbers, never a password.
dialog=$(wait_window "$passwords_dialog" "$pid")
import -window "$dialog" "$work/passwords.png" || fail "no screenshot of the passwords dialog"
# The selected row is drawn light on dark: its band, found in a column of
# the list right of the texts, is read inverted, the rest as drawn.
read -r band_top band_height half < <(python3 - "$work/passwords.png" <<'PY'
import subprocess, sys
png = sys.argv[1]
width = int(subprocess.run(["identify", "-format", "%w", png], capture_output=True, text=True).stdout)
out = subprocess.run(["convert", png, "-crop", f"1x9999+{width * 3 // 10}+0", "+repage", "txt:-"],
                     capture_output=True, text=True).stdout.splitlines()[1:]
dark = [max(int(line.split("#")[1][i:i + 2], 16) for i in (0, 2, 4)) < 80 for line in out]
runs, start = [], None
for y, d in enumerate(dark + [False]):
    if d and start is None:
        start = y
    elif not d and start is not None:
        runs.append((start, y - start))
        start = None
top, height = max((r for r in runs if 8 <= r[1] <= 30), key=lambda r: r[1], default=(0, 0))
print(top, height, width // 2)
PY
)
[ "${band_height:-0}" -ge 8 ] || fail "no selected row in the password list"
convert "$work/passwords.png" -crop "${half}x${band_height}+0+${band_top}" +repage -colorspace Gray -negate -resize 300% "$work/selected.png"
convert "$work/passwords.png" -crop "${half}x${band_top}+0+0" +repage -colorspace Gray -resize 300% "$work/above.png"
rows=$(tesseract "$work/above.png" - --psm 6 2>/dev/null; tesseract "$work/selected.png" - --psm 7 2>/dev/null)
grep -q 'Password 1' <<<"$rows" && grep -q 'Password 2' <<<"$rows" ||
  fail "the password list does not read Password 1 and Password 2: $rows"
! grep -qiE 'admin|clerk' <<<"$rows" || fail "a password shows in the list: $rows"
echo "define passwords: Admin 27ff and clerk 0005 created, rows read Password 1 and Password 2"

# The overview of clerk (selected after its creation).
mark=$(lines_now)
dialog_keys "$passwords_dialog" alt+a
wait_new_line "$mark" '^access overview opened pivot 2 1 103:0 105:11 ' ||
  fail "the overview did not open on clerk, outside Sales"
wait_line "$log" '^access overview list 109 ' || fail "the overview did not tell where its lists are"
click_and_wait 103 0 check '^access overview changed pivot 2 1 103:1 ' "the click did not put clerk into Sales"
mark=$(lines_now)
click_overview 103 0 row
save_marks
wait_new_line "$mark" '^access overview saved pivot 2 1 103:1 ' || fail "clerk's groups were not saved"
wait_new_line "$mark" '^access overview chose pivot 1 0 103:1 105:11 ' ||
  fail "Sales did not become the pivot with Admin and clerk its members"
pivot=$(tr -d '\r' <"$log" | grep '^access overview chose pivot 1 0 ' | tail -1)
layouts=$(sed 's/.* 107:\([0-9]*\).*/\1/' <<<"$pivot")
fields=$(sed 's/.* 109:\([0-9]*\).*/\1/' <<<"$pivot")
[ "${#layouts}" -ge 2 ] || fail "the sample has fewer than two layouts: $pivot"
[[ "$layouts" =~ ^1+$ && "$fields" =~ ^1+$ ]] || fail "Sales does not start with full access everywhere: $pivot"
# The overview's rows, read from the screen once it is drawn again after the
# alert: the group's name, the passwords' places, never a password.
overview_reads() {
  local dialog
  dialog=$(wait_window "$overview" "$pid") || return 1
  xdotool windowraise "$dialog"
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  import -window root -crop "$((WIDTH / 2))x$((HEIGHT * 6 / 10))+$X+$Y" +repage "$work/overview.png" || return 1
  convert "$work/overview.png" -colorspace Gray -resize 300% "$work/overview-big.png"
  rows=$(tesseract "$work/overview-big.png" - --psm 6 2>/dev/null)
  grep -q 'Sales' <<<"$rows" && grep -q 'Password 2' <<<"$rows"
}
for _ in $(seq 20); do overview_reads && break; done
overview_reads || fail "the overview does not read Sales and Password 2: $rows"
! grep -qiE 'admin|clerk' <<<"$rows" || fail "a password shows in the overview: $rows"
# The first field read-only (one click), the second layout no access (two).
click_and_wait 109 0 check '^access overview changed pivot 1 0 .* 109:2' "the field did not become read-only"
click_and_wait 107 1 check '^access overview changed pivot 1 0 .* 107:12' "the layout did not become read-only"
click_and_wait 107 1 check-aside '^access overview changed pivot 1 0 .* 107:10' "the layout did not lose access"
mark=$(lines_now)
dialog_keys "$overview" alt+d
save_marks
wait_new_line "$mark" '^access overview saved pivot 1 0 .* 107:10[01]* 109:2' || fail "Done did not save the marks"
echo "overview: clerk put into Sales, Sales read-only on the first field and no access on the second layout"

# Done in Define Passwords asks for the entire-file password.
mark=$(lines_now)
dialog_keys "$passwords_dialog" alt+n
prompt=$(wait_window '^Entire File Password$' "$pid") || fail "Done did not ask for an entire-file password"
xdotool windowfocus --sync "$prompt" 2>/dev/null || xdotool windowfocus "$prompt"
xdotool type --delay 60 Admin
xdotool key Return
wait_new_line "$mark" '^define passwords left 1$' || fail "Admin did not let Define Passwords close"
exit_program

iterations=$(sed -n 's/.*kPasswordHashIterations = \([0-9]*\);.*/\1/p' "$here/../passwords/password_entry.h")
"$wine_run" "$tqdb" walk "$(winpath "$work/Access.TQ5")" 2>/dev/null | tr -d '\r' >"$work/walk.txt"
python3 - "$work/walk.txt" "$work/Access.TQ5" "$iterations" "$here/../passwords/tests" <<'PY' || fail "the file's access area is not as made"
import struct, sys
sys.path.insert(0, sys.argv[4])
from access_file_checks import check_access_file, password_records, walk
entries = walk(["cat", sys.argv[1]])
raw = open(sys.argv[2], "rb").read()
failures = []
def check(condition, message):
    if not condition:
        failures.append(message)
check_access_file(entries, raw, int(sys.argv[3]), ["CLERK"], check)
words = sorted(struct.unpack(">H", value[1:3])[0] for _, value in password_records(entries))
check(words == [0x0005, 0x27FF], f"privilege words {[hex(w) for w in words]}")
for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
PY
echo "file: hashes, words, checksum, no password in the bytes, Sales' field and layout entries"

# Killed inside Define Passwords right after a create: the list is sound
# (its checksum was stored with the create), so the file opens again and asks
# for the new password rather than refusing the list (808).
cp "$sample" "$work/Killed.TQ5" || fail "no sample database"
start "$work/Killed.TQ5"
wait_line "$log" '^privileges Killed\.TQ5 07ff$' || fail "the second copy did not open with 07ff"
killed_dialog=$'^Define Passwords for "Killed.TQ5"$'
open_access_dialog p "$killed_dialog"
create_entry "$killed_dialog" Temp '^define passwords rows 1 selected 0 word 27ff$'
kill -9 "$pid"
wait_exit "$pid" || fail "the killed program did not end"
stop_wine
"$wine_run" "$tqdb" walk "$(winpath "$work/Killed.TQ5")" 2>/dev/null | tr -d '\r' >"$work/killed.txt"
python3 - "$work/killed.txt" "$here/../passwords/tests" <<'PY' || fail "the killed run's list is not sound"
import sys
sys.path.insert(0, sys.argv[2])
from access_file_checks import list_is_sound, password_records, walk
entries = walk(["cat", sys.argv[1]])
records = password_records(entries)
sys.exit(0 if len(records) == 1 and list_is_sound(entries) else 1)
PY
start "$work/Killed.TQ5"
prompt=$(wait_window '^Password$' "$pid") || fail "the killed run's file does not ask for its password"
! tr -d '\r' <"$log" | grep -q '^alert-text 808' || fail "the killed run's list was refused"
xdotool windowfocus --sync "$prompt" 2>/dev/null || xdotool windowfocus "$prompt"
xdotool type --delay 60 temp
xdotool key Return
wait_line "$log" '^privileges Killed\.TQ5 27ff$' || fail "Temp does not open the killed run's file"
echo "killed inside Define Passwords: one sound entry, the file asks for it and Temp opens it with 27ff"

# The first group takes every password (the overview of North checks Temp);
# deleting it takes its key out of every password, layout and field.
killed_groups=$'^Define Groups for "Killed.TQ5"$'
open_access_dialog d "$killed_groups"
create_entry "$killed_groups" North '^define groups rows 1$'
mark=$(lines_now)
dialog_keys "$killed_groups" alt+a
wait_new_line "$mark" '^access overview opened pivot 1 0 103:1 105:1 ' || fail "the first group did not take Temp"
north_overview=$(wait_window '^Access Overview for "Killed.TQ5"$' "$pid") || fail "no overview of North"
keys_to "$north_overview" alt+d
wait_gone "$north_overview" || fail "the overview of North stayed"
mark=$(lines_now)
dialog_keys "$killed_groups" alt+d
save_marks
wait_new_line "$mark" '^define groups rows 0$' || fail "North was not deleted"
dialog_keys "$killed_groups" alt+n
exit_program
"$wine_run" "$tqdb" walk "$(winpath "$work/Killed.TQ5")" 2>/dev/null | tr -d '\r' >"$work/grouped.txt"
python3 - "$work/grouped.txt" "$here/../passwords/tests" <<'PY' || fail "a deleted group's key is left in the file"
import re, sys
sys.path.insert(0, sys.argv[2])
from access_file_checks import list_is_sound, walk
entries = walk(["cat", sys.argv[1]])
groups = [k for k in entries if k.startswith("17/0E/05/")]
# The group entries [14][g] of passwords, fields and layouts: none is left
# but the byte-0 key.
entry = re.compile(r"^(17/05/05/[0-9A-F]{2}|03/05/[0-9A-F]{2}|04/05/[0-9A-F]{2})/0E/([0-9A-F]{2})$")
left = [k for k in entries if entry.match(k) and not k.endswith("/0E/00")]
ok = not groups and not left and list_is_sound(entries)
print("groups", groups, "left", left)
sys.exit(0 if ok else 1)
PY
echo "first group: Temp its member; deleted: no group key left under any password, layout or field"
echo "access_overview_test: all checks passed"
