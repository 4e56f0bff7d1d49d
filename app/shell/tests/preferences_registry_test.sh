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
fail() { echo "preferences_registry_test: $*" >&2; exit 1; }
tool() { "$wine_run" "$program" "$@" 2>/dev/null | tr -d '\r'; }
# Runs the lines of a batch file in one Wine start.
batch() {
  printf '%s\r\n' "$@" >"$work/run.bat"
  "$wine_run" cmd /c "Z:${work//\//\\}\\run.bat" >/dev/null 2>&1
}
clear_values() {
  local lines=()
  for name in "${names[@]}"; do lines+=("reg delete \"$prefs\" /v \"$name\" /f"); done
  batch "${lines[@]}" "reg delete \"$plugins\" /f" "reg delete \"$settings\" /f"
}
# The values of a key, one "name|type|data" a line, sorted.
query() {
  "$wine_run" reg query "$1" 2>/dev/null | tr -d '\r' |
    sed -n 's/^    \(.*\)    \(REG_[A-Z_]*\)    \(.*\)$/\1|\2|\3/p; s/^    \(.*\)    \(REG_[A-Z_]*\)$/\1|\2|/p' | sort
}
trap 'clear_values; rm -rf "$work"' EXIT
expect() {  # expect <what> <expected> <actual>
  if [ "$2" != "$3" ]; then
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") >&2
    fail "$1"
  fi
  echo "ok: $1"
}

clear_values
expect "an empty registry gives the defaults" \
  "$(printf 'flags 0x0004\nflush 0\nrecent 4\ncache 512\nuser \nmodule \ndisabled QWEBRDAJ\nlocation -1')" \
  "$(tool read)"

add() { printf 'reg add "%s" /v "%s" /t %s /d "%s" /f' "$1" "$2" "$3" "$4"; }
batch "$(add "$prefs" "Keep Tool Selected" REG_SZ 1)" \
      "$(add "$prefs" "Add New Fields To Layout" REG_SZ 0)" \
      "$(add "$prefs" "Drag Text" REG_SZ Yes)" \
      "$(add "$prefs" "Resolution Scaling" REG_SZ True)" \
      "$(add "$prefs" "List Recent Files" REG_SZ Maybe)" \
      "$(add "$prefs" "Alternate Menu Wording" REG_SZ "")" \
      "$(add "$prefs" "$flush_name" REG_DWORD 12)" \
      "$(add "$prefs" "Recent Files Shown" REG_DWORD 7)" \
      "$(add "$prefs" "Cache Size" REG_DWORD 1024)" \
      "$(add "$prefs" "User Name" REG_SZ Ann)" \
      "$(add "$prefs" "Current Location" REG_SZ Travel)" \
      "$(add "$plugins" "Disabled" REG_SZ QWEB)"
# 0x0001 "1", 0x0004 "0", 0x0080 a yes-word, 0x0010 a yes-word, 0x0800 another word.
expect "values set with reg add read back" \
  "$(printf 'flags 0x0091\nflush 2\nrecent 7\ncache 1024\nuser Ann\nmodule \ndisabled QWEB\nlocation 2')" \
  "$(tool read)"

before=$(query "$prefs")
expect "the Plug-ins page alone writes only the list" "" "$(tool apply 0x20 disabled=RDAJ flags=0x0800 cache=64)"
expect "no other value changed" "$before" "$(query "$prefs")"
expect "the disabled list" "Disabled|REG_SZ|RDAJ" "$(query "$plugins")"

# General: list recent files on, bit 0x0008 set (never written), a new user name.
tool apply 0x01 flags=0x0899 user=Bea >/dev/null
changed=$(diff <(printf '%s\n' "$before") <(query "$prefs") | sed -n 's/^> //p')
expect "the General page writes only its changed values" \
  "$(printf 'List Recent Files|REG_SZ|1\nUser Name|REG_SZ|Bea')" "$changed"

expect "the Memory page sets the engine's ticks" "flush ticks 216000" "$(tool apply 0x04 flush=4)"
expect "the interval is stored in minutes" "$flush_name|REG_DWORD|0x3c" "$(query "$prefs" | grep "^$flush_name|")"
expect "and reads back" "flags 0x0891 flush 4" "$(tool read | sed -n '1p;2p' | paste -sd' ')"

# Default sections from the template: "Settings" (string 24071) is written
# once; string 2076 names a section the template lacks.
about=$(sed -n 's/^  "About=\(.*\)\\r\\n"$/\1/p' "$here/../../../platform/resources/shell_resources.rc")
[ ${#about} -gt 47 ] || fail "the template's long value is not longer than 47 characters"
expect "a missing section is installed" "Settings 1" "$(tool install 24071)"
expect "its values, cut to 47 characters" "$(printf 'About|REG_SZ|%s\nHelv|REG_SZ|0' "${about:0:47}")" \
  "$(query "$settings")"
batch "$(add "$settings" Helv REG_SZ 12)"
expect "an existing section is kept" "Settings 1" "$(tool install 24071)"
expect "with its own values" "Helv|REG_SZ|12" "$(query "$settings" | grep '^Helv|')"
batch "reg delete \"$plugins\" /f"
expect "a section the template lacks" "Plug-ins 0" "$(tool install 2076)"
expect "is not made" "" "$(query "$plugins")"
echo "preferences_registry_test: all cases passed"
