#!/usr/bin/env bash
# A portal whose relationship is sorted by a value list shows its rows in the
# list's order at the file's first opening, before any Sort dialog has run in
# the program: a file of order lines (`tqdb build`) whose Item values are
# neither in the list's order nor in alphabetical order, related to a file
# whose relationship sorts them by a value list of the lines' file (`relate
# ... --sort Item:list=...`), shown in a portal of as many rows as the
# customer has lines. Tesseract reads the portal's rows, cropped from the
# layout's portal rectangle at the drawn content's corner the trace reports,
# and they must be the customer's items in the order Python sorts them by
# their places in the value list.
# usage: portal_value_list_order_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4
test_name=portal_value_list_order_test
source "$here/browse_helpers.sh"

order=pear,apple,kiwi,fig,lime
# The lines of Ada, stored out of the list's order and of alphabetical
# order, and a line of another customer the portal must leave out.
cat >"$work/lines.txt" <<'EOF'
field Customer text
field Item text
record Ada|fig
record Ada|lime
record Bo|kiwi
record Ada|apple
record Ada|pear
record Ada|kiwi
EOF
expected=$(python3 - "$work/lines.txt" "$order" <<'PY'
import sys
order = sys.argv[2].split(',')
rows = [line[7:].rstrip('\n').split('|') for line in open(sys.argv[1]) if line.startswith('record ')]
items = [item for customer, item in rows if customer == 'Ada']
assert items != sorted(items, key=order.index) and sorted(items) != sorted(items, key=order.index)
print(' '.join(sorted(items, key=order.index)))
PY
) || fail "Python did not sort the items"
rows=$(wc -w <<<"$expected")
# The portal: 24 pixels a row, its Item field inside the first row.
portal_box="20 20 $((20 + 24 * rows)) 220"
cat >"$work/orders.txt" <<EOF
field Customer text
record Ada
relate Lines Customer Lines.TQ5 Customer --sort Item:list=$order
layout Orders
part body 300
portal $portal_box rows $rows relation Lines
field Item 22 24 42 200 portal 0 relation Lines size 14
EOF
tqdb build "$(winpath "$work/Lines.TQ5")" "$(winpath "$work/lines.txt")" >/dev/null || fail "the file of lines was not built"
tqdb build "$(winpath "$work/Orders.TQ5")" "$(winpath "$work/orders.txt")" >/dev/null || fail "the file with a portal was not built"

start_program "$(winpath "$work/Orders.TQ5")"
read -r x y w h < <(content_at 1) || fail "the file with a portal was not drawn"
read -r top left bottom right <<<"$portal_box"
read_portal() {
  import -window root "$work/shot.png" || return 1
  read_region "$work/shot.png" "$((right - left - 4)) $((bottom - top - 4)) $((x + left + 2)) $((y + top + 2))" 300 |
    tr 'A-Z' 'a-z' | tr -cs 'a-z' ' ' | xargs
}
shown=""
for _ in $(seq 10); do
  shown=$(read_portal)
  [ "$shown" = "$expected" ] && break
  sleep 0.3
done
[ "$shown" = "$expected" ] || fail "the portal reads [$shown], not the value list's order [$expected]"
echo "$test_name: the portal reads [$shown], Python's order [$expected]"
keys_to "$frame" ctrl+q
wait_end || fail "Ctrl+Q did not end the program"
