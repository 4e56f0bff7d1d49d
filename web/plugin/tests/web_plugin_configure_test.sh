#!/usr/bin/env bash
# The configuration dialog of the web plug-in as the program's plug-in host
# opens it (configure selector 5) under Wine on the display, driven with
# xdotool by its keys: the access log switched on, remote administration
# with a password, the port typed, Enter. `wine reg query` then reads the
# Web settings back: the port, "Logging" in its bit form (1 read as the
# error log, stored with the access log as 12), the mode, and a "Password"
# that Python's hashlib.pbkdf2_hmac verifies while the password itself is
# stored nowhere in the key. Before that, "Logging" as `wine reg add` stores
# it, 1, 2, 20 and 28, opens just the logs it names and the dialog's OK
# writes it back in bits (8, 28, 20, 28), and a "FilterAddress" without
# "FilterEnabled" is written back with the filter off.
# usage: web_plugin_configure_test.sh <wine-run> <plugin-host.exe> <database> <module folder>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 database=$4 modules=$5
test_name=web_plugin_configure_test
source "$here/../../../app/tests/program_test_helpers.sh"
export LC_ALL=C.UTF-8
web="$root\\Web"
plugins="$root\\Plug-Ins"
logs=$(dirname "$program")
password='Open Sesame'
cleanup_more() {
  "$wine_run" reg delete "$web" /f >/dev/null 2>&1
  "$wine_run" reg delete "$plugins" /f >/dev/null 2>&1
  rm -f "$logs/Access.log" "$logs/Error.log" "$logs/Info.log"
}
cp "$database" "$work/web.TQ5" || fail "no database $database"
log=$work/trace.txt
# The server listens on a free port, never on the default 80 that another
# run may hold (a taken port would stop the start at an alert).
port=$(python3 "$here/../../server/tests/free_port.py")
value() { reg query "$web" /v "$1" | awk -v name="$1" '$1 == name { print $3 }'; }
opened_logs() { for name in Access Error Info; do [ -f "$logs/$name.log" ] && printf '%s ' "$name"; done; }
# Both keys replaced in one import (every Wine start costs seconds): the web
# plug-in switched on, the port, then the given lines of the Web key.
set_settings() {
  rm -f "$logs/Access.log" "$logs/Error.log" "$logs/Info.log"
  { printf 'REGEDIT4\n\n[-%s]\n[-%s]\n[%s]\n"Disabled"="RDAJ"\n[%s]\n"Port"=dword:%08x\n' \
      "${plugins/HKCU/HKEY_CURRENT_USER}" "${web/HKCU/HKEY_CURRENT_USER}" "${plugins/HKCU/HKEY_CURRENT_USER}" \
      "${web/HKCU/HKEY_CURRENT_USER}" "$port"
    printf '%s\n' "$@"; } >"$work/settings.reg"
  "$wine_run" regedit /S "$(winpath "$work/settings.reg")" >/dev/null 2>&1 || fail "regedit failed"
}

# The stored "Logging", the logs it opens, and its bit form after OK.
for case in "1 Error 0x8" "2 Access+Error+Info 0x1c" "20 Access+Info 0x14" "28 Access+Error+Info 0x1c"; do
  read -r stored expected written <<<"$case"
  set_settings '"FilterAddress"="10.0.0.*"' "$(printf '"Logging"=dword:%08x' "$stored")"
  "$wine_run" "$program" "$(winpath "$work/web.TQ5")" "$(winpath "$modules")\\" list configure 0 5 0 shutdown \
    >/dev/null 2>"$work/stderr" &
  pid=$!
  dialog=$(wait_window '^Web Adjunct Configuration$' "$pid") || fail "Logging $stored: the dialog did not open"
  opened=$(opened_logs)
  [ "$opened" = "${expected//+/ } " ] || fail "Logging $stored opened ${opened:-no log}, not ${expected//+/ }"
  keys_to "$dialog" Return
  wait_exit "$pid" || fail "Logging $stored: plugin-host did not end"
  [ "$code" = 0 ] || fail "Logging $stored: plugin-host ended with $code: $(cat "$work/stderr")"
  stored_values=$(reg query "$web")
  field() { awk -v name="$1" '$1 == name { print $3 }' <<<"$stored_values"; }
  [ "$(field Logging)" = "$written" ] || fail "Logging $stored was written back as $(field Logging), not $written"
  [ "$(field FilterEnabled)" = 0 ] || fail "without FilterEnabled the filter was stored as $(field FilterEnabled)"
  [ "$(field FilterAddress)" = '10.0.0.*' ] || fail "FilterAddress was stored as $(field FilterAddress)"
done
pid=""

set_settings '"Logging"=dword:00000001'

TABULO_PLUGIN_TRACE=$(winpath "$log") "$wine_run" "$program" "$(winpath "$work/web.TQ5")" "$(winpath "$modules")\\" \
  list configure 0 5 0 shutdown >/dev/null 2>"$work/stderr" &
pid=$!
dialog=$(wait_window '^Web Adjunct Configuration$' "$pid") || fail "the configuration dialog did not open"
xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
# Access log on; "Requires password:" and into its field; the port field by
# its label's key (its text selected), then OK.
xdotool key --clearmodifiers --delay 150 alt+c alt+q Tab
xdotool type --delay 60 "$password"
xdotool key --clearmodifiers --delay 150 alt+t
xdotool type --delay 60 8090
xdotool key --clearmodifiers Return
wait_exit "$pid" || fail "plugin-host did not end"
[ "$code" = 0 ] || fail "plugin-host ended with $code: $(cat "$work/stderr")"
grep -q '^host configure 0 5 0' "$log" || fail "no configure call in the trace"

[ "$(value Port)" = 0x1f9a ] || fail "Port reads $(value Port), not 8090"
[ "$(value Logging)" = 0xc ] || fail "Logging reads $(value Logging), not the error and access logs (12)"
[ "$(value RemoteAdmin)" = 0x2 ] || fail "RemoteAdmin reads $(value RemoteAdmin)"
stored=$(value Password)
reg query "$web" | grep -qi 'sesame' && fail "the password shows in the Web key"
/usr/bin/python3 - "$stored" "$password" <<'PY' || fail "hashlib does not verify the stored password $stored"
import hashlib, hmac, sys
iterations, salt, digest = sys.argv[1].split('$')
assert int(iterations) >= 10000 and len(bytes.fromhex(salt)) == 16
expected = hashlib.pbkdf2_hmac('sha256', sys.argv[2].lower().encode(), bytes.fromhex(salt), int(iterations))
assert hmac.compare_digest(expected.hex(), digest), (expected.hex(), digest)
wrong = hashlib.pbkdf2_hmac('sha256', b'open sesam', bytes.fromhex(salt), int(iterations))
assert wrong.hex() != digest
PY
[ -f "$logs/Access.log" ] && [ -f "$logs/Error.log" ] || fail "the access and error logs were not opened"
echo "the configuration dialog stores its settings as expected"
