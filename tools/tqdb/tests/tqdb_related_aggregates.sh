#!/bin/bash
# Aggregates over a related field walk every related record: generated
# accounts relate by code to entries whose amounts repeat (some repetitions
# empty), once in record order and once sorted by a sequence number
# descending. For every account, tqdb calc evaluates each aggregate (sum,
# count, average, maximum, minimum, both deviations, first and last value,
# net present value, a count of a text field, a sum of a related
# calculation and a calculation field of the file summing the related
# amounts) and python computes them from the same records.
set -u
tqdb="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
. "$(dirname "$0")/../../tests/test_helpers.sh"

python3 - "$dir" <<'PY' || fail "the generated files"
import json, random, sys
random.seed(29)
folder = sys.argv[1]
codes = ['P%d' % i for i in range(1, 7)]
accounts = [['account%d' % i, code] for i, code in enumerate(codes)]
accounts.append(['nobody', 'P9'])   # a code no entry has
accounts.append(['blank', ''])      # no match value: relates to nothing
sequence = random.sample(range(1, 100), 18)
entries = []
for i in range(18):
    # P1 gets one entry with one amount: the sample deviation of one value.
    code = 'P1' if i == 0 else random.choice(codes[1:])
    amounts = ['' if random.random() < 0.35 else str(random.randint(-2000, 5000) / 100) for _ in range(3)]
    if i == 0:
        amounts = ['', '12.5', '']
    note = '' if random.random() < 0.4 else random.choice(['fig', 'kiwi', 'lime'])
    entries.append([code, str(sequence[i]), amounts, note])
with open(folder + '/entries.txt', 'w') as out:
    out.write('field Code text\nfield Seq number\nfield Amount number reps 3\nfield Note text\n')
    out.write('calc Twice number = Seq * 2\n')
    for code, seq, amounts, note in entries:
        out.write('record %s|%s|%s|%s\n' % (code, seq, ';'.join(amounts), note))
with open(folder + '/accounts.txt', 'w') as out:
    out.write('field Name text\nfield Code text\n')
    out.write('relate E Code entries.TQ5 Code\n')
    out.write('relate S Code entries.TQ5 Code --sort Seq:desc\n')
    out.write('calc Total number = Sum(S::Amount)\n')
    for row in accounts:
        out.write('record %s\n' % '|'.join(row))
json.dump({'accounts': accounts, 'entries': entries}, open(folder + '/data.json', 'w'))
PY
"$tqdb" build "$dir/entries.TQ5" "$dir/entries.txt" >/dev/null || fail "build entries"
"$tqdb" build "$dir/accounts.TQ5" "$dir/accounts.txt" >/dev/null || fail "build accounts"

python3 - "$tqdb" "$dir" <<'PY'
import json, math, subprocess, sys
tqdb, folder = sys.argv[1], sys.argv[2]
data = json.load(open(folder + '/data.json'))
formulas = ['Sum(E::Amount)', 'Count(E::Amount)', 'Average(E::Amount)', 'Maximum(E::Amount)',
            'Minimum(E::Amount)', 'StdDevSample(E::Amount)', 'StdDevPopulation(E::Amount)',
            'FirstValue(E::Amount)', 'LastValue(E::Amount)', 'FirstValue(S::Amount)', 'LastValue(S::Amount)',
            'NetPresentValue(E::Amount, 0.05)', 'NetPresentValue(S::Amount, 0.05)', 'Count(E::Note)',
            'FirstValue(S::Note)', 'Sum(S::Twice)', 'Total']

def expected(code):
    related = [e for e in data['entries'] if code and e[0].lower() == code.lower()]
    ranked = sorted(related, key=lambda e: -int(e[1]))
    def amounts(rows):
        return [float(a) for e in rows for a in e[2] if a]
    def npv(values):
        return sum(v / 1.05 ** (i + 1) for i, v in enumerate(values))
    walk, sorted_walk = amounts(related), amounts(ranked)
    n = len(walk)
    mean = sum(walk) / n if n else 0
    notes = [e[3] for e in ranked if e[3]]
    return [
        sum(walk), n, mean, max(walk) if n else '', min(walk) if n else '',
        '?' if n == 1 else math.sqrt(sum((v - mean) ** 2 for v in walk) / (n - 1)) if n else 0,
        math.sqrt(sum((v - mean) ** 2 for v in walk) / n) if n else 0,
        walk[0] if n else '', walk[-1] if n else '', sorted_walk[0] if n else '', sorted_walk[-1] if n else '',
        npv(walk), npv(sorted_walk), sum(1 for e in related if e[3]), notes[0] if notes else '',
        sum(2 * int(e[1]) for e in ranked),
        # The file's calculation gives nothing when no amount was read.
        sum(sorted_walk) if n else '',
    ]

def same(got, want):
    if isinstance(want, str):
        return got == want
    try:
        return math.isclose(float(got), want, rel_tol=1e-11, abs_tol=1e-11)
    except ValueError:
        return False

def evaluate(position, group):
    # tqdb shows at most 80 bytes of a result: a few aggregates a run.
    run = subprocess.run([tqdb, 'calc', folder + '/accounts.TQ5', ' & "|" & '.join(group), '--record', str(position)],
                         capture_output=True, text=True)
    results = [line[len('result: '):] for line in run.stdout.splitlines() if line.startswith('result: ')]
    if run.returncode != 0 or len(results) != 1 or len(results[0].split('|')) != len(group):
        sys.exit('tqdb_related_aggregates: %s for record %d failed: %s %s' % (group, position, run.stdout, run.stderr))
    return results[0].split('|')

failures = 0
for position, (name, code) in enumerate(data['accounts'], 1):
    got = []
    for at in range(0, len(formulas), 4):
        got += evaluate(position, formulas[at:at + 4])
    for text, value, what in zip(got, expected(code), formulas):
        if not same(text, value):
            print('tqdb_related_aggregates: %s of %s gave %r, expected %r' % (what, name, text, value),
                  file=sys.stderr)
            failures += 1
sys.exit(1 if failures else 0)
PY
[ $? -eq 0 ] || fail "the aggregates differ from python's"
"$tqdb" check "$dir/accounts.TQ5" >/dev/null || fail "accounts is not sound"
echo "tqdb_related_aggregates: all passed"
