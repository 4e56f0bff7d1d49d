#!/usr/bin/env bash
# A guest's finds and lookups on a hosted file are run by the host over its
# own word index, and two guests adding records at once get distinct ids.
# Over find_oracle.py's 10,000 seeded records (a word, a number and a date each):
# - each find a guest asks lists exactly the ids `tqdb find` lists on the
#   file itself, and the set Python's evaluation of the records finds; the
#   date field's index, missing, is built by the host from the guest's
#   batches of ids, and `tqdb find` uses it afterwards; asked again by a
#   second guest, the same finds and lookups get the same answers, and the
#   host's trace (TQDB_TRACE_SERVED) shows one find request served for each,
#   one read for each id found and a few requests besides: no record tested
#   one by one;
# - exact, nearest-lower and nearest-higher lookups answer a record whose
#   value is the one Python picks (the value itself, the greatest one at or
#   below it, the least one at or above it), or none where Python has none;
# - Ann and Bob each add 50 records at the same time: 100 ids, all distinct
#   and new, each found afterwards through the host's index by the guest
#   that made it, and by `tqdb find` on the file once the host is done.
#   tqdb_sharing_finds.sh TQDB FIND_ORACLE
set -u
tqdb=$1 oracle=$2
check=$(dirname "$0")/sharing_finds_check.py
. "$(dirname "$0")/sharing_host.sh"
file=$dir/Shared.TQ5

count=10000
python3 "$oracle" make $count 4177 "$dir/find.txt" || fail "no description"
"$tqdb" build "$file" "$dir/find.txt" >/dev/null || fail "tqdb build"
# Month/day/year, as the program writes the formats at a file's first open.
format=$(python3 -c "
def p(s, n): return bytes([len(s)]) + s.encode() + bytes(n - 1 - len(s))
rec = bytes([0]) + b',,.' + bytes([0]) + b'/:' + p(' AM', 6) + p(' PM', 6) + bytes(10) + bytes([0, 0, 0, 0, 1, 0, 0, 0]) + p('YyTt', 6) + p('NnFf', 6)
print(rec.hex())")
"$tqdb" put "$file" 02/0D "$format" || fail "format record"
# Word and Amount indexed (bit 0 of the definition's third byte), then their
# indexes made; Day's the guest's first find on it has the host build.
for field in 01 02; do
  definition=$("$tqdb" get "$file" 03/05/$field/02) || fail "definition of $field"
  "$tqdb" put "$file" 03/05/$field/02 "${definition:0:4}01${definition:6}" || fail "index field $field"
done
"$tqdb" invert "$file" | grep -qx "$count records indexed" || fail "invert"
"$tqdb" records "$file" >"$dir/records.txt" || fail "tqdb records"

# FIELD REQUEST NAME=CRITERION: the find as tqdb takes it and as Python does.
finds=(
  "01 ka Word=ka"
  "01 zeso Word=zeso"
  "02 <100 Amount=<100"
  "02 >=1900 Amount=>=1900"
  "02 500...520 Amount=500...520"
  "03 12/1/2026...12/31/2026 Day=12/1/2026...12/31/2026"
)
steps=()
for entry in "${finds[@]}"; do
  read -r field request _ <<<"$entry"
  steps+=("find:$field:$request")
done

# Lookups: words that are there, and amounts around which Python decides.
read -r -a lookups < <(python3 "$check" "$oracle" lookups "$dir/records.txt")
[ "${#lookups[@]}" -ge 10 ] || fail "no lookups chosen"
for lookup in "${lookups[@]}"; do steps+=("lookup:$lookup"); done

export TQDB_TRACE_SERVED=1
start_host "$file"

"$tqdb" guest "$port" Ann Shared.TQ5 "$dir" "${steps[@]}" >"$dir/guest.txt" || fail "the guest's finds: $(cat "$dir/guest.txt")"
# The same finds again once every index is there: the host's trace shows
# one find request (4) served per find or lookup and a few requests besides,
# far fewer than the records (a guest testing the records one by one would
# read each of them through the host).
before=$(grep -c '^served ' "$dir/host.out")
"$tqdb" guest "$port" Cy Shared.TQ5 "$dir" "${steps[@]}" >"$dir/again.txt" || fail "the second guest's finds: $(cat "$dir/again.txt")"
diff "$dir/guest.txt" "$dir/again.txt" >/dev/null || fail "the same finds answered otherwise the second time"
grep '^served ' "$dir/host.out" | tail -n +$((before + 1)) >"$dir/served.txt"
served_finds=$(awk '$2 == 4' "$dir/served.txt" | wc -l)
served_all=$(wc -l <"$dir/served.txt")
[ "$served_finds" -eq "${#steps[@]}" ] || fail "the host served $served_finds find requests for ${#steps[@]} finds and lookups"
# Besides, the guest reads each id a find kept (one request each) and opens the file.
found_ids=$(grep -cv -e '^result ' -e '^lookup ' "$dir/again.txt")
[ "$served_all" -lt $((${#steps[@]} + found_ids + 40)) ] ||
  fail "the host served $served_all requests for ${#steps[@]} finds and lookups finding $found_ids ids over $count records"

# Two guests add records at once.
adds() { for n in $(seq 1 50); do printf 'add:01=%s%02d\n' "$1" "$n"; done; }
mapfile -t annAdds < <(adds annadd)
mapfile -t bobAdds < <(adds bobadd)
"$tqdb" guest "$port" Ann Shared.TQ5 "$dir" "${annAdds[@]}" find:01:annadd >"$dir/ann.txt" &
ann=$!
"$tqdb" guest "$port" Bob Shared.TQ5 "$dir" "${bobAdds[@]}" find:01:bobadd >"$dir/bob.txt" &
bob=$!
wait "$ann" || fail "Ann's adds: $(cat "$dir/ann.txt")"
wait "$bob" || fail "Bob's adds: $(cat "$dir/bob.txt")"
stop_host
# The file's own finds (Day through the index the guest had built) against the guest's.
for entry in "${finds[@]}"; do
  read -r field request _ <<<"$entry"
  "$tqdb" find "$file" "$field" "$request" >>"$dir/local.txt"
done
grep -v '^lookup ' "$dir/guest.txt" | diff "$dir/local.txt" - >/dev/null ||
  fail "the guest's finds differ from tqdb find's: $(grep -v '^lookup ' "$dir/guest.txt" | diff "$dir/local.txt" - | head -5)"
"$tqdb" find "$file" 01 annadd >"$dir/ann-after.txt"
"$tqdb" find "$file" 01 bobadd >"$dir/bob-after.txt"
"$tqdb" records "$file" >"$dir/records-after.txt" || fail "tqdb records after"

criteria=()
for entry in "${finds[@]}"; do criteria+=("${entry#* * }"); done
python3 "$check" "$oracle" finds "$dir/records.txt" "$dir/guest.txt" "${criteria[@]}" ||
  fail "the guest's finds differ from Python's"
python3 "$check" "$oracle" lookups-answered "$dir/records.txt" "$dir/guest.txt" "${lookups[@]}" ||
  fail "a lookup differs from Python's"
python3 "$check" "$oracle" added "$dir" || fail "the added records"
"$tqdb" check "$file" >/dev/null || fail "the shared file is not sound"
echo "tqdb_sharing_finds: all passed"
