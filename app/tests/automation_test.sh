#!/usr/bin/env bash
# The program as an automation server under Wine on the display:
#  1. an ordinary start opens the file of a command line left in the registry
#     by a second start (and clears it there), and registers the server and
#     the shell's file types;
#     `wine reg query` then shows HKCR ".TQ5" naming the database type, its
#     open command ("<program>" "%1") and print command with this build's
#     program path, each of the seven types' icon in the program, both
#     ProgIDs of each of the three classes naming its CLSID, each CLSID's
#     local server and ProgIDs, the type library's key with the program's
#     path, and the AppID keys of the registration script;
#  2. a client that knows only the ProgID and member names (every call
#     through IDispatch, the client built with mingw and run under Wine)
#     starts the program for automation: no window shows; Version and Name
#     are the resource library's strings, FullName the program's path,
#     Documents.Count 0; Open of a copy of the sample gives a document whose
#     FullName and Path are the copy's; Count is 1; Item(1) and Item(that
#     full name) are that document, Item(0), Item(2) and Item(the name in
#     lower case) are empty, Item(empty) is the collection; DoQVScript of a
#     missing script fails with E_INVALIDARG and a description naming it,
#     an existing one (imported by tqdb importscripts) is performed (S_OK;
#     its Beep step runs: the program's trace);
#     Open of a missing file fails with E_FAIL and its alert is recorded in
#     the trace, not shown; Visible = 1 shows the main frame;
#  3. with a value outside its range typed into a field whose refusals may
#     not be overridden (xdotool), Visible = 0 is refused (S_FALSE, which
#     IDispatch hands on as S_OK; the trace says so): the frame stays on screen, the field's alert is recorded in the trace and the
#     value stays refused; once the value is valid, Visible = 0 hides the
#     frame;
#  4. a second copy opened hidden: Count is 2, the enumerator gives both
#     documents newest first, the newest is the active one (Documents.Active
#     and each document's Active); Item(1).Activate makes the first one
#     active (the program's trace of window activation agrees); Quit
#     ends the program, and `tqdb records` reads the valid value stored.
# usage: automation_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <automation_client.exe> <resource scripts folder> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 client=$5 scripts=$6 tqdb_exe=$7
test_name=automation_test
source "$here/program_test_helpers.sh"
log=$work/events.txt
client_pid=""
cleanup_more() {
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null
  stop_wine
}

