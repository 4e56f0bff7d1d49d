"""What tqdb_sharing_finds.sh checks against Python, over tqdb's listing of
the records (find_oracle.py reads it and evaluates the finds).

  sharing_finds_check.py ORACLE lookups RECORDS
      prints the lookups to ask (HOW:FIELD:TEXT), chosen around the data
  sharing_finds_check.py ORACLE finds RECORDS GUEST CRITERION...
      the guest's find results (ids closed by "result N") are Python's sets
  sharing_finds_check.py ORACLE lookups-answered RECORDS GUEST LOOKUP...
      each "lookup HOW ID" names a record with the value Python picks
  sharing_finds_check.py ORACLE added FOLDER
      Ann's and Bob's 100 added ids are distinct, new, in the file and found
"""
import importlib.util
import sys


def load_oracle(path):
    spec = importlib.util.spec_from_file_location("find_oracle", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def choose_lookups(records):
    words = sorted(v["Word"] for v in records.values())
    amounts = sorted({float(v["Amount"]) for v in records.values()})
    picks = [f"exact:01:{words[5]}", f"exact:01:{words[-3]}", "exact:02:-7"]
    for value in (amounts[0] - 1, amounts[0], 777.5, 1234, amounts[-1], amounts[-1] + 1):
        picks += [f"lower:02:{value:g}", f"higher:02:{value:g}"]
    print(" ".join(picks))


def found_blocks(path):
    """The id lists of a guest's finds, each with its result code."""
    blocks, ids = [], []
    for line in filter(None, open(path).read().split("\n")):
        if line.startswith("result "):
            blocks.append((ids, int(line.split()[1])))
            ids = []
        elif not line.startswith(("lookup ", "added ")):
            ids.append(line)
    return blocks


def check_finds(oracle, records, guest, criteria):
    blocks = found_blocks(guest)
    assert len(blocks) == len(criteria), f"{len(blocks)} find results for {len(criteria)} finds"
    for (found, result), criterion in zip(blocks, criteria):
        want = oracle.evaluate(records, [criterion])
        assert len(set(found)) == len(found), f"{criterion}: an id found twice"
        assert sorted(found) == sorted(want), f"{criterion}: the guest found {len(found)}, Python {len(want)}"
        assert result == (1 if want else 0), f"{criterion}: result {result}"


def check_lookups(records, guest, asked):
    answers = [line.split()[1:] for line in open(guest) if line.startswith("lookup ")]
    assert len(answers) == len(asked), f"{len(answers)} lookups answered for {len(asked)}"
    amounts = {r: float(v["Amount"]) for r, v in records.items()}
    for question, (how, answer) in zip(asked, answers):
        kind, field, text = question.split(":", 2)
        assert how == kind, question
        if field == "01":
            want = {r for r, v in records.items() if v["Word"] == text}
            assert (answer in want) if want else answer == "none", f"{question}: {answer}"
            continue
        value = float(text)
        if kind == "exact":
            near = [a for a in amounts.values() if a == value]
        elif kind == "lower":
            near = sorted(a for a in amounts.values() if a <= value)[-1:]
        else:
            near = sorted(a for a in amounts.values() if a >= value)[:1]
        if not near:
            assert answer == "none", f"{question}: {answer} where Python has none"
        else:
            assert answer in amounts and amounts[answer] == near[0], \
                f"{question}: {answer} ({amounts.get(answer)}) where Python has {near[0]}"


def check_added(oracle, folder):
    def added(name):
        return [line.split()[1] for line in open(f"{folder}/{name}.txt") if line.startswith("added ")]

    def found(path):
        (ids, _), = found_blocks(path)
        return sorted(ids)
    before = set(oracle.read_records(f"{folder}/records.txt"))
    after = [line.split()[3] for line in open(f"{folder}/records-after.txt") if line.startswith("record ")]
    ann, bob = added("ann"), added("bob")
    assert len(ann) == 50 and len(bob) == 50, f"Ann added {len(ann)}, Bob {len(bob)}"
    assert len(set(ann) | set(bob)) == 100, "two guests were given one id"
    assert not (set(ann) | set(bob)) & before, "an added id was an existing record's"
    assert len(after) == len(set(after)) == len(before) + 100, f"{len(after)} records, {len(set(after))} distinct"
    assert set(after) == before | set(ann) | set(bob), "the file's records are not the old and the added ones"
    for name, ids in (("ann", ann), ("bob", bob)):
        assert found(f"{folder}/{name}.txt") == sorted(ids), f"{name}'s find through the host"
        assert found(f"{folder}/{name}-after.txt") == sorted(ids), f"{name}'s records by tqdb find"


def main():
    oracle = load_oracle(sys.argv[1])
    command = sys.argv[2]
    if command == "added":
        check_added(oracle, sys.argv[3])
        return
    records = oracle.read_records(sys.argv[3])
    if command == "lookups":
        choose_lookups(records)
    elif command == "finds":
        check_finds(oracle, records, sys.argv[4], sys.argv[5:])
    else:
        check_lookups(records, sys.argv[4], sys.argv[5:])


if __name__ == "__main__":
    main()
