#!/usr/bin/env bash
# records lists the fixture's records with their field values; set edits a
# field of a record (short, long, a repetition) or of a new record and
# commits; refused edits leave the file as it was.
#   tqdb_records.sh TQDB FIXTURE
set -u
tqdb=$1
fixture=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
. "$(dirname "$0")/../../tests/test_helpers.sh"
db="$dir/records.TQ5"
cp "$fixture" "$db" || fail "cannot copy the fixture"

expected="record 1 id 01
  Name = Ada Lovelace
  Scores = 12
  Scores-3 = 7
record 2 id 02
  Name = Bo
  Notes = ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGH... (300 bytes)
record 3 id 03
  Notes = caf\\x8E au lait
3 records"
diff <("$tqdb" records "$db") <(echo "$expected") || fail "the fixture's listing differs"

# A long value replaced by a short one, a repetition set, a new record.
"$tqdb" set "$db" 2 Notes "now short" >/dev/null || fail "set a short value"
"$tqdb" set "$db" 2 Scores 99 2 >/dev/null || fail "set repetition 2"
python3 -c "import sys; sys.stdout.write('z' * 1000)" >"$dir/long.txt"
[ "$("$tqdb" set "$db" new Notes "@$dir/long.txt")" = "record 4" ] || fail "a new record is not record 4"
expected="record 1 id 01
  Name = Ada Lovelace
  Scores = 12
  Scores-3 = 7
record 2 id 02
  Name = Bo
  Scores-2 = 99
  Notes = now short
record 3 id 03
  Notes = caf\\x8E au lait
record 4 id 04
  Notes = zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz... (1000 bytes)
4 records"
diff <("$tqdb" records "$db") <(echo "$expected") || fail "the edited listing differs"
# The stored bytes: the short value is the key's own, the long one a chunked value.
[ "$("$tqdb" get "$db" 05/02/03)" = "6E6F772073686F7274" ] || fail "the short value's stored bytes differ"
[ "$("$tqdb" get "$db" 05/04/03)" = "(sub-tree)" ] || fail "the long value is not a large value"
[ "$("$tqdb" get "$db" 05/02/FC)" = "0000000003" ] || fail "the modification count differs"
"$tqdb" check "$db" >/dev/null || fail "the file is not sound"

