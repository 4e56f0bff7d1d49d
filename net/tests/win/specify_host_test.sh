#!/usr/bin/env bash
# The TCP/IP module's Specify Host dialog on the display, driven with xdotool:
# a guest (transport_peer) asks for the nodes of the zone "Specify Host...";
#  - with the hosts file empty, the address typed into the dialog with
#    "Permanently add entry" checked is written after the comment block, the
#    zone comes back as the typed host, and the next zone list names it;
#  - OK stays disabled while the field is empty;
#  - with 512 entries in the file, a 513th is refused with the message
#    "Unable to permanently add entry to Hosts: file has too many entries."
#    (read with tesseract) and the file is left byte for byte as it was.
# usage: specify_host_test.sh <wine-run> <transport_peer.exe> <QVTCP32.NET>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 module=$4
test_name=specify_host_test
source "$here/../../../app/tests/program_test_helpers.sh"
trap cleanup EXIT
failures=0
check() { if eval "$2"; then echo "ok   $1"; else echo "FAIL $1"; failures=$((failures + 1)); fi; }

hosts="$work/QVHosts.TXT"
# Types an address as key names: digits and periods.
address_keys() { echo "$1" | sed 's/\./ period /g; s/\([0-9]\)/\1 /g'; }

start_guest() {
  out="$work/$1.out"
  "$wine_run" "$program" guest "$(winpath "$module")" "Specify Host..." "$(winpath "$work")" list >"$out" 2>/dev/null &
  pid=$!
  pids+=("$pid")
}

# 1. An empty hosts file gets the comment block and the typed host.
: >"$hosts"
start_guest first
dialog=$(wait_window '^Specify Host$' "$pid") || fail "the Specify Host dialog did not open"
# OK is disabled while the field is empty: Return then leaves the dialog
# open (had it closed, no host would follow and the checks below fail).
keys_to "$dialog" Return
keys_to "$dialog" $(address_keys 10.9.8.7)
# Tab reaches the check box; space checks it; Return is OK.
keys_to "$dialog" Tab space Return
wait_exit "$pid" || fail "the guest did not end after the dialog"
tr -d '\r' <"$out" >"$out.txt"
expected=$(printf '%s\n' "; This file is created and used by Tabulo Pro for TCP/IP access." \
  "; It should contain one IP address or host name per line." \
  "; Lines starting with a semicolon are ignored." "10.9.8.7")
check "the hosts file holds the comment block and the typed host" "[ \"\$(tr -d '\r' <\"$hosts\")\" = \"\$expected\" ]"
check "the zone comes back as the typed host" "grep -qx 'ZONE-AFTER 10.9.8.7' '$out.txt'"
check "the typed host is listed as its node" "grep -q '^NODE .* 10.9.8.7 5003\$' '$out.txt'"
zones=$("$wine_run" "$program" guest "$(winpath "$module")" 127.0.0.2 "$(winpath "$work")" list 2>/dev/null | tr -d '\r')
check "the next zone list names the new entry" "echo \"\$zones\" | grep -qx 'ZONE 10.9.8.7'"

# 2. A file of 512 entries refuses the 513th with its message.
{ echo "; full"; for i in $(seq 512); do echo "host$i"; done; } >"$hosts"
cp "$hosts" "$work/before.txt"
start_guest second
dialog=$(wait_window '^Specify Host$' "$pid") || fail "the Specify Host dialog did not open the second time"
keys_to "$dialog" $(address_keys 10.9.8.6)
keys_to "$dialog" Tab space Return
alert=$(wait_window '^Error$' "$pid") || fail "no message refused the 513th entry"
import -window root "$work/screen.png"
eval "$(xdotool getwindowgeometry --shell "$alert")"
convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" -resize 300% "$work/alert.png"
tesseract "$work/alert.png" "$work/alert" >/dev/null 2>&1
text=$(tr '\n' ' ' <"$work/alert.txt" | tr -s ' ')
echo "alert reads: $text"
check "the refusal names the hosts file's fullness" \
  "echo \"\$text\" | grep -qi 'Unable to permanently add entry to Hosts: file has too many entries'"
keys_to "$alert" Return
wait_exit "$pid" || fail "the guest did not end after the refusal"
check "the full hosts file is unchanged" "cmp -s '$hosts' '$work/before.txt'"
check "the refused host is still the zone's node" "tr -d '\r' <'$out' | grep -q '^NODE .* 10.9.8.6 5003\$'"

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
