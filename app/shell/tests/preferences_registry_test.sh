#!/usr/bin/env bash
# The application's preferences in the registry, set and checked with
# `wine reg`, read and written by the program's own code
# (app_shell_preferences_tool):
#  - with none of the values the defaults stand, and "QWEBRDAJ" is disabled;
#  - bits stored as "1", "0", a yes-word and another word; 12 minutes read
#    as the 15-minute choice; numbers, the user name and the location;
#  - applying a changed Plug-ins page writes the list and nothing else; the
#    General page writes only its changed values, never bit 0x0008; the
#    Memory page writes the interval in minutes and sets the engine's ticks;
#  - a default section is written from the template once, cut to 47
#    characters, and a section the template lacks is not made.
# usage: preferences_registry_test.sh <wine-run> <app_shell_preferences_tool.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3
build_dir=$(cd "$(dirname "$program")" && while [ ! -f CMakeCache.txt ] && [ "$PWD" != / ]; do cd ..; done; pwd)
export TABULO_WINE_BUILD_DIR=$build_dir
root='HKCU\Software\Tabulo\Tabulo Pro\5.0'
prefs="$root\\Preferences" plugins="$root\\Plug-ins" settings="$root\\Settings"
flush_name='All 50 document windows are in use. Close a window to open another file.'
names=("Keep Tool Selected" "Add New Fields To Layout" "Alternate Menu Wording" "Drag Text"
       "Skip New Database Dialog" "Resolution Scaling" "Reserved Option" "Plain Document Settings" "Layout Option"
       "List Recent Files" "$flush_name" "Recent Files Shown" "Cache Size" "User Name" "Network Module"
       "Current Location")
work=$(mktemp -d)
. "$(dirname "$0")/../../../tools/tests/test_helpers.sh"
tool_path="Z:${program//\//\\}"
# The whole run is one batch file (one Wine start): each step echoes a
# marker line, then its output; reg add and delete are silent.
lines=()
step() { lines+=("echo ==$1=="); }
tool() { lines+=("\"$tool_path\" $*"); }
query() { lines+=("reg query \"$1\""); }
quiet() { lines+=("$* >nul 2>&1"); }
add() { quiet "reg add \"$1\" /v \"$2\" /t $3 /d \"$4\" /f"; }
clear_lines() {
  for name in "${names[@]}"; do quiet "reg delete \"$prefs\" /v \"$name\" /f"; done
  quiet "reg delete \"$plugins\" /f"
  quiet "reg delete \"$settings\" /f"
}
run_batch() {
  printf '%s\r\n' "@echo off" "$@" >"$work/run.bat"
  "$wine_run" cmd /c "Z:${work//\//\\}\\run.bat" 2>/dev/null | tr -d '\r'
}
trap 'lines=(); clear_lines; run_batch "${lines[@]}" >/dev/null; rm -rf "$work"' EXIT

clear_lines
step defaults; tool read
add "$prefs" "Keep Tool Selected" REG_SZ 1
add "$prefs" "Add New Fields To Layout" REG_SZ 0
add "$prefs" "Drag Text" REG_SZ Yes
add "$prefs" "Resolution Scaling" REG_SZ True
add "$prefs" "List Recent Files" REG_SZ Maybe
add "$prefs" "Alternate Menu Wording" REG_SZ ""
add "$prefs" "$flush_name" REG_DWORD 12
add "$prefs" "Recent Files Shown" REG_DWORD 7
add "$prefs" "Cache Size" REG_DWORD 1024
add "$prefs" "User Name" REG_SZ Ann
add "$prefs" "Current Location" REG_SZ Travel
add "$plugins" "Disabled" REG_SZ QWEB
step added; tool read
step before; query "$prefs"
step plugins-page; tool apply 0x20 disabled=RDAJ flags=0x0800 cache=64
step after-plugins; query "$prefs"
step plugin-list; query "$plugins"
# General: list recent files on, bit 0x0008 set (never written), a new user name.
tool apply 0x01 flags=0x0899 user=Bea
step after-general; query "$prefs"
step memory-page; tool apply 0x04 flush=4
step after-memory; query "$prefs"
step read-back; tool read
# Default sections from the template: "Settings" (string 24071) is written
# once; string 2076 names a section the template lacks.
step install; tool install 24071
step installed; query "$settings"
add "$settings" Helv REG_SZ 12
step install-again; tool install 24071
step kept; query "$settings"
quiet "reg delete \"$plugins\" /f"
step install-missing; tool install 2076
step missing; query "$plugins"
step end
run_batch "${lines[@]}" >"$work/out.txt"
grep -q '^==end==$' "$work/out.txt" || fail "the batch did not run to its end"

# The output of a step; "values" turns reg query lines into "name|type|data", sorted.
section() { awk -v want="==$1==" '/^==.*==$/ { on = ($0 == want); next } on' "$work/out.txt"; }
values() {
  section "$1" | sed -n 's/^    \(.*\)    \(REG_[A-Z_]*\)    \(.*\)$/\1|\2|\3/p; s/^    \(.*\)    \(REG_[A-Z_]*\)$/\1|\2|/p' |
    sort
}
expect() {  # expect <what> <expected> <actual>
  if [ "$2" != "$3" ]; then
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") >&2
    fail "$1"
  fi
  echo "ok: $1"
}

expect "an empty registry gives the defaults" \
  "$(printf 'flags 0x0004\nflush 0\nrecent 4\ncache 512\nuser \nmodule \ndisabled QWEBRDAJ\nlocation -1')" \
  "$(section defaults)"
# 0x0001 "1", 0x0004 "0", 0x0080 a yes-word, 0x0010 a yes-word, 0x0800 another word.
expect "values set with reg add read back" \
  "$(printf 'flags 0x0091\nflush 2\nrecent 7\ncache 1024\nuser Ann\nmodule \ndisabled QWEB\nlocation 2')" \
  "$(section added)"
before=$(values before)
[ -n "$before" ] || fail "reg query showed no values"
expect "the Plug-ins page alone writes only the list" "" "$(section plugins-page)"
expect "no other value changed" "$before" "$(values after-plugins)"
expect "the disabled list" "Disabled|REG_SZ|RDAJ" "$(values plugin-list)"
changed=$(diff <(printf '%s\n' "$before") <(values after-general) | sed -n 's/^> //p')
expect "the General page writes only its changed values" \
  "$(printf 'List Recent Files|REG_SZ|1\nUser Name|REG_SZ|Bea')" "$changed"
expect "the Memory page sets the engine's ticks" "flush ticks 216000" "$(section memory-page)"
expect "the interval is stored in minutes" "$flush_name|REG_DWORD|0x3c" "$(values after-memory | grep "^$flush_name|")"
expect "and reads back" "flags 0x0891 flush 4" "$(section read-back | sed -n '1p;2p' | paste -sd' ')"
about=$(sed -n 's/^  "About=\(.*\)\\r\\n"$/\1/p' "$here/../../../platform/resources/shell_resources.rc")
[ ${#about} -gt 47 ] || fail "the template's long value is not longer than 47 characters"
expect "a missing section is installed" "Settings 1" "$(section install)"
expect "its values, cut to 47 characters" "$(printf 'About|REG_SZ|%s\nHelv|REG_SZ|0' "${about:0:47}")" \
  "$(values installed)"
expect "an existing section is kept" "Settings 1" "$(section install-again)"
expect "with its own values" "Helv|REG_SZ|12" "$(values kept | grep '^Helv|')"
expect "a section the template lacks" "Plug-ins 0" "$(section install-missing)"
expect "is not made" "" "$(values missing)"
echo "preferences_registry_test: all cases passed"
