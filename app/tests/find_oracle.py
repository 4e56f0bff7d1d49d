"""Brute-force side of the find mode test.

  find_oracle.py make COUNT SEED OUT     a seeded description for "tqdb build":
                                         fields Word (a unique word), Amount
                                         (a number) and Day (a date of 2026)
  find_oracle.py eval RECORDS REQUEST... the ids of the records the requests
                                         find in `tqdb records` output, one a
                                         line, in id order
  find_oracle.py order RECORDS IDS SPEC...  the ids listed in file IDS sorted
                                         by SPEC = FIELD or FIELD:desc, equal
                                         values in the order the records were
                                         made (as `tqdb records` lists them)
  find_oracle.py walk RECORDS WALK SPEC...  checks `tqdb sort` output in file
                                         WALK: all records sorted, in the
                                         order above; a difference is told and
                                         ends with status 1

A request is "[-]Word=..,Amount=..,Day=.." ("-" marks an omit request; a
field left out holds no criterion). Criteria as a user types them: a text
criterion finds records with a word beginning with it; a number or date
criterion is a value, "<v", ">v", "<=v", ">=v", "=v" or "a...b".
"""
import datetime
import random
import sys

FIELDS = ("Word", "Amount", "Day")
SYLLABLES = ["ka", "lo", "mi", "ne", "ru", "ta", "be", "so", "vi", "da", "po", "ze"]


def make(count, seed, out):
    rng = random.Random(seed)
    words, lines = set(), []
    while len(words) < count:
        words.add("".join(rng.choice(SYLLABLES) for _ in range(rng.randint(2, 4))))
    start = datetime.date(2026, 1, 1)
    # Shuffled from their sorted order: a set's own order changes with each
    # run's string hashing, and the file must be the same each time.
    order = sorted(words)
    rng.shuffle(order)
    for word in order:
        amount = rng.randint(1, 2000)
        day = start + datetime.timedelta(days=rng.randint(0, 364))
        lines.append(f"record {word}|{amount}|{day.month}/{day.day}/{day.year}")
    with open(out, "w") as f:
        f.write("field Word text\nfield Amount number\nfield Day date\n")
        f.write("\n".join(lines) + "\n")
        # One form layout, the fields top to bottom: the tab order of find mode.
        f.write("layout Find\npart body 120\n")
        for n, name in enumerate(FIELDS):
            f.write(f"field {name} {10 + 30 * n} 100 {26 + 30 * n} 300\n")


def read_records(path):
    records, current = {}, None
    for line in open(path):
        if line.startswith("record "):
            current = line.split()[3]  # "record <position> id <id>"
            records[current] = {}
        elif current is not None and " = " in line:
            name, value = line.strip().split(" = ", 1)
            records[current][name] = value
    return records


def value_of(field, text):
    if field == "Day":
        month, day, year = (int(p) for p in text.split("/"))
        return datetime.date(year, month, day)
    return float(text)


def matches(field, criterion, stored):
    if field == "Word":
        return any(w.lower().startswith(criterion.lower()) for w in stored.split())
    if stored == "":
        return False
    value = value_of(field, stored)
    if "..." in criterion:
        low, high = criterion.split("...")
        return value_of(field, low) <= value <= value_of(field, high)
    for op, test in (("<=", lambda a, b: a <= b), (">=", lambda a, b: a >= b), ("<", lambda a, b: a < b),
                     (">", lambda a, b: a > b), ("=", lambda a, b: a == b), ("", lambda a, b: a == b)):
        if criterion.startswith(op):
            return test(value, value_of(field, criterion[len(op):]))
    return False


def evaluate(records, requests):
    found, first = set(), True
    for request in requests:
        omit = request.startswith("-")
        criteria = [c.split("=", 1) for c in request.lstrip("-").split(",") if c]
        hits = {r for r, values in records.items()
                if all(matches(f, c, values.get(f, "")) for f, c in criteria)}
        if omit:
            found = (set(records) if first else found) - hits
        else:
            found |= hits
        first = False
    return sorted(found)


def order(records, ids, specs):
    made = {record: n for n, record in enumerate(records)}

    def key(record):
        values = records[record]
        parts = []
        for spec in specs:
            field, _, option = spec.partition(":")
            text = values.get(field, "")
            if field == "Word":
                value = text.lower()
            else:
                value = value_of(field, text)
                value = value.toordinal() if field == "Day" else value
            # Descending text is not asked for; numbers and dates turn round.
            parts.append(-value if option == "desc" else value)
        return parts + [made[record]]
    return sorted(ids, key=key)


def serial(text):
    """A record id's serial number: one byte below 128, else two bytes with
    the high bit set counting on from 128 (tqdb sort prints the number)."""
    b = bytes.fromhex(text)
    return b[0] if len(b) == 1 else 128 + ((b[0] & 0x7F) << 8 | b[1])


def check_walk(records, walk, specs):
    rows = [line.split() for line in open(walk)]
    if len(rows) < 2 or rows[-1] != ["code", "0"] or rows[-2] != ["sorted", str(len(records))]:
        return f"the sort did not end with {len(records)} records sorted: {rows[-2:]}"
    got = [int(row[0]) for row in rows[:-2]]
    want = [serial(record) for record in order(records, list(records), specs)]
    if got != want:
        at = next(i for i, (a, b) in enumerate(zip(got, want)) if a != b)
        return f"row {at + 1} differs from Python's order: {got[at:at + 3]} against {want[at:at + 3]}"
    return None


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])
    elif sys.argv[1] == "walk":
        problem = check_walk(read_records(sys.argv[2]), sys.argv[3], sys.argv[4:])
        if problem:
            sys.exit(f"sort by {' '.join(sys.argv[4:])}: {problem}")
    elif sys.argv[1] == "order":
        ids = [line.strip() for line in open(sys.argv[3]) if line.strip()]
        for record in order(read_records(sys.argv[2]), ids, sys.argv[4:]):
            print(record)
    else:
        for record in evaluate(read_records(sys.argv[2]), sys.argv[3:]):
            print(record)