# Refused edits change nothing.
cp "$db" "$dir/before.TQ5"
"$tqdb" set "$db" 9 Name x 2>/dev/null && fail "a missing record was edited"
"$tqdb" set "$db" 1 Missing x 2>/dev/null && fail "a missing field was edited"
"$tqdb" set "$db" 1 Scores 1 4 2>/dev/null && fail "repetition 4 of three was set"
"$tqdb" set "$db" 1 Name x 2 2>/dev/null && fail "repetition 2 of a field that does not repeat was set"
diff <("$tqdb" records "$db") <("$tqdb" records "$dir/before.TQ5") || fail "a refused edit changed the file"
# The word index follows committed edits of an indexed field.
indexed="$dir/indexed.TQ5"
format=$(python3 -c "
def p(s, n): return bytes([len(s)]) + s.encode() + bytes(n - 1 - len(s))
rec = bytes([0]) + b',,.' + bytes([0]) + b'/:' + p(' AM', 6) + p(' PM', 6) + bytes(10) + bytes([0, 0, 0, 0, 1, 0, 0, 0]) + p('YyTt', 6) + p('NnFf', 6)
print(rec.hex())")
"$tqdb" newdb "$indexed" || fail "newdb"
"$tqdb" put "$indexed" 02/0D "$format" || fail "format record"
"$tqdb" addfield "$indexed" Name 1 1 || fail "addfield"
"$tqdb" put "$indexed" 03/05/01/02 010101000001000000000001 || fail "index the field"
"$tqdb" set "$indexed" new Name "apple pie" >/dev/null || fail "set a new record"
"$tqdb" set "$indexed" new Name "cherry" >/dev/null || fail "set a second record"
found() { "$tqdb" find "$indexed" 01 "$1" | grep -v '^result' | tr '\n' ' '; }
[ "$(found apple)" = "01 " ] || fail "a new record is not indexed"
"$tqdb" set "$indexed" 1 Name "banana" >/dev/null || fail "edit the indexed field"
[ "$(found apple)" = "" ] || fail "the old value is still indexed"
[ "$(found banana)" = "01 " ] || fail "the new value is not indexed"
[ "$(found cherry)" = "02 " ] || fail "the other record lost its entry"
"$tqdb" check "$indexed" >/dev/null || fail "the indexed file is not sound"
# A container field's value is an object of one item; two records with the
# same item share one object; a value without its item type is refused.
boxes="$dir/boxes.TQ5"
printf 'field Label text\nfield Photo container\nrecord one|TEXT:a picture\n' >"$dir/boxes.txt"
"$tqdb" build "$boxes" "$dir/boxes.txt" >/dev/null || fail "build with a container value"
printf 'PNG\0bytes' >"$dir/item.bin"
"$tqdb" set "$boxes" new Photo "PICT:@$dir/item.bin" >/dev/null || fail "set a container from a file"
"$tqdb" set "$boxes" new Photo "TEXT:a picture" >/dev/null || fail "set a shared container"
expected="record 1 id 01
  Label = one
  Photo = container TEXT:a picture
record 2 id 02
  Photo = container PICT:PNG\\x00bytes
record 3 id 03
  Photo = container TEXT:a picture
3 records"
diff <("$tqdb" records "$boxes") <(echo "$expected") || fail "the container values differ"
"$tqdb" set "$boxes" 1 Photo "a picture" 2>/dev/null && fail "a container value without its type was stored"
[ "$("$tqdb" walk "$boxes" | grep -c '^1F/05/[0-9A-F]*/01 ')" = 2 ] || fail "equal containers do not share one object"
"$tqdb" check "$boxes" >/dev/null || fail "the file with containers is not sound"
# A picture file and a movie referred to by their paths: the path, then the
# reference holding the frame identify reads (top, left, bottom, right as
# 16-bit words) and the kind (JPEG 10, GIF 08); a movie's path and its mark.
convert -size 37x21 xc:red "$dir/shot.jpg" && convert -size 5x300 xc:blue "$dir/shot.gif" || fail "convert"
printf 'not a picture' >"$dir/shot.txt"
printf 'field Photo container\nrecord reference:%s\nrecord reference:%s\nrecord movie:%s\n' \
  "$dir/shot.jpg" "$dir/shot.gif" "$dir/clip.mov" >"$dir/refs.txt"
"$tqdb" build "$dir/refs.TQ5" "$dir/refs.txt" >/dev/null || fail "build with referred files"
frame() {  # the reference item as tqdb records shows its bytes, from identify's sizes and the kind
  identify -format '%w %h' "$1" | python3 -c "
import sys; w, h = map(int, sys.stdin.read().split())
print(''.join(chr(b) if 32 <= b < 127 and b != 92 else '\\\\x%02X' % b
              for b in bytes([0, 0, 0, 0, h >> 8, h & 255, w >> 8, w & 255, $2]) + bytes(7)))"
}
expected="record 1 id 01
  Photo = container FPTH:$dir/shot.jpg PTFR:$(frame "$dir/shot.jpg" 16)
record 2 id 02
  Photo = container FPTH:$dir/shot.gif PTFR:$(frame "$dir/shot.gif" 8)
record 3 id 03
  Photo = container FPTH:$dir/clip.mov PATH:\\x00\\x00\\x00\\x00
3 records"
diff <("$tqdb" records "$dir/refs.TQ5") <(echo "$expected") || fail "the referred files' items differ"
for bad in reference:$dir/shot.txt reference:$dir/missing.jpg reference: movie:; do
  "$tqdb" set "$dir/refs.TQ5" new Photo "$bad" 2>/dev/null && fail "$bad was stored"
done
"$tqdb" check "$dir/refs.TQ5" >/dev/null || fail "the file with referred files is not sound"
echo "tqdb_records: all passed"
