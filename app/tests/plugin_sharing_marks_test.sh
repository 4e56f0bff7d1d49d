#!/usr/bin/env bash
# A plug-in's mark in File > Sharing and the plug-in's view setup sheet,
# from a copy of the program's folder whose SYSTEM folder holds the trace
# plug-ins "Alpha Trace" (told of events) and "Web Trace" (with views), on
# a file tqdb builds (Word, Amount, Day):
#  - File > Sharing lists Alpha Trace unchecked; its row checked with the
#    keyboard and OK: the file keeps the mark and the plug-in gets event 6
#    with the extra value -1 (its own trace);
#  - opened again the row shows checked; unchecked and OK: event 6 with 0;
#  - checked once more and Cancel: no event, the dialog opened a fourth
#    time shows the row unchecked;
#  - that fourth time, Web Trace's "Set Up Views..." opens the view setup
#    sheet; on its sort page "Sort by the listed fields with marks" and
#    Specify..., whose sort order dialog gets Word ascending and Amount
#    descending; Done stores the record with sort mode 2;
#  - after File > Exit, `tqdb get` reads the view setup record (byte 2 the
#    mode) and the views' own sort order below it, entry by entry against
#    the field keys `tqdb fields` gives (Python struct), and the file's own
#    sort order stays empty.
# usage: plugin_sharing_marks_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe> <TRACEA.QVX> <TRACEW.QVX>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb=$4 plugin=$5 web_plugin=$6
test_name=plugin_sharing_marks_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"
trap cleanup EXIT
python3 "$here/find_oracle.py" make 40 17 "$work/marks.txt"
file=$work/Marks.TQ5
tq build "$(winpath "$file")" "$(winpath "$work/marks.txt")" >/dev/null || fail "tqdb build"
tq fields "$(winpath "$file")" >"$work/fields.txt"
program_with_plugin "$plugin"
cp "$web_plugin" "$work/program/SYSTEM/" || fail "no Web Trace plug-in"
export TABULO_PLUGIN_TRACE=$work/plugins.txt
forget_program_settings
# The default list of switched-off plug-ins names the web plug-ins; this
# one names another, so that Web Trace runs.
"$wine_run" reg add "$root\\Plug-Ins" /v Disabled /d RDAJ /f >/dev/null 2>&1
start "$file"
wait_line "$log" '^status drawn mode 0 record 1 of 40' || fail "the window was not drawn"

