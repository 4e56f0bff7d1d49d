#!/usr/bin/env bash
# The Modem and Dialing pages of File > Preferences > Application under Wine
# on the display, driven with xdotool. A file built from the sample dials
# 800-555-0100 with the dialing preferences applied when it opens (a Dial
# Phone step; the program's trace gives the number handed to the system's
# telephony request). With no preferences stored it dials the number as
# it stands. The Modem page then takes a setup text and the Dialing page,
# for its current location, a prefix and a first search text with its
# replacement; after OK the registry holds each. On the next start the
# step dials what Python makes of the first number by the rule the pages
# set: the prefix, then the replacement in place of the matching start.
# usage: dialing_preferences_test.sh <wine-run> <QVPRO50.exe> <Sample.txt> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 description=$4 tqdb=$5
test_name=dialing_preferences_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"

setup=ATZ9 prefix=9, search=800 replacement=1800
# The step's item: no field, the number, the dialing preferences applied.
item=$(python3 -c 'n = b"800-555-0100"; i = bytearray((bytes(16) + bytes([len(n)]) + n).ljust(274, b"\0")); i[273] = 1; print(i.hex())')
{
  cat "$description"
  echo "script Dial"
  echo "step 65 0x4020 item=$item"
  echo "opening-script Dial"
} >"$work/Dial.txt"
(cd "$work" && "$wine_run" "$tqdb" build Dial.TQ5 "$(winpath "$work/Dial.txt")" >"$work/build.txt" 2>&1) ||
  fail "tqdb did not build the file: $(tail -3 "$work/build.txt")"
forget_program_settings
dialled() {
  wait_line "$log" '^script dial ' || fail "the opening script dialled nothing"
  grep '^script dial ' "$log" | tail -1 | tr -d '\r' | awk '{ print $3 }'
}

start "$work/Dial.TQ5"
plain=$(dialled)
[ -n "$plain" ] || fail "no number was dialled"
keys_to "$frame" alt+f
xdotool key --clearmodifiers --delay 150 f a
sheet=$(wait_window '^Preferences$' "$pid") || fail "File > Preferences > Application showed no sheet"
click_tab "$sheet" Modem || fail "no Modem tab on the sheet"
xdotool key --clearmodifiers --delay 100 alt+s End shift+Home
xdotool type --delay 50 "$setup"
click_tab "$sheet" Dialing || fail "no Dialing tab on the sheet"
xdotool key --clearmodifiers --delay 100 alt+r End shift+Home
xdotool type --delay 50 "$prefix"
xdotool key --clearmodifiers Tab
xdotool type --delay 50 "$search"
xdotool key --clearmodifiers Tab
xdotool type --delay 50 "$replacement"
xdotool key --clearmodifiers Return
wait_gone "$sheet" || fail "the sheet stayed open after OK"
exit_program
reg query "$root\\Preferences" >"$work/registry.txt"
for text in "$setup" "$prefix" "$search" "$replacement"; do
  grep -qF -- "$text" "$work/registry.txt" || fail "the registry does not hold \"$text\": $(cat "$work/registry.txt")"
done

start "$work/Dial.TQ5"
ruled=$(dialled)
exit_program
python3 - "$plain" "$ruled" "$prefix" "$search" "$replacement" <<'PY' || fail "the step did not dial by the pages' rule"
import sys
plain, ruled, prefix, search, replacement = sys.argv[1:]
assert plain.startswith(search), f"the plain number {plain!r} does not start with {search!r}"
want = prefix + replacement + plain[len(search):]
assert ruled == want, f"dialled {ruled!r}, the rule gives {want!r}"
PY
echo "dialing_preferences_test: all passed"
