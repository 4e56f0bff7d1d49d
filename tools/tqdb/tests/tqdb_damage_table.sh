#!/usr/bin/env bash
# A table of cut and padded copies of a filled file (cut to 0, 1, 1,024,
# 2,047, 2,048, 4,095 and 4,096 bytes and one block short; a zero block and
# a copy of a leaf appended). For each one: tqdb check says sound only when
# tqdb walk still gives every entry of the sound file; tqdb rebuild keeps
# every entry that Python (leaf_reader.py) reads from the intact leaves of
# the damaged bytes, and its count of dropped entries is exactly what it lost
# of what could be read, with status 0 only when that is nothing.
#   tqdb_damage_table.sh TQDB
set -u
tqdb=$1
reader=$(dirname "$0")/leaf_reader.py
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
. "$(dirname "$0")/../../tests/test_helpers.sh"

sound=$dir/sound.TQ5
"$tqdb" create "$sound" || fail "create"
"$tqdb" fill "$sound" --count 4000 --seed 11 >/dev/null || fail "fill"
"$tqdb" walk "$sound" | sort > "$dir/sound.walk" || fail "walk"
python3 "$reader" "$sound" > "$dir/sound.leaves" || fail "the leaf reader"
cmp -s "$dir/sound.walk" "$dir/sound.leaves" || fail "the leaf reader and tqdb walk disagree on the sound file"
entries=$(wc -l < "$dir/sound.walk")
[ "$entries" -gt 1000 ] || fail "only $entries entries"
size=$(stat -c %s "$sound")
# A leaf in the middle of the file, for the appended copy.
leaf=$(python3 - "$sound" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
blocks = len(data) // 1024 - 2
leaves = [n for n in range(3, blocks + 1) if data[(n + 1) * 1024:(n + 1) * 1024 + 2] == b'\0\0']
print(leaves[len(leaves) // 2])
PY
)

cases="cut:0 cut:1 cut:1024 cut:2047 cut:2048 cut:4095 cut:4096 cut:$((size - 1024)) zeros copy"
for damage in $cases; do
  damaged=$dir/damaged.TQ5
  rebuilt=$dir/rebuilt.TQ5
  rm -f "$damaged" "$rebuilt"
  case $damage in
    cut:*) head -c "${damage#cut:}" "$sound" > "$damaged" ;;
    zeros) { cat "$sound"; head -c 1024 /dev/zero; } > "$damaged" ;;
    copy) { cat "$sound"; dd if="$sound" bs=1024 skip=$((leaf + 1)) count=1 status=none; } > "$damaged" ;;
  esac
  if "$tqdb" check "$damaged" >/dev/null 2>&1; then
    "$tqdb" walk "$damaged" 2>/dev/null | sort | cmp -s - "$dir/sound.walk" ||
      fail "$damage: check says sound, but the walk lost entries"
  fi
  python3 "$reader" "$damaged" > "$dir/expected" || fail "$damage: the leaf reader"
  "$tqdb" rebuild "$damaged" "$rebuilt" --verbose > "$dir/rebuild.out" 2>"$dir/rebuild.err"
  status=$?
  if [ "$status" != 0 ] && [ "$status" != 4 ]; then
    [ -s "$dir/expected" ] && fail "$damage: rebuild failed ($(cat "$dir/rebuild.err")) with $(wc -l < "$dir/expected") entries readable"
    [ -e "$rebuilt" ] && fail "$damage: a failed rebuild left its file"
    echo "$damage: nothing readable, rebuild refused: $(cat "$dir/rebuild.err")"
    continue
  fi
  "$tqdb" check "$rebuilt" >/dev/null || fail "$damage: the rebuilt file does not pass the check"
  "$tqdb" walk "$rebuilt" | sort > "$dir/rebuilt.walk" || fail "$damage: walk of the rebuilt file"
  missing=$(comm -23 "$dir/expected" "$dir/rebuilt.walk" | wc -l)
  [ "$missing" = 0 ] || fail "$damage: $missing entries Python reads in intact leaves are not in the rebuilt file"
  dropped=$(sed -n 's/^[0-9]* entries kept, \([0-9]*\) dropped$/\1/p' "$dir/rebuild.out")
  kept=$(sed -n 's/^\([0-9]*\) entries kept, [0-9]* dropped$/\1/p' "$dir/rebuild.out")
  [ -n "$dropped" ] || fail "$damage: no counts in $(cat "$dir/rebuild.out")"
  [ "$kept" = "$(wc -l < "$dir/rebuilt.walk")" ] || fail "$damage: $kept kept, the walk differs"
  [ "$(grep -c '^dropped ' "$dir/rebuild.out")" = "$dropped" ] || fail "$damage: the dropped entries are not all named"
  if [ "$dropped" = 0 ]; then
    [ "$status" = 0 ] || fail "$damage: status $status with nothing dropped"
  else
    [ "$status" = 4 ] || fail "$damage: status $status with $dropped dropped"
  fi
  echo "$damage: $(wc -l < "$dir/expected") readable, $kept kept, $dropped dropped, status $status"
done
