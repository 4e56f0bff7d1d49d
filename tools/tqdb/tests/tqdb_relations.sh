#!/bin/bash
# tqdb relate, related and delete over three generated files: customers
# whose (multi-line) codes relate them to orders, orders related to notes.
# The related lists (across two files, and on into the third through the
# orders' relationship), a sorted relationship, one sorted by a value list
# (read by a fresh tqdb, whose core is assembled as the program's at its
# start: the list's order holds with no sort dialog ever run), a summary over each related
# list and a delete that cascades through all three files are checked
# against python's reading of the same records.
set -u
tqdb="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
. "$(dirname "$0")/../../tests/test_helpers.sh"

python3 - "$dir" <<'PY'
import json, random, sys
random.seed(3)
folder = sys.argv[1]
codes = ['K1', 'K2', 'K3', 'K4', 'K5']
items = ['apple', 'fig', 'kiwi', 'lime', 'pear']
customers = []
for i in range(8):
    picked = random.sample(codes, random.randint(0, 3))
    if i == 0:
        picked = ['K1', '', 'K2']  # an empty line between two values
    customers.append(['customer%d' % i, '\r'.join(picked)])
customers[5][1] = ''  # a record without match value relates to nothing
orders = [[random.choice(codes), random.choice(items), str(random.randint(1, 9))] for _ in range(14)]
notes = [[random.choice(items), 'note%d' % i] for i in range(10)]
def write(name, fields, rows):
    with open('%s/%s.txt' % (folder, name), 'w') as out:
        for field, kind in fields:
            out.write('field %s %s\n' % (field, kind))
        for row in rows:
            out.write('record ' + '|'.join(row) + '\n')