# Waits until the trace holds at least $2 lines matching $1.
wait_count() {
  for _ in $(seq 300); do
    [ "$(tr -d '\r' <"$log" | grep -cE "$1")" -ge "$2" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
# The first trace line matching $1, once there is one.
first_log_line() {
  wait_count "$1" 1 && tr -d '\r' <"$log" | grep -m1 -E "$1"
}
# The plug-in's events 6 so far, one line each.
mark_events() { tr -d '\r' <"$TABULO_PLUGIN_TRACE" 2>/dev/null | grep '^TRCA event 6 '; }
# File > Sharing, its dialog's window id in $dialog; the $1-th opening's
# plug-in row must read $2 (checked 0 or 1).
open_sharing() {
  keys_to "$frame" --delay 150 alt+f h
  dialog=$(wait_window '^File Sharing$' "$pid") || fail "File > Sharing shows no dialog"
  wait_count '^sharing-dialog opened ' "$1" || fail "the dialog's opening $1 was not traced"
  row=$(grep '^sharing-dialog plug-in Alpha Trace ' "$log" | tail -1 | tr -d '\r')
  [ "$row" = "sharing-dialog plug-in Alpha Trace dimmed 0 checked $2" ] || fail "opening $1 lists the plug-in as: $row"
}
# The plug-in list focused (its group's mnemonic), the focus row selected,
# then its check box changed, both with the space bar.
toggle_row() { keys_to "$dialog" --delay 200 alt+p space space; }
# $1 lines of the program's marks, then of the plug-in's events 6.
marked() {
  wait_count '^sharing-dialog mark TRCA ' "$1" || fail "OK stored no mark change ($1)"
  for _ in $(seq 100); do
    [ "$(mark_events | wc -l)" -ge "$1" ] && return 0
    sleep 0.1
  done
  fail "the plug-in got $(mark_events | wc -l) events 6, not $1"
}

# 1. Checked and OK: stored, event 6 with -1.
open_sharing 1 0
toggle_row
keys_to "$dialog" Return
wait_gone "$dialog" || fail "OK did not close the dialog"
marked 1
[ "$(grep '^sharing-dialog mark TRCA ' "$log" | tail -1 | tr -d '\r')" = "sharing-dialog mark TRCA 1" ] ||
  fail "the mark was not stored: $(grep '^sharing-dialog mark ' "$log")"
[ "$(mark_events)" = "TRCA event 6 document extra -1" ] || fail "the plug-in's event for a new mark: $(mark_events)"
echo "ok   checked and OK: the mark stored, event 6 with -1"

# 2. Shown checked; unchecked and OK: deleted, event 6 with 0.
open_sharing 2 1
toggle_row
keys_to "$dialog" Return
wait_gone "$dialog" || fail "OK did not close the dialog the second time"
marked 2
[ "$(grep '^sharing-dialog mark TRCA ' "$log" | tail -1 | tr -d '\r')" = "sharing-dialog mark TRCA 0" ] ||
  fail "the mark was not deleted: $(grep '^sharing-dialog mark ' "$log")"
[ "$(mark_events | sed -n 2p)" = "TRCA event 6 document extra 0" ] || fail "the plug-in's event for a deleted mark: $(mark_events)"
echo "ok   shown checked; unchecked and OK: the mark deleted, event 6 with 0"

# 3. Checked and Cancel: nothing stored, no event.
open_sharing 3 0
toggle_row
keys_to "$dialog" Escape
wait_gone "$dialog" || fail "Cancel did not close the dialog"
first_log_line '^sharing-dialog cancelled Marks.TQ5' >/dev/null || fail "Cancel was not traced"
open_sharing 4 0
[ "$(grep -c '^sharing-dialog mark ' "$log")" -eq 2 ] || fail "Cancel stored a mark: $(grep '^sharing-dialog mark ' "$log")"
[ "$(mark_events | wc -l)" -eq 2 ] || fail "Cancel sent the plug-in an event: $(mark_events)"
echo "ok   checked and Cancel: no mark, no event, the row unchecked again"

# 4. The view setup sheet's sort page: Web Trace's row (the second) chosen.
keys_to "$dialog" --delay 200 alt+p space Down
keys_to "$dialog" alt+t
first_log_line '^sharing-dialog view-setup QWEB' >/dev/null || fail "Set Up Views... did not open the view setup"
first_log_line '^view-setup opened ' >/dev/null || fail "the view setup sheet was not opened"
sheet=$(wait_window '^View Setup$' "$pid") || fail "no View Setup sheet on the screen"
# The sort page is the fifth, its tab the last of the row: clicked where
# the sheet lays it out (Style, Table View, Form View, Search View, Sort).
# A click that reached the sheet before the page was ready is made again.
eval "$(xdotool getwindowgeometry --shell "$sheet")"
for _ in 1 2 3; do
  xdotool mousemove $((X + 291)) $((Y + 33)) click 1
  keys_to "$sheet" alt+m
  for _ in $(seq 25); do
    grep -q '^view-setup sort-mode 2' "$log" && break 2
    sleep 0.2
  done
done
first_log_line '^view-setup sort-mode 2$' >/dev/null || fail "the sort page's mode with marks was not chosen"
keys_to "$sheet" alt+s
sort_dialog=$(wait_window '^Specify Sort Order$' "$pid") || fail "Specify... shows no sort order dialog"
top=$(printf 'Up %.0s' $(seq "$(grep -c ' kind=' "$work/fields.txt")"))
# shellcheck disable=SC2086
titled_keys '^Specify Sort Order$' alt+f $top alt+m alt+f $top Down alt+d alt+m Return
wait_gone "$sort_dialog" || fail "the sort order dialog did not close"
first_log_line '^view-setup sort-order ' >/dev/null || fail "the sort order's dialog end was not traced"
keys_to "$sheet" Escape
saved=$(first_log_line '^view-setup saved ' | tr -d '\r') || fail "the view setup was not stored"
wait_gone "$sheet" || fail "Done did not close the sheet"
keys_to "$dialog" Escape
wait_gone "$dialog" || fail "the File Sharing dialog did not close after the sheet"
exit_program
record=$(tq get "$(winpath "$file")" 02/19/01) || fail "no view setup record"
entries=()
for n in 1 2 3; do entries+=("$(tq get "$(winpath "$file")" 02/19/0A/000$n)"); done
own=$(tq get "$(winpath "$file")" 0A/0001)
python3 - "$work/fields.txt" "$record" "${saved#view-setup saved }" "$own" "${entries[@]}" <<'PY' ||
import re, struct, sys
keys = {}
for line in open(sys.argv[1]):
    m = re.match(r"\d+ ([0-9A-Fa-f]+) (.+?) kind=", line)
    if m:
        keys[m.group(2)] = bytes.fromhex(m.group(1))
record, traced, own = bytes.fromhex(sys.argv[2].strip()), sys.argv[3].strip(), sys.argv[4].strip()
assert len(record) == 23, f"the view setup record holds {len(record)} bytes"
assert record.hex().upper() == traced.upper(), f"stored {record.hex()}, the sheet saved {traced}"
assert record[2] == 2, f"the stored sort mode is {record[2]}, not 2 (with marks)"
got = []
for value in sys.argv[5:]:
    value = value.strip()
    if not value:
        continue
    data = bytes.fromhex(value)
    assert len(data) == 15, f"a sort entry of {len(data)} bytes"
    zero, options, key, rest = struct.unpack(">BB6s7s", data)
    got.append((options & 0x03, key.rstrip(b"\0")))
want = [(0x01, keys["Word"]), (0x02, keys["Amount"])]
assert got == want, f"the views' sort order {got}, not Word ascending, Amount descending {want}"
assert own == "", f"the file's own sort order was written: {own}"
print("ok   the view setup record has sort mode 2; its sort order is Word ascending, Amount descending")
PY
  fail "the stored view setup differs"
echo "0 failure(s)"
