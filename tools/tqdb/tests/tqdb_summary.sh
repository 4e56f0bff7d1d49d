#!/bin/bash
# tqdb summary: summary fields of every kind over a generated file, checked
# against python's statistics over the same values: totals, averages,
# counts, minimum and maximum, sample and population standard deviations
# (of numbers, and of times in hours), fractions of the total, averages and
# minima of dates, sub-summaries by a sort field and running totals.
set -u
tqdb="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
. "$(dirname "$0")/../../tests/test_helpers.sh"

db="$dir/sums.TQ5"
rows="$dir/rows.txt"
python3 - "$dir/build.txt" "$rows" <<'PY'
import random, sys
random.seed(5)
with open(sys.argv[1], 'w') as build, open(sys.argv[2], 'w') as out:
    build.write('field Region text\nfield Amount number\nfield Day date\nfield Took time\n')
    for i in range(30):
        amount = random.choice(['', 'abc', str(random.randint(-50, 500)), '%.2f' % random.uniform(0, 100)])
        if i < 2:
            amount = ['abc', ''][i]  # not a number, and empty: counted and not counted
        row = [random.choice(['north', 'south', 'east', 'west']), amount,
               '%d/%d/%d' % (random.randint(1, 12), random.randint(1, 28), random.randint(1990, 2030)),
               '%d:%02d:%02d' % (random.randint(0, 30), random.randint(0, 59), random.randint(0, 59))]
        build.write('record ' + '|'.join(row) + '\n')
        out.write('|'.join(row) + '\n')
PY
"$tqdb" build "$db" "$dir/build.txt" >/dev/null || fail "build"
format=$(python3 -c "
def p(s, n): return bytes([len(s)]) + s.encode() + bytes(n - 1 - len(s))
rec = bytes([0]) + b',,.' + bytes([0]) + b'/:' + p(' AM', 6) + p(' PM', 6) + bytes(10) + bytes([0, 0, 0, 0, 1, 0, 0, 0]) + p('YyTt', 6) + p('NnFf', 6)
print(rec.hex())")
"$tqdb" put "$db" 02/0D "$format" || fail "format record"
while read -r name kind field options; do
  "$tqdb" addsummary "$db" "$name" "$kind" "$field" $options || fail "addsummary $name"
done <<'FIELDS'
Total 1 Amount
Average 2 Amount
Count 3 Amount
Lowest 4 Amount
Highest 5 Amount
Deviation 6 Amount
Spread 6 Amount --flag
Share 7 Amount
Running 1 Amount --flag
FirstDay 4 Day
MeanDay 2 Day
TookTotal 1 Took
TookSpread 6 Took --flag
FIELDS

# Python's results, one "NAME VALUE" line each (values as numbers).
check() {
  local got
  got=$("$tqdb" summary "$db" "$@") || fail "summary $* failed"
  python3 - "$rows" "$*" "$got" <<'PY' || fail "summary $*: see above"
import sys, statistics, datetime, math
rows = [line.rstrip('\n').split('|') for line in open(sys.argv[1])]
args, got = sys.argv[2].split(), sys.argv[3].splitlines()
def number(text):
    try:
        return float(text)
    except ValueError:
        return None
def day(text):
    m, d, y = map(int, text.split('/'))
    return datetime.date(y, m, d).toordinal()
def seconds(text):
    h, m, s = map(int, text.split(':'))
    return h * 3600 + m * 60 + s
def shown(value, kind):
    # The program's text back to a number for comparison.
    if value in ('', '?'):
        return value
    if kind == 'date':
        return day(value)
    if kind == 'time':
        return seconds(value)
    return float(value)
def grand(subset):
    amounts = [number(r[1]) for r in subset if number(r[1]) is not None]
    total = sum(number(r[1]) for r in rows if number(r[1]) is not None)
    days = [day(r[2]) for r in subset]
    took = [seconds(r[3]) for r in subset]
    return {
        'Total': (sum(amounts), 'n'), 'Average': (statistics.mean(amounts), 'n'),
        'Count': (sum(1 for r in subset if r[1] != ''), 'n'),
        'Lowest': (min(amounts), 'n'), 'Highest': (max(amounts), 'n'),
        'Deviation': (statistics.stdev(amounts), 'n'), 'Spread': (statistics.pstdev(amounts), 'n'),
        'Share': (sum(amounts) / total, 'n'),
        'FirstDay': (min(days), 'date'), 'MeanDay': (math.trunc(statistics.mean(days)), 'date'),
        'TookTotal': (sum(took), 'time'), 'TookSpread': (statistics.pstdev(took) / 3600, 'n'),  # hours
    }
def close(a, b):
    return a == b if isinstance(b, str) or isinstance(a, str) else math.isclose(a, b, rel_tol=1e-12, abs_tol=1e-9)
bad = []
if '--by' in args:
    # Sub-summaries of the first field by the groups of the break field.
    name, by = args[0], args[args.index('--by') + 1]
    groups = sorted({r[0] for r in rows}, reverse='Region:desc' in args)
    want = [(g, grand([r for r in rows if r[0] == g])[name]) for g in groups]
    for line, (group, (value, kind)) in zip(got, want):
        label, _, result = line[len('group '):].partition(' = ')
        if label != group or not close(shown(result, {'n': '', 'date': 'date', 'time': 'time'}[kind]), value):
            bad.append('%s: %s, expected %s %s' % (line, result, group, value))
    if len(got) != len(want):
        bad.append('%d groups, expected %d' % (len(got), len(want)))
elif '--running' in args:
    # Sorted by region, then day; records of equal keys by their number.
    order = sorted(range(len(rows)), key=lambda i: (rows[i][0], day(rows[i][2]), i))
    running, want = 0.0, []
    for i in order:
        if number(rows[i][1]) is not None:
            running += number(rows[i][1])
        want.append((i + 1, running))
    for line, (record, value) in zip(got, want):
        number_, _, result = line.partition(' ')
        if int(number_) != record or not close(float(result), value):
            bad.append('%s, expected %d %s' % (line, record, value))
    if len(got) != len(want):
        bad.append('%d records, expected %d' % (len(got), len(want)))
else:
    want = grand(rows)
    for line in got:
        name, _, result = line.partition(' ')
        value, kind = want[name]
        if not close(shown(result, {'n': '', 'date': 'date', 'time': 'time'}[kind]), value):
            bad.append('%s: %r, expected %r' % (name, result, value))
    if len(got) != len(args[0].split(',')):
        bad.append('%d results for %s' % (len(got), args[0]))
for line in bad:
    print(line, file=sys.stderr)
sys.exit(1 if bad else 0)
PY
}
check Total,Average,Count,Lowest,Highest,Deviation,Spread,Share,FirstDay,MeanDay,TookTotal,TookSpread
check Total --sort Region --sort Day --by Region
check Average --sort Region --by Region
check Deviation --sort Region:desc --sort Amount --by Region
check Share --sort Region --by Region
check Running --sort Region --sort Day --running

# Results are kept: a second reading answers from the cache in the file.
"$tqdb" walk "$db" | grep -q "^09/" || fail "no summary was cached"
"$tqdb" check "$db" >/dev/null || fail "the file is not sound after the summaries"
echo "tqdb_summary: all passed"
