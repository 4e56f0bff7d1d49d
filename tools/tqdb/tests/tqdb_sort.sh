#!/bin/bash
# tqdb sort: a generated file sorted by one and several fields (text in the
# index language's order, numbers, dates, descending, by a value list, with
# empty values), each sorted walk checked against python's sort of the same
# values: the record order (equal keys by record number) and the sort level
# at which each step of the walk moved.
set -u
tqdb="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
. "$(dirname "$0")/../../tests/test_helpers.sh"

db="$dir/sort.TQ5"
rows="$dir/rows.txt"
python3 - "$dir/build.txt" "$rows" <<'PY'
import random, sys
random.seed(11)
names = ['apple', 'Apple', 'banana', 'Cherry', 'cherry', 'date', 'Elder', 'fig', 'grape', 'applesauce', '']
colours = ['High', 'Medium', 'Low', 'none', '']
amounts = ['50', '5.5', '5.05', '5', '0', '-5', '-50', '12', '100', '0.25', '']
with open(sys.argv[1], 'w') as build, open(sys.argv[2], 'w') as out:
    build.write('field Name text\nfield Amount number\nfield Day date\nfield Level text\n')
    for i in range(40):
        day = '' if random.random() < 0.1 else '%d/%d/%d' % (random.randint(1, 12), random.randint(1, 28), random.choice([1999, 2000, 2024]))
        row = [random.choice(names), random.choice(amounts), day, random.choice(colours)]
        if i == 0:
            row[0] = 'apple'  # every record has some value: a record needs one to exist
        if not any(row):
            row[0] = 'fig'
        build.write('record ' + '|'.join(row) + '\n')
        out.write('|'.join(row) + '\n')
PY
"$tqdb" build "$db" "$dir/build.txt" >/dev/null || fail "build"
format=$(python3 -c "
def p(s, n): return bytes([len(s)]) + s.encode() + bytes(n - 1 - len(s))
rec = bytes([0]) + b',,.' + bytes([0]) + b'/:' + p(' AM', 6) + p(' PM', 6) + bytes(10) + bytes([0, 0, 0, 0, 1, 0, 0, 0]) + p('YyTt', 6) + p('NnFf', 6)
print(rec.hex())")
"$tqdb" put "$db" 02/0D "$format" || fail "format record"

# python's walk: "record level" lines; records are numbered in the order made.
expected() {
  python3 - "$rows" "$@" <<'PY'
import sys, datetime
rows = [line.rstrip('\n').split('|') for line in open(sys.argv[1])]
fields = {'Name': 0, 'Amount': 1, 'Day': 2, 'Level': 3}
specs = []
for spec in sys.argv[2:]:
    name, _, option = spec.partition(':')
    specs.append((fields[name], name, option))
def value(name, text):
    if text == '':
        return None
    if name == 'Amount':
        return float(text)
    if name == 'Day':
        m, d, y = map(int, text.split('/'))
        return datetime.date(y, m, d).toordinal()
    return text.lower()
def key(spec, row):
    column, name, option = spec
    v = value(name, row[column])
    if option.startswith('list='):
        items = [i.lower() for i in option[5:].split(',')]
        if v is not None and v in items:
            return (0, items.index(v))
        return (1, (0,) if v is None else (1, v))
    return (0,) if v is None else (1, v)
order = list(range(len(rows)))
for spec in reversed(specs):
    order.sort(key=lambda i: key(spec, rows[i]), reverse=spec[2] == 'desc')
previous = None
for i in order:
    keys = [key(spec, rows[i]) for spec in specs]
    if previous is None:
        level = 1
    else:
        level = next((n + 1 for n, (a, b) in enumerate(zip(previous, keys)) if a != b), len(specs) + 1)
    print(i + 1, level)
    previous = keys
PY
}
check() {
  local got want
  got=$("$tqdb" sort "$db" "$@") || fail "sort $* failed: $got"
  want=$(expected "$@")
  [ "$(echo "$got" | grep -v '^sorted\|^code')" = "$want" ] ||
    fail "sort $*: got $(echo "$got" | tr '\n' ' ') expected $(echo "$want" | tr '\n' ' ')"
  echo "$got" | grep -q "^sorted 40$" || fail "sort $*: not every record was sorted"
}
check Name
check Amount
check Day
check Name:desc
check Amount:desc
check Day:desc
check Name Amount:desc
check Level:list=High,Medium,Low Day Name
check Amount:desc Name:desc Day
check Day:desc Level:list=Low,High Amount

# lists reads back what the last sort left: every record in the found set
# [7], and the sorted list [8] in the sort's walk order (ids in hex).
walk=$("$tqdb" sort "$db" Amount:desc Name | grep -v '^sorted\|^code' | awk '{ printf "%02X\n", $1 }')
lists=$("$tqdb" lists "$db") || fail "lists failed"
[ "$(echo "$lists" | sed -n '1p')" = "found 40" ] || fail "lists: the found set is not the 40 records: $(echo "$lists" | head -1)"
[ "$(echo "$lists" | sed -n '2,41p' | sort)" = "$(seq 1 40 | awk '{ printf "%02X\n", $1 }' | sort)" ] ||
  fail "lists: the found set does not hold records 1 to 40"
[ "$(echo "$lists" | sed -n '42p')" = "sorted 40" ] || fail "lists: $(echo "$lists" | sed -n '42p'), not sorted 40"
[ "$(echo "$lists" | sed -n '43,$p')" = "$walk" ] || fail "lists: the sorted list is not in the sort's order"

# A sort order of no usable field is refused; the file stays sound.
"$tqdb" addfield "$db" Picture 1 5 >/dev/null || fail "addfield Picture"
out=$("$tqdb" sort "$db" Picture) && fail "a sort by a container field succeeded"
echo "$out" | grep -q "^code 404$" || fail "a sort by a container field: $out"
"$tqdb" check "$db" >/dev/null || fail "the file is not sound after the sorts"
echo "tqdb_sort: all passed"
