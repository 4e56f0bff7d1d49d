#!/usr/bin/env bash
# The layout order and the layouts menu's hidden marks in a file `tqdb
# build` writes: `tqdb layouts` lists each layout's place and mark; Python
# reads the file's bytes (leaf_reader.py) and unpacks with struct the
# settings' flags (0x2000 on the hidden layout only), the not-listed
# markers 4/1/L/2 and the order places 4/3/N. `tqdb setorder`, as the
# order dialog's OK, moves the window's layout from place 3 to 1 unchecked:
# the window's place becomes 1 with flag 0x2000, and the bytes follow.
# Checking it again clears both. Places given twice are refused.
# usage: tqdb_layout_order.sh <tqdb>
set -euo pipefail
tqdb=$1
reader=$(dirname "$0")/leaf_reader.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../../tests/test_helpers.sh"
printf 'field Name text\nlayout Form\npart body 100\nlayout Secret hidden\npart body 100\nlayout List list\npart body 100\n' \
  >"$work/d.txt"
"$tqdb" build "$work/O.TQ5" "$work/d.txt" >/dev/null
"$tqdb" layouts "$work/O.TQ5" >"$work/before.txt"
[ "$(grep '^  order ' "$work/before.txt" | tr '\n' ' ')" = "  order 1 listed   order 2 hidden   order 3 listed " ] ||
  fail "order lines: $(cat "$work/before.txt")"

# Expects, in the file's bytes: the layouts by order place (their names),
# the names the menu hides, and each layout's settings flags.
check() {
  python3 "$reader" "$work/O.TQ5" >"$work/leaves.txt"
  python3 - "$work/leaves.txt" "$1" "$2" "$3" <<'PY'
import struct, sys
leaves = dict(line.rstrip("\n").split(" ", 1) for line in open(sys.argv[1]))
names = {k.split("/")[2]: bytes.fromhex(v).decode() for k, v in leaves.items()
         if k.startswith("04/05/") and k.endswith("/01") and k.count("/") == 3}
order = [names[bytes.fromhex(v)[1:].hex().upper()] for k, v in sorted(leaves.items())
         if k.startswith("04/03/") and len(k) > len("04/03/")]
assert order == sys.argv[2].split(","), (order, sys.argv[2])
hidden = sorted(names[k.split("/")[2]] for k in leaves if k.startswith("04/01/") and k.endswith("/02"))
assert hidden == [n for n in sys.argv[3].split(",") if n], (hidden, sys.argv[3])
flags = {}
for k, v in leaves.items():
    if k.startswith("04/05/") and k.endswith("/02") and k.count("/") == 3:
        length, kind, view, width, columns, top, left, bottom, right = struct.unpack(">BBHHH4h", bytes.fromhex(v))
        assert length == 15, length
        flags[names[k.split("/")[2]]] = view
want = dict(pair.split("=") for pair in sys.argv[4].split(","))
assert flags == {n: int(f, 16) for n, f in want.items()}, (flags, want)
PY
}
check "Form,Secret,List" "Secret" "Form=0000,Secret=2000,List=0200" || fail "the built file's bytes"

# The window shows List (place 3); it goes first, unchecked.
[ "$("$tqdb" setorder "$work/O.TQ5" 3 3- 1 2)" = "window 1 flags 2200" ] || fail "the window's place and flags"
check "List,Form,Secret" "List" "Form=0000,Secret=0000,List=2200" || fail "the bytes after the move"
"$tqdb" layouts "$work/O.TQ5" | grep -q '^layout 1 key 020103 flags 2200$' || fail "List is not listed first"
# Checked again (and Secret too), last: the marks and flags go.
[ "$("$tqdb" setorder "$work/O.TQ5" 1 2 3 1)" = "window 3 flags 0200" ] || fail "the window after checking it"
check "Form,Secret,List" "" "Form=0000,Secret=0000,List=0200" || fail "the bytes after checking"
"$tqdb" setorder "$work/O.TQ5" 1 1 1 2 2>/dev/null && fail "a place given twice was taken"
check "Form,Secret,List" "" "Form=0000,Secret=0000,List=0200" || fail "a refused order changed the file"
echo "tqdb_layout_order: passed"
