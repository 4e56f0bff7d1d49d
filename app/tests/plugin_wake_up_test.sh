#!/usr/bin/env bash
# A plug-in with work waiting posts the wake-up message to the program's
# thread and gets its idle call at once, not at the next 500 ms tick. The
# program runs from a copy of its folder whose SYSTEM folder holds the trace
# plug-in "Alpha Trace", told to post a wake-up at the end of each of its
# first twelve level-0 idle calls. A tick always calls level 1 (the
# background poll) before its level-0 pass, so level-0 calls in a row, with
# no level-1 call between them, can only come from answered wake-ups; the
# program's trace counts the wake-ups it answered. At its first level-0 call
# the plug-in also lists the program's open documents through the services
# (+744, +664, +748): the sample, with the record count tqdb gives, its
# privileges and shown window, its path, found again by its name in lower
# case.
# usage: plugin_wake_up_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe> <TRACEA.QVX>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb=$5 plugin=$6
test_name=plugin_wake_up_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"
trap cleanup EXIT
cp "$sample" "$work/Sample.TQ5"
# The program's folder with the trace plug-in as its only plug-in.
program_with_plugin "$plugin"
export TABULO_PLUGIN_TRACE=$work/plugins.txt TABULO_PLUGIN_WAKE_UPS=12 TABULO_PLUGIN_DOCUMENTS=1
forget_program_settings
start "$work/Sample.TQ5"
wait_line "$TABULO_PLUGIN_TRACE" '^TRCA wake-up 12$' || fail "the plug-in did not post its twelfth wake-up"
# The wake-up's idle call, and a tick after it.
for _ in $(seq 100); do
  [ "$(sed -n '/^TRCA wake-up 12$/,$p' "$TABULO_PLUGIN_TRACE" | grep -c '^TRCA idle 1$')" -ge 2 ] && break
  sleep 0.2
done
exit_program
tr -d '\r' <"$TABULO_PLUGIN_TRACE" >"$work/plugins_unix.txt"
records=$(tq records "$(winpath "$work/Sample.TQ5")" | sed -n 's/^\([0-9]*\) records$/\1/p')
[ -n "$records" ] || fail "tqdb gave no record count"
documents=$(grep '^TRCA document' "$work/plugins_unix.txt")
# Flags: the privileges of a file without passwords (0x07FF) and the
# window shown (0x20000).
expected="TRCA document Sample.TQ5 records $records flags 000207FF found yes path $(winpath "$work/Sample.TQ5")"
[ "$documents" = "$expected" ] || fail "documents listed: '$documents', expected '$expected'"
echo "ok   the plug-in sees $documents"
python3 - "$work/plugins_unix.txt" "$log" <<'PY' || fail "the wake-ups were not answered at once"
import sys
lines = [line.strip() for line in open(sys.argv[1])]
idles = [line for line in lines if line.startswith("TRCA idle ")]
assert idles.count("TRCA idle 1") >= 2, "no ticks seen"
# The longest run of level-0 calls with no level-1 call between them.
longest = run = 0
for line in idles:
    run = run + 1 if line == "TRCA idle 0" else 0
    longest = max(longest, run)
assert longest >= 12, f"at most {longest} level-0 calls in a row"
# Each wake-up is followed by a level-0 call before any level-1 call, from
# the second on (the first is posted inside a tick, whose window pass polls).
for k in range(2, 13):
    after = lines[lines.index(f"TRCA wake-up {k}") + 1:]
    first = next(line for line in after if line.startswith("TRCA idle "))
    assert first == "TRCA idle 0", f"wake-up {k} answered by {first}"
answered = [line for line in open(sys.argv[2]) if line.strip() == "plug-in wake-up"]
assert len(answered) == 12, f"{len(answered)} wake-ups answered"
print("ok   12 wake-ups answered at once; longest run of level-0 calls", longest)
PY
