#!/usr/bin/env bash
# The program on a disk that fills up, under Wine on the display, driven with
# xdotool and waiting on the program's trace, on a copy of the sample in a
# small tmpfs folder of its own (the test needs the right to mount one; it
# is skipped where it has none):
#  1. opening the copy while the folder is full says "The disk is full."
#     (tesseract) and the program keeps running (it once closed the
#     half-opened window through browse state it never made, and crashed);
#  2. with room at the open and the folder filled afterwards, a value typed
#     into Notes and committed reaches the disk in idle time: the program
#     says "The disk is full." (tesseract), the file on the disk is byte for
#     byte what it was before the commit, and the program runs on;
#  3. once room is freed, Continue writes the change: after File > Exit
#     `tqdb check` calls the file sound and `tqdb records` reads the new
#     notes in record 1, the other records' notes as before.
# usage: disk_full_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb=$5
test_name=disk_full_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"
full=$work/full
mkdir -p "$full"
if ! mount -t tmpfs -o size=4m tmpfs "$full" 2>/dev/null; then
  echo "$test_name: skipped: no right to mount a small file system here" >&2
  exit 77
fi
cleanup_more() {
  forget_program_settings
  umount -l "$full" 2>/dev/null
}
fill() { dd if=/dev/zero of="$full/filler" bs=4k 2>/dev/null; sync; }
file=$(winpath "$full/Full.TQ5")
notes_of_records() { tq records "$file" | awk 'index($0, "  Notes = ") == 1 { print substr($0, 11) }'; }

# 1. Opened on a full disk.
cp "$sample" "$full/Full.TQ5" || fail "no sample database"
sample_notes=$(notes_of_records)
[ -n "$sample_notes" ] || fail "tqdb reads no notes in the sample"
fill
start "$full/Full.TQ5"
wait_line "$log" '^alert-text .*The disk is full' || fail "opening on a full disk showed no alert"
alert=$(program_window alert) || fail "the open's alert did not show"
window_reads "$alert" "The disk is full" open-full || fail "the open's alert reads: $(cat "$work/open-full.txt")"
program_maps >/dev/null || fail "the program ended opening a file on a full disk"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
stop_wine
rm -f "$full"/*

# 2. The disk fills while the file is open.
cp "$sample" "$full/Full.TQ5" || fail "no sample database"
start "$full/Full.TQ5"
wait_line "$log" '^browse record 1 of ' || fail "the copy did not open on record 1"
fill
cp "$full/Full.TQ5" "$work/before.TQ5"
read -r x y _ < <(tr -d '\r' <"$log" | awk '/^browse drawn record 1 / { line = $0 } END { split(line, w, " "); print w[10], w[11] }')
[ -n "$x" ] || fail "the record was not drawn"
# Notes, as the sample's form places it.
xdotool mousemove --sync $((x + 200)) $((y + 200)) click 1
wait_line "$log" '^browse field .* repetition 1 entered' || fail "the Notes field was not entered"
for _ in $(seq 30); do xdotool key --clearmodifiers BackSpace; done
xdotool type --delay 50 Q
wait_line "$log" '^browse text key 0x51 length 1 ' || fail "Q was not typed"
xdotool key --clearmodifiers KP_Enter
wait_line "$log" '^browse field committed' || fail "the notes were not committed"
alert=$(program_window alert) || fail "no alert when the change could not be written"
window_reads "$alert" "The disk is full" disk-full || fail "the alert does not say the disk is full: $(cat "$work/disk-full.txt")"
cmp -s "$full/Full.TQ5" "$work/before.TQ5" || fail "the file on the full disk changed"
program_maps >/dev/null || fail "the program ended on the full disk"

# 3. Room again: Continue writes the change.
rm -f "$full/filler"
keys_to "$alert" Return
wait_gone "$alert" || fail "the alert stayed after Continue"
exit_program
tq check "$file" | grep -q '^sound' || fail "the file is not sound: $(tq check "$file")"
expected=$(printf '%s\n' "$sample_notes" | sed '1s/.*/Q/')
[ "$(notes_of_records)" = "$expected" ] || fail "the notes read $(notes_of_records | head -3 | tr '\n' '|')"
echo "$test_name: passed"