write('customers', [('Name', 'text'), ('Codes', 'text')], customers)
write('orders', [('Code', 'text'), ('Item', 'text'), ('Qty', 'number')], orders)
write('notes', [('Item', 'text'), ('Note', 'text')], notes)
json.dump({'customers': customers, 'orders': orders, 'notes': notes}, open(folder + '/data.json', 'w'))
PY
format=$(python3 -c "
def p(s, n): return bytes([len(s)]) + s.encode() + bytes(n - 1 - len(s))
rec = bytes([0]) + b',,.' + bytes([0]) + b'/:' + p(' AM', 6) + p(' PM', 6) + bytes(10) + bytes([0, 0, 0, 0, 1, 0, 0, 0]) + p('YyTt', 6) + p('NnFf', 6)
print(rec.hex())")
for name in customers orders notes; do
  "$tqdb" build "$dir/$name.TQ5" "$dir/$name.txt" >/dev/null || fail "build $name"
  "$tqdb" put "$dir/$name.TQ5" 02/0D "$format" || fail "format record of $name"
done
a="$dir/customers.TQ5"
b="$dir/orders.TQ5"
"$tqdb" relate "$a" Orders Codes orders.TQ5 Code --delete >/dev/null || fail "relate Orders"
"$tqdb" relate "$a" Ranked Codes orders.TQ5 Code --sort Qty:desc >/dev/null || fail "relate Ranked"
"$tqdb" relate "$a" ByItem Codes orders.TQ5 Code --sort Item:list=pear,apple,kiwi,fig,lime >/dev/null ||
  fail "relate ByItem"
"$tqdb" relate "$b" Notes Item notes.TQ5 Item --delete >/dev/null || fail "relate Notes"
"$tqdb" addsummary "$b" QtyTotal 1 Qty || fail "addsummary QtyTotal"

# python: the expected output of "related FILE N RELATIONSHIP FIELDS..."
# over the records left (gone: the record numbers deleted from each file).
expected() {
  python3 - "$dir/data.json" "$dir/gone.json" "$@" <<'PY'
import json, os, sys
data = json.load(open(sys.argv[1]))
gone = json.load(open(sys.argv[2])) if os.path.exists(sys.argv[2]) else {}
def alive(name):
    return [(i + 1, row) for i, row in enumerate(data[name]) if i + 1 not in gone.get(name, [])]
file, position, relation = sys.argv[3], int(sys.argv[4]), sys.argv[5]
parents = alive(file)
_, parent = parents[position - 1]
def notes_of(item):
    return [(n, row) for n, row in alive('notes') if row[0].lower() == item.lower()]
if relation in ('Orders', 'Ranked', 'ByItem'):
    values = {line.lower() for line in parent[1].split('\r') if line}
    related = [(n, row) for n, row in alive('orders') if row[0].lower() in values]
    if relation == 'Ranked':
        related.sort(key=lambda nr: -int(nr[1][2]))
    if relation == 'ByItem':  # the value list's order, not the alphabet's
        related.sort(key=lambda nr: ['pear', 'apple', 'kiwi', 'fig', 'lime'].index(nr[1][1]))
    total = str(sum(int(row[2]) for _, row in related))
    lines = []
    for n, row in related:
        note = notes_of(row[1])
        shown = {'Item': row[1], 'Qty': row[2], 'QtyTotal': total, 'Notes::Note': note[0][1][1] if note else ''}
        lines.append('%02X' % n + ''.join('|' + shown[f] for f in sys.argv[6:]))
else:
    related = notes_of(parent[1])
    lines = ['%02X' % n + ''.join('|' + row[1] for f in sys.argv[6:]) for n, row in related]
lines.append('related %d' % len(related))
lines.append('code %d' % (0 if related else 101))
print('\n'.join(lines))
PY
}
check() {
  local got want
  got=$("$tqdb" related "$@") || fail "related $* failed"
  want=$(expected "$(basename "$1" .TQ5)" "${@:2}")
  [ "$got" = "$want" ] || fail "related $*: got
$got
expected
$want"
}
for n in 1 2 3 4 5 6 7 8; do
  check "$a" $n Orders Item Qty Notes::Note QtyTotal
done
for n in 1 3 4; do check "$a" $n Ranked Qty; done
for n in 1 2 3 4 6 7 8; do check "$a" $n ByItem Item; done
for n in 1 2 5 9 14; do check "$b" $n Notes Note; done

# Customers (all of them: no find has made a found set yet) sorted by the quantity of their first order (by record number),
# those without orders first.
got=$("$tqdb" sort "$a" Orders::Qty:desc Name | grep -v '^sorted\|^code' | sed 's/ [0-9]*$//' | tr '\n' ' ')
want=$(python3 - "$dir/data.json" <<'PY'
import json
data = json.load(open(__import__('sys').argv[1]))
def first_qty(customer):
    codes = {l.lower() for l in customer[1].split('\r') if l}
    orders = [int(o[2]) for o in data['orders'] if o[0].lower() in codes]
    return orders[0] if orders else None
order = sorted(range(len(data['customers'])), key=lambda i: data['customers'][i][0])
order.sort(key=lambda i: (0,) if first_qty(data['customers'][i]) is None else (1, first_qty(data['customers'][i])), reverse=True)
print(''.join('%d ' % (i + 1) for i in order), end='')
PY
)
[ "$got" = "$want" ] || fail "sort by Orders::Qty: got '$got', expected '$want'"

# Finds on related fields: the customers whose orders hold the item (or quantity).
for criterion in Orders::Item=fig Orders::Item=pear Orders::Qty=1...4; do
  got=$("$tqdb" find "$a" "$criterion" | grep -v '^found\|^code' | tr '\n' ' ')
  want=$(python3 - "$dir/data.json" "$criterion" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
field, _, value = sys.argv[2].partition('::')[2].partition('=')
def holds(order):
    if field == 'Item':
        return order[1].lower().startswith(value.lower())
    low, high = value.split('...')
    return int(low) <= int(order[2]) <= int(high)
codes = {order[0].lower() for order in data['orders'] if holds(order)}
found = [i + 1 for i, c in enumerate(data['customers']) if {l.lower() for l in c[1].split('\r') if l} & codes]
print(''.join('%02X ' % n for n in found), end='')
PY
)
  [ "$got" = "$want" ] || fail "find $criterion: got '$got', expected '$want'"
done

# Deleting customer 1 deletes its orders and their notes.
"$tqdb" delete "$a" 1 | grep -q "^code 0$" || fail "delete"
python3 - "$dir/data.json" "$dir/gone.json" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
values = {line.lower() for line in data['customers'][0][1].split('\r') if line}
orders = [n + 1 for n, row in enumerate(data['orders']) if row[0].lower() in values]
items = {data['orders'][n - 1][1].lower() for n in orders}
notes = [n + 1 for n, row in enumerate(data['notes']) if row[0].lower() in items]
json.dump({'customers': [1], 'orders': orders, 'notes': notes}, open(sys.argv[2], 'w'))
PY
for name in customers orders notes; do
  got=$("$tqdb" records "$dir/$name.TQ5" | sed -n 's/^record [0-9]* id //p' | tr '\n' ' ')
  want=$(python3 -c "
import json
data, gone = json.load(open('$dir/data.json')), json.load(open('$dir/gone.json'))
print(' '.join('%02X' % (i + 1) for i in range(len(data['$name'])) if i + 1 not in gone['$name']), end=' ')")
  [ "$got" = "$want" ] || fail "after the delete, $name holds '$got', expected '$want'"
done
# The lists built before the delete are not reused for what is gone.
for n in 1 2 3; do check "$a" $n Orders Item Notes::Note; done
for name in customers orders notes; do
  "$tqdb" check "$dir/$name.TQ5" >/dev/null || fail "$name is not sound"
done
echo "tqdb_relations: all passed"
