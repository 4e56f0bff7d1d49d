#!/usr/bin/env bash
# The web plug-in serves a file the program opened as a guest, over
# "QVP_WEB": a copy of the test program whose SYSTEM folder holds the web
# plug-in (switched on: the switched-off list names only the remote data
# access plug-in) opens People.TQ5 (`tqdb build`, shared for the web
# plug-in) that `tqdb host` hosts in a Wine prefix of its own, by its
# document address. Then web_dde_client's executes:
#  - "-dbnames" lists People.TQ5 (a guest's file was found by its storage
#    slot's name, which does not name it, so it was never listed);
#  - "-findall" gives the HTTP header and every record's ID, Name
#    and City once, as Python reads them from `tqdb records` (the guest's
#    privileges read as none, so the request was refused 972 or 973).
# usage: web_dde_guest_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe> <WEBADJCT.QVX> <web_dde_client.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4 web_plugin=$5 dde_client=$6
test_name=web_dde_guest_test
. "$here/program_test_helpers.sh"
. "$here/tqdb_host_helpers.sh"
. "$here/traced_program_helpers.sh"
log=$work/events.txt
export TABULO_EVENT_LOG=$log
export LC_ALL=C.UTF-8
host_side=$work/hostside
mkdir -p "$host_side"
host_pid=""
cleanup_more() {
  [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null
  WINEPREFIX=$host_side/wineprefix wineserver -k 2>/dev/null
  forget_program_settings
}
tqdb() { wine_tool_quiet "$tqdb_exe" "$@"; }

shared=$host_side/People.TQ5
cat >"$work/people.txt" <<'EOF'
field Name text
field City text
record Dora Marsh|Oslo
record Ada Byron|London
record Cleo Lane|Rome
sharing multi QWEB
layout People
part body 80
field Name 10 120 30 320 border tlbr
field City 40 120 60 320 border tlbr
EOF
tqdb build "$(winpath "$shared")" "$(winpath "$work/people.txt")" >/dev/null || fail "tqdb build"
tqdb records "$(winpath "$shared")" >"$work/records.txt"
# Python's reading of the records: "ID Name|City" a line.
python3 - "$work/records.txt" >"$work/expected.txt" <<'PY'
import sys
records, current = [], None
for line in open(sys.argv[1]):
    words = line.split()
    if line.startswith("record ") and len(words) == 4:
        current = {"id": words[3]}
        records.append(current)
    elif current is not None and " = " in line:
        field, value = line.strip().split(" = ", 1)
        current[field] = value
for r in records:
    print(f"{r['id']} {r.get('Name', '')}|{r.get('City', '')}")
PY
[ "$(wc -l <"$work/expected.txt")" = 3 ] || fail "Python's reading of the records: $(cat "$work/expected.txt")"


start_tqdb_host "$wine_run" "$tqdb_exe" "$shared" "$host_side" "$work/host.txt"

program_dir=$(dirname "$program")
program_with_plugin "$web_plugin"
cp "$program_dir"/SYSTEM/*.NET "$work/program/SYSTEM/" || fail "no network modules beside the program"
cp "$program_dir"/*.DLL "$work/program/" 2>/dev/null
web_port=$(python3 "$here/../../web/server/tests/free_port.py")
forget_program_settings
"$wine_run" reg add "$root\\Preferences" /v 'Network Module' /d QVTCP32.NET /f >/dev/null 2>&1
"$wine_run" reg add "$root\\Preferences" /v 'User Name' /d Beatrice /f >/dev/null 2>&1
"$wine_run" reg add "$root\\Plug-Ins" /v Disabled /d RDAJ /f >/dev/null 2>&1
"$wine_run" reg add "$root\\Web" /v Port /t REG_DWORD /d "$web_port" /f >/dev/null 2>&1
: >"$log"
"$wine_run" "$program" "QVP5://$address/People.TQ5" &
pid=$!
pids+=("$pid")
frame=$(program_window frame) || fail "no frame appeared"
opened=$(last_log_line '^guest-opened ') || fail "the file was not opened as a guest"
[[ "$opened" == "guest-opened People.TQ5 "* ]] || fail "the guest's open: $opened"

# One client's run: its output file's lines.
client() {  # output, steps...
  local out=$1
  shift
  "$wine_run" "$dde_client" "$(winpath "$out")" "$@" >/dev/null 2>&1
}
client "$work/names.txt" execute "-dbnames" request request
python3 - "$work/names.txt" <<'PY' || fail "the database names: $(cat "$work/names.txt")"
import sys
lines = open(sys.argv[1], "rb").read().split(b"\n")
assert lines[0] == b"execute ack", lines
body = lines[1][len(b"request "):].partition(b"\\r\\n\\r\\n")[2]
assert body.split(b"\v")[1:2] == [b"People"], body
PY
echo "ok   the guest's file is among the database names"
client "$work/all.txt" execute "-db=People.TQ5&-format=-raw&-findall" request request
python3 - "$work/all.txt" "$work/expected.txt" <<'PY' || fail "the guest's records: $(cat "$work/all.txt")"
import sys
lines = open(sys.argv[1], "rb").read().split(b"\n")
assert len(lines) >= 3 and lines[0] == b"execute ack" and lines[2] == b"request none", lines
head, _, body = lines[1][len(b"request "):].partition(b"\\r\\n\\r\\n")
assert head.startswith(b"HTTP/1.") and b"text/plain" in head, head
items = body.split(b"\v")
assert items[0] == b"0", items
count = int(items[1])
names = [i.decode("cp1252") for i in items[2:2 + count]]
assert names == ["Name", "City"], names
at = 2 + count + 4
for _ in range(count):
    at += 1 + int(items[at])
records = int(items[at])
at += 1
# The records' IDs first, then their values, a record after another.
ids = [int(i) for i in items[at:at + records]]
at += records
got = []
for n in range(records):
    got.append((ids[n], "|".join(v.decode("cp1252") for v in items[at:at + count])))
    at += count
expected = []
for line in open(sys.argv[2]):
    record_id, values = line.rstrip("\n").split(" ", 1)
    expected.append((int(record_id, 16), values))
assert got == expected, (got, expected)
PY
echo "ok   every record of the guest's file, IDs and values as Python reads them"
