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
#     missing script fails with E_INVALIDARG and a description naming it;
#     Open of a missing file fails with E_FAIL and its alert is recorded in
#     the trace, not shown; Visible = 1 shows the main frame; Quit ends the
#     program.
# usage: automation_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <automation_client.exe> <resource scripts folder>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 client=$5 scripts=$6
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
reg_value() {
  local key=$1 name=${2:-}
  if [ -z "$name" ]; then
    reg query "$key" /ve | awk -F'    ' '/REG_SZ/ {print $4; exit}'
  else
    reg query "$key" /v "$name" | awk -F'    ' '/REG_SZ/ {print $4; exit}'
  fi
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
TABULO_EVENT_LOG=$(winpath "$log") "$wine_run" "$client" "$(winpath "$work/Auto.TQ5")" <"$fifo" >"$out" 2>/dev/null &
client_pid=$!
exec 3>"$fifo"
wait_line "$out" '^waiting' || { cat "$out" >&2; fail "the client did not reach its end"; }
frame=$(program_window frame) || { cat "$out" >&2; fail "Visible = 1 did not show the main frame"; }
# Started for automation, the program opened no window of its own before.
grep -q '^startup-dialog' "$log" && fail "the program started for automation showed its start-up dialog"
auto_win=$(winpath "$work/Auto.TQ5")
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
Open(missing) error 80004005
put Visible empty
Visible 1
waiting"
got=$(tr -d '\r' <"$out" | sed 's/ *$//')
[ "$got" = "$expected" ] || fail "the client read
$got
--- not
$expected"
grep -q '^alert-recorded ' "$log" || fail "the failed open's alert was not recorded"
grep -q '^automation script missing "No Such Script"' "$log" || fail "the missing script was not recorded"
echo go >&3
exec 3>&-
wait_line "$out" '^Quit' || fail "Quit did not return"
wait_exit "$client_pid" || fail "the client did not end"
client_pid=""
tr -d '\r' <"$out" | grep -qx 'Quit empty' || fail "Quit failed: $(tail -1 "$out")"
for _ in $(seq 150); do program_maps >/dev/null || break; sleep 0.2; done
program_maps >/dev/null && fail "the program still runs after Quit"
wait_gone "$frame" || fail "the main frame stayed after Quit"
echo "$test_name: passed"
