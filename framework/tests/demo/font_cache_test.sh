#!/usr/bin/env bash
# The font preview cache built by the program under Wine, checked by a Python
# struct reader that shares no code with it: a fresh build, a second start
# that keeps the file, a run killed after a change (the file keeps mark -1 and
# the next start rebuilds it), and files damaged by hand (a bad entry count, a
# block offset past the end) that the next start deletes and rebuilds.
# usage: font_cache_test.sh <wine-run> <font-cache-demo.exe> <work folder>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$1 demo=$2 work=$3/font-cache
check="$here/../check_font_file.py"
rm -rf "$work"
mkdir -p "$work"

run() {  # mode: runs the program, its lines in $work/out.txt
  "$wine_run" "$demo" "$1" 2>"$work/stderr.txt" | tr -d '\r' >"$work/out.txt" || true
}
value() { grep "^$1 " "$work/out.txt" | head -1 | cut -d' ' -f2-; }
fail() { echo "$1" >&2; cat "$work/out.txt" "$work/stderr.txt" >&2; exit 1; }

unix_path() { winepath -u "$1" 2>/dev/null; }

# Start from no file at all.
run build
file=$(unix_path "$(value path)")
[ -n "$file" ] && [ -f "$file" ] || fail "no cache file after the first start"
rm -f "$file"
run build
[ "$(value created)" = 1 ] || fail "the first start did not create the file"
entries=$(value entries)
[ "$entries" -gt 3 ] || fail "only $entries faces in the cache"
python3 "$check" "$file" --names >"$work/check.txt" || fail "$(cat "$work/check.txt")"
grep -q "font file ok: $entries entries" "$work/check.txt" || fail "$(cat "$work/check.txt")"
read -r _ face width height < <(grep '^sample ' "$work/out.txt")
grep -q "^$face	[0-9]*	$width	$height\$" "$work/check.txt" || fail "sample of $face not as in the file"
# The samples are drawn 12 pixels high.
[ "$height" -ge 12 ] && [ "$height" -le 20 ] || fail "sample height $height"

# A second start keeps the file as it is.
before=$(sha256sum "$file" | cut -d' ' -f1)
run build
[ "$(value created)" = 0 ] || fail "the second start rebuilt a sound file"
[ "$(sha256sum "$file" | cut -d' ' -f1)" = "$before" ] || fail "the second start changed the file"

# Killed after a change: the mark stays -1, the next start rebuilds.
run die
grep -q '^killed' "$work/out.txt" || fail "the program did not change the file"
python3 "$check" "$file" --mark -1 >"$work/check.txt" || fail "after the kill: $(cat "$work/check.txt")"
run build
[ "$(value created)" = 1 ] || fail "a file left marked was not rebuilt"
python3 "$check" "$file" >"$work/check.txt" || fail "after the rebuild: $(cat "$work/check.txt")"

# Damaged by hand: a bad count, then a block offset past the end.
for damage in count block; do
  python3 - "$file" "$damage" <<'PYEOF'
import struct, sys
path, damage = sys.argv[1], sys.argv[2]
data = bytearray(open(path, "rb").read())
table, count = struct.unpack_from("<IH", data, 12)
if damage == "count":
    struct.pack_into("<H", data, 16, count + 3)
else:
    struct.pack_into("<I", data, table + 40, len(data) + 100)
open(path, "wb").write(data)
PYEOF
  if python3 "$check" "$file" >/dev/null; then fail "the $damage damage went unnoticed by the checker"; fi
  run build
  [ "$(value created)" = 1 ] || fail "a file with a bad $damage was not rebuilt"
  python3 "$check" "$file" >"$work/check.txt" || fail "after the $damage rebuild: $(cat "$work/check.txt")"
done
rm -f "$file"  # the data folder is left as the other tests expect it
echo "font cache checks passed"