# A string of the resource library's scripts, by its number.
resource_string() {
  grep -h -E "^\s*$1\s+\"" "$scripts"/*.rc | head -1 | sed -E 's/^\s*[0-9]+\s+"(.*)"\s*$/\1/'
}
# The default (or named) value of a key, as `wine reg query` prints it.
# A value is asked for up to three times while no answer comes: one start of
# the registry tool in a long run once answered nothing for a key it has.
reg_value() {
  local key=$1 name=${2:-} value="" _
  for _ in 1 2 3; do
    if [ -z "$name" ]; then
      value=$(reg query "$key" /ve | awk -F'    ' '/REG_SZ/ {print $4; exit}')
    else
      value=$(reg query "$key" /v "$name" | awk -F'    ' '/REG_SZ/ {print $4; exit}')
    fi
    [ -n "$value" ] && break
  done
  printf '%s\n' "$value"
}
expect_value() {
  local what=$1 got=$2 expected=$3
  [ "$got" = "$expected" ] || fail "$what is \"$got\", not \"$expected\""
}

program_win="$(winpath "$(cd "$(dirname "$program")" && pwd)")\\$(basename "$program")"
version=$(resource_string 2031)
name=$(resource_string 1)
[ -n "$version" ] && [ -n "$name" ] || fail "strings 1 and 2031 not found in the resource scripts"

# 1. An ordinary start registers everything. It also opens the file of a
# command line that a second start left in the registry, and clears it there.
cp "$sample" "$work/Auto.TQ5" || fail "no sample database"
cp "$sample" "$work/Handed.TQ5" || fail "no sample database"
cp "$sample" "$work/Auto2.TQ5" || fail "no sample database"
tqdb() { wine_tool_quiet "$tqdb_exe" "$@"; }
# The sample's Notes take texts from A to Z; here a refused value may not be taken all the same.
"$wine_run" "$tqdb_exe" strict "$(winpath "$work/Auto.TQ5")" Notes >/dev/null 2>&1 || fail "tqdb strict failed"
# A script for DoQVScript, imported from a file of its own.
printf 'field Name text\nscript Automation Beep\nstep 93 0\n' >"$work/Beep.txt"
(cd "$work" && "$wine_run" "$tqdb_exe" build Beep.TQ5 "$(winpath "$work/Beep.txt")" >/dev/null 2>&1) ||
  fail "tqdb did not build the script's file"
# The import names it anew (its suffix): the client performs it by that name.
held=$(tqdb importscripts "$(winpath "$work/Auto.TQ5")" "$(winpath "$work/Beep.TQ5")" "Automation Beep" |
  sed -n 's/^imported \(.*\) id [0-9A-F]*$/\1/p')
[ -n "$held" ] || fail "the script was not imported"
reg add "$root\\Preferences" /v "Command Line" /d "\"$(winpath "$work/Handed.TQ5")\"" /f >/dev/null
: >"$log"
TABULO_EVENT_LOG=$(winpath "$log") "$wine_run" "$program" "$(winpath "$work/Auto.TQ5")" &
pid=$!
last_log_line '^open Auto\.TQ5 ' >/dev/null || fail "the document did not open"
last_log_line '^open Handed\.TQ5 ' >/dev/null || fail "the handed-over command line's document did not open"
[ -z "$(reg query "$root\\Preferences" /v "Command Line" | awk -F'    ' '/REG_SZ/ {print $4}')" ] ||
  fail "the handed-over command line stayed in the registry"
grep -q '^automation registered 00000000' "$log" || fail "the server was not registered"
quit_program
pid=""

expect_value 'HKCR\.TQ5' "$(reg_value 'HKCR\.TQ5')" "Tabulo.Database"
expect_value 'HKCR\.TQ5 content type' "$(reg_value 'HKCR\.TQ5' 'Content Type')" "$(resource_string 2101)"
expect_value 'the database type' "$(reg_value 'HKCR\Tabulo.Database')" "$(resource_string 2083)"
expect_value 'the open command' "$(reg_value 'HKCR\Tabulo.Database\shell\open\command')" "\"$program_win\" \"%1\""
expect_value 'the print command' "$(reg_value 'HKCR\Tabulo.Database\shell\print\command')" \
  "\"$program_win\" /p \"%1\""
icon=2
for first in 2081 2092 2089 2095 2102 2108 2105; do
  extension=$(resource_string "$first")
  [ "${extension:0:1}" = . ] || extension=".$extension"
  type=$(resource_string $((first + 1)))
  expect_value "HKCR\\$extension" "$(reg_value "HKCR\\$extension")" "$type"
  expect_value "the description of $type" "$(reg_value "HKCR\\$type")" "$(resource_string $((first + 2)))"
  expect_value "the icon of $type" "$(reg_value "HKCR\\$type\\DefaultIcon")" "$program_win,-$icon"
  icon=$((icon + 1))
done
for class in "Application F3C895A4-079B-11D2-8E10-006008242015 1102" \
             "Document 818D7CA3-1586-11D2-8E10-9BFFD9E5B07A 1103" \
             "Documents 7ABCB7E1-1A5B-11D2-8E10-006008242015 1104"; do
  read -r short clsid description <<<"$class"
  for progid in "QVPro.$short" "QVPro.$short.5"; do
    expect_value "HKCR\\$progid\\CLSID" "$(reg_value "HKCR\\$progid\\CLSID")" "{$clsid}"
  done
  expect_value "the CurVer of QVPro.$short" "$(reg_value "HKCR\\QVPro.$short\\CurVer")" "QVPro.$short.5"
  expect_value "the local server of {$clsid}" "$(reg_value "HKCR\\CLSID\\{$clsid}\\LocalServer32")" "$program_win"
  expect_value "the ProgID of {$clsid}" "$(reg_value "HKCR\\CLSID\\{$clsid}\\ProgID")" "QVPro.$short.5"
  expect_value "the independent ProgID of {$clsid}" \
    "$(reg_value "HKCR\\CLSID\\{$clsid}\\VersionIndependentProgID")" "QVPro.$short"
  [ -n "$(reg_value "HKCR\\CLSID\\{$clsid}")" ] || fail "{$clsid} has no description"
done
libid='{F3C895A3-079B-11D2-8E10-006008242015}'
expect_value 'the type library' "$(reg_value "HKCR\\TypeLib\\$libid\\1.0")" "Tabulo Pro 5.0 Type Library"
# Wine's registration writes the file's path in its long form ("\\?\" before it).
library_file=$(reg_value "HKCR\\TypeLib\\$libid\\1.0\\0\\win64")
expect_value 'the type library file' "${library_file#\\\\?\\}" "$program_win"
expect_value 'the AppID of the type library' "$(reg_value "HKCR\\AppID\\$libid")" "QVPRO50"
expect_value 'the AppID of the program' "$(reg_value 'HKCR\AppID\QVPRO50.EXE' AppID)" \
  '{5B22F8A0-B367-11CF-A968-0020AF3437D0}'
expect_value 'the type library of the program' "$(reg_value 'HKCR\AppID\QVPRO50.EXE' TypeLib)" "$libid"

# 2. The client starts the program for automation and drives it.
: >"$log"
out=$work/client.txt
fifo=$work/client.in
mkfifo "$fifo"
TABULO_EVENT_LOG=$(winpath "$log") "$wine_run" "$client" "$(winpath "$work/Auto.TQ5")" "$(winpath "$work/Auto2.TQ5")" "$held" \
  <"$fifo" >"$out" 2>/dev/null &
client_pid=$!
exec 3>"$fifo"
# Waits until the client has printed its $1st "waiting", then checks all it
# printed against $2.
client_read() {
  for _ in $(seq 300); do
    [ "$(tr -d '\r' <"$out" | grep -c '^waiting$')" -ge "$1" ] && break
    kill -0 "$client_pid" 2>/dev/null || break
    sleep 0.2
  done
  local got
  got=$(tr -d '\r' <"$out" | sed 's/ *$//')
  [ "$got" = "$2" ] || fail "the client read
$got
--- not
$2"
}
# Waits for a line of the trace matching $1.
trace_line() {
  for _ in $(seq 300); do
    tr -d '\r' <"$log" | grep -qE -- "$1" && return 0
    sleep 0.2
  done
  return 1
}
auto_win=$(winpath "$work/Auto.TQ5")
auto2_win=$(winpath "$work/Auto2.TQ5")
expected="created
Version $version
Name $name
FullName $program_win
Visible 0
Count 0
Open.FullName $auto_win
Open.Path ${auto_win%\\*}
Count 1
Item(1).FullName $auto_win
Item(name).FullName $auto_win
Item(0) empty
Item(2) empty
Item(lower case name) empty
Item(empty).Count 1
DoQVScript error 80070057 The document has no script named \"No Such Script\".
DoQVScript(held) empty
Open(missing) error 80004005
put Visible empty
Visible 1
waiting"
client_read 1 "$expected"
frame=$(program_window frame) || fail "Visible = 1 did not show the main frame"
# Started for automation, the program opened no window of its own before.
grep -q '^startup-dialog' "$log" && fail "the program started for automation showed its start-up dialog"
grep -q '^alert-recorded ' "$log" || fail "the failed open's alert was not recorded"
grep -q '^automation script missing "No Such Script"' "$log" || fail "the missing script was not recorded"
grep -q '^script step 0 code 93 result 0' "$log" || fail "DoQVScript did not perform the script"

# 3. A value Notes refuses, typed into the shown window: hiding is refused.
# The shown window draws its record at its first paint, which may come after the frame.
wait_line "$log" '^browse drawn record 1 ' || fail "the document was not drawn"
read -r x y _ < <(tr -d '\r' <"$log" | awk '/^browse drawn record 1 / { line = $0 } END { split(line, w, " "); print w[10], w[11] }')
[ -n "$x" ] || fail "the document was not drawn"
xdotool mousemove --sync $((x + 200)) $((y + 200)) click 1
trace_line '^browse field [0-9]+ repetition 1 entered' || fail "the Notes field was not entered"
for _ in $(seq 20); do xdotool key --clearmodifiers BackSpace; done
trace_line '^browse text key 0x8 length 0 ' || fail "the backspaces did not empty the field"
xdotool type --delay 50 6000
trace_line '^browse text key 0x30 length 4 ' || fail "6000 was not typed"
echo refused >&3
# IDispatch hands a success code (S_FALSE) on as S_OK: the program's trace
# tells the refusal.
expected="$expected
put Visible(refused field) empty
Visible 1
waiting"
client_read 2 "$expected"
grep -q '^automation hide refused$' "$log" || fail "hiding was not refused"
xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$frame" || fail "the refused hiding hid the frame"
grep -q '^alert-recorded 2510 Notes' "$log" || fail "the field's alert was not recorded: $(grep alert "$log")"
grep -q '^browse validation 503 answer 503$' "$log" || fail "the refused value was taken"
grep -q '^browse field committed' "$log" && fail "the refused value was committed"
for _ in $(seq 4); do xdotool key --clearmodifiers BackSpace; done
xdotool type --delay 50 Q
trace_line '^browse text key 0x51 length 1 ' || fail "Q was not typed"
echo valid >&3
expected="$expected
put Visible(valid field) empty
Visible 0
waiting"
client_read 3 "$expected"
wait_gone "$frame" || fail "Visible = 0 did not hide the frame"
echo hidden >&3

# 4. Two documents: their order, the active one, Activate.
expected="$expected
Open(second).FullName $auto2_win
Count 2
Enum $auto2_win
Enum $auto_win
Enum end 2
Active.FullName $auto2_win
Item(1).Active 0
Item(2).Active 1
Item(1).Activate empty
Active.FullName $auto_win
Item(1).Active 1
Item(2).Active 0
put Visible empty
Visible 1
waiting"
client_read 4 "$expected"
frame=$(program_window frame) || fail "Visible = 1 did not show the main frame again"
# The window the program last activated, by its own trace.
active=$(tr -d '\r' <"$log" | awk '/^activate .* 1$/ { name = $2 } END { print name }')
[ "$active" = Auto.TQ5 ] || fail "the window activated last is \"$active\", not Auto.TQ5"
echo go >&3
exec 3>&-
wait_line "$out" '^Quit' || fail "Quit did not return"
wait_exit "$client_pid" || fail "the client did not end"
client_pid=""
tr -d '\r' <"$out" | grep -qx 'Quit empty' || fail "Quit failed: $(tail -1 "$out")"
# Waited for a minute, for a loaded machine; should it not end, the
# program's trace ("frame destroyed", "automation ending", "exit done")
# tells how far its ending came.
for _ in $(seq 300); do program_maps >/dev/null || break; sleep 0.2; done
program_maps >/dev/null && fail "the program still runs after Quit"
wait_gone "$frame" || fail "the main frame stayed after Quit"
notes=$(tqdb records "$auto_win" | awk '/^record / { n = $2 } n == 1 && index($0, "  Notes = ") == 1 { print substr($0, 11) }')
[ "$notes" = Q ] || fail "the valid notes were not stored: \"$notes\""
echo "$test_name: passed"
