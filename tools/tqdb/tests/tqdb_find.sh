#!/bin/bash
# tqdb find with whole find requests: records made with tqdb set, finds and
# omits run with tqdb find, each answer checked against python's evaluation
# of the same requests over the same values.
set -u
tqdb="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
. "$(dirname "$0")/../../tests/test_helpers.sh"

db="$dir/people.TQ5"
format=$(python3 -c "
def p(s, n): return bytes([len(s)]) + s.encode() + bytes(n - 1 - len(s))
rec = bytes([0]) + b',,.' + bytes([0]) + b'/:' + p(' AM', 6) + p(' PM', 6) + bytes(10) + bytes([0, 0, 0, 0, 1, 0, 0, 0]) + p('YyTt', 6) + p('NnFf', 6)
print(rec.hex())")
"$tqdb" newdb "$db" || fail "newdb"
"$tqdb" put "$db" 02/0D "$format" || fail "format record"
"$tqdb" addfield "$db" Name 1 1 >/dev/null || fail "addfield Name"
"$tqdb" addfield "$db" Age 1 2 >/dev/null || fail "addfield Age"

people="$dir/people.txt"
python3 -c "
import random
random.seed(7)
words = ['Ann', 'Anna', 'Bob', 'Cy', 'Dee', 'Smith', 'Smithers', 'Jones']
for i in range(24):
    name = ' '.join(random.sample(words, random.randint(1, 2)))
    print(name + '|' + str(random.randint(1, 90)))
" > "$people"
position=0
while IFS='|' read -r name age; do
  position=$((position + 1))
  "$tqdb" set "$db" new Name "$name" >/dev/null || fail "set Name of $position"
  "$tqdb" set "$db" "$position" Age "$age" >/dev/null || fail "set Age of $position"
done < "$people"

# Expected record positions (from 1) of a request set, in python's reading:
# a text criterion finds the words it begins, a number criterion is a number
# or a range "low...high"; requests are taken in turn.
expected() {
  python3 - "$people" "$@" <<'PY'
import sys
rows = [line.rstrip('\n').split('|') for line in open(sys.argv[1])]
requests, current = [], {'omit': False, 'terms': []}
for term in sys.argv[2:]:
    if term == '--or':
        requests.append(current)
        current = {'omit': False, 'terms': []}
    elif term == '--omit':
        current['omit'] = True
    else:
        current['terms'].append(term.split('=', 1))
requests.append(current)
def holds(row, field, criterion):
    name, age = row[0], int(row[1])
    if field == 'Name':
        return any(w.lower().startswith(criterion.lower()) for w in name.split())
    if '...' in criterion:
        low, high = criterion.split('...')
        return int(low) <= age <= int(high)
    return age == int(criterion)
found, first = set(), True
for request in requests:
    if not request['terms']:
        continue
    matching = {i + 1 for i, row in enumerate(rows) if all(holds(row, f, c) for f, c in request['terms'])}
    if request['omit']:
        if first:
            found = set(range(1, len(rows) + 1))
        found -= matching
    else:
        found |= matching
    first = False
print(' '.join('%02X' % i for i in sorted(found)))
PY
}
check() {
  local got
  got=$("$tqdb" find "$db" "$@") || fail "find $* failed"
  local ids
  ids=$(echo "$got" | grep -v '^found\|^code' | tr '\n' ' ' | sed 's/ $//')
  [ "$ids" = "$(expected "$@")" ] || fail "find $*: got '$ids', expected '$(expected "$@")'"
  echo "$got" | grep -q "^code 0$" || fail "find $*: the run did not succeed"
}
check Name=smith
check Name=an Age=1...45
check Name=bob --or Name=dee
check --omit Name=smith
check Name=a --omit --or Age=1...30 --or Age=10...20
check Age=1...60 --or --omit Name=jones

# Failures are reported: no criterion at all, an unknown field.
"$tqdb" find "$db" Name= >/dev/null && fail "a run without criteria succeeded"
"$tqdb" find "$db" Nobody=x 2>/dev/null && fail "an unknown field was searched"
# The old form still runs one request over a field's index.
"$tqdb" find "$db" 01 smith | grep -q '^result 1$' || fail "the single-field find"
"$tqdb" check "$db" >/dev/null || fail "the file is not sound after the finds"
# A file made by tqdb build holds its format record as a new file is given
# it, so a find on it runs: stored numbers and a calculation not stored,
# each against Python.
built="$dir/built.TQ5"
python3 -c "
import random
random.seed(11)
print('field Label text')
print('field Amount number')
print('calc Gross number = Amount * 1.5')
for i in range(30):
    print('record r%d|%d' % (i, random.randint(1, 500)))
" > "$dir/built.txt"
"$tqdb" build "$built" "$dir/built.txt" >/dev/null || fail "build"
"$tqdb" get "$built" 02/0D > "$dir/format.txt" || fail "a built file has no format record"
python3 - "$dir/format.txt" <<'PY' || fail "the built file's format record is not a whole record"
import struct, sys
record = bytes([49]) + bytes.fromhex(open(sys.argv[1]).read().strip())
length, language, lst, thousands, decimal, order, dsep, tsep = struct.unpack(">8B", record[:8])
sys.exit(0 if (length, chr(decimal), order, chr(dsep), chr(tsep)) == (49, ".", 0, "/", ":") else record.hex())
PY
for criterion in "Amount=>250" "Gross=<150" "Amount=100...200"; do
  got=$("$tqdb" find "$built" "$criterion") || fail "find $criterion on a built file: $(tail -1 <<<"$got")"
  want=$(python3 - "$dir/built.txt" "$criterion" <<'PY'
import sys
field, text = sys.argv[2].split("=", 1)
amounts = [int(l.split("|")[1]) for l in open(sys.argv[1]) if l.startswith("record ")]
values = [a * 1.5 if field == "Gross" else a for a in amounts]
if text.startswith(">"): hit = [v > float(text[1:]) for v in values]
elif text.startswith("<"): hit = [v < float(text[1:]) for v in values]
else:
    low, high = map(float, text.split("..."))
    hit = [low <= v <= high for v in values]
# Record ids count from 1, in hexadecimal, in the order the records were made.
print("\n".join(["%02X" % (n + 1) for n, h in enumerate(hit) if h] + ["found %d" % sum(hit)]))
PY
)
  [ "$(grep -v '^code ' <<<"$got")" = "$want" ] || fail "find $criterion on a built file: $(tr '\n' ' ' <<<"$got"), Python: $(tr '\n' ' ' <<<"$want")"
done

# Texts with punctuation, one-letter words and the find language's symbols:
# each request's records against find_word_rules.py, a reading of the word
# and request rules in Python over the stored texts (a lone "&" between two
# words asks for nothing; "=" takes each word exactly, "==" the whole value).
punct="$dir/punct.txt"
cat > "$dir/punct_values.txt" <<'VALUES'
Pen & Ink
Pen Ink
Ink Pen
Pen&Ink
Pens & Inks
a b
a
b & c
Tom's Diner
O'Neill & Sons
x@y.com
"quoted" text
C-3PO
1,000.5 kg
R&D / Q&A
a-
& more
Paint*Shop
VALUES
{ echo "field Name text"; sed 's/^/record /' "$dir/punct_values.txt"; } > "$punct"
"$tqdb" build "$dir/punct.TQ5" "$punct" >/dev/null || fail "build of the punctuation file"
check_punct() {
  while IFS= read -r request; do
    want=$(python3 "$(dirname "$0")/find_word_rules.py" "$dir/punct_values.txt" "$request") ||
      fail "the rules' reading of $request"
    if [ "$want" = "no criterion" ]; then
      "$tqdb" find "$dir/punct.TQ5" "Name=$request" >/dev/null && fail "find Name=$request ran without a criterion"
      continue
    fi
    got=$("$tqdb" find "$dir/punct.TQ5" "Name=$request") || fail "find Name=$request: $(tail -1 <<<"$got")"
    [ "$(grep -v '^code ' <<<"$got")" = "$want" ] ||
      fail "find Name=$request: $(tr '\n' ' ' <<<"$got"), Python: $(tr '\n' ' ' <<<"$want")"
  done
}
check_punct <<'REQUESTS'
=Pen & Ink
==Pen & Ink
Pen & Ink
& Ink
Pen &
=Pen&Ink
==pen&ink
=Pen
==Pen*
=a
a
=a b
==a
==a b
=b & c
=Tom's
==tom's diner
=O'Neill & Sons
==O'Neill & Sons
=x@y.com
==x@y.com
x@y
=C-3PO
==c-3po
=1,000.5
1000
==1,000.5 kg
=R&D / Q&A
==R&D / Q&A
R&D Q&A
=a-
==a-
=& more
==& more
=more
==*& more
="quoted" text
=="quoted" text
==Paint*
=Paint*Shop
==Paint"*"Shop
p@nt
==@
==1,000.*
==1,000.@ kg
==1,@00.5 kg
==1@000.5 kg
==R&D /*
==R&D @ Q&A
==*-3PO
==C-@PO
==Tom'@ Diner
==O'Neill &@Sons
REQUESTS
# And requests made from pieces of the stored texts, their case changed.
python3 - "$dir/punct_values.txt" > "$dir/punct_requests.txt" <<'PY'
import random, sys
random.seed(5)
values = [line.rstrip("\n") for line in open(sys.argv[1])]
made = []
while len(made) < 60:
    value = random.choice(values)
    start = random.randrange(len(value))
    piece = value[start:start + random.randint(1, len(value))]
    piece = "".join(c.upper() if random.random() < 0.3 else c for c in piece)
    op = random.choice(["=", "==", ""])
    request = op + piece + ("*" if op == "==" and random.random() < 0.4 else "")
    plain = request if op != "==" else ""
    # The model reads plain tokens and "=" words only, quotes balanced.
    if request.strip(" =") and not any(c in plain for c in '!<>?"') and ".." not in plain and request.count('"') % 2 == 0:
        made.append(request)
print("\n".join(made))
PY
check_punct < "$dir/punct_requests.txt"
echo "tqdb_find: all passed"
