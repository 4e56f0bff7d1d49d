#!/usr/bin/env python3
"""The ranks the sample's script "Rank" leaves, checked against Python's own
reading of the records before the run: "Rank N" in Notes on exactly the
records whose Amount is over 300, N a place the record's Amount takes in
descending order, each place from 1 to the count once; every other Notes
as it was. The program's found count must be Python's.
usage: rank_check.py BEFORE.txt AFTER.txt FOUND   (tqdb records listings)"""
import os
import sys
from decimal import Decimal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tqdb_records import records  # noqa: E402

before, after, found = records(sys.argv[1]), records(sys.argv[2]), int(sys.argv[3])
assert len(before) == len(after), "records added or lost"
chosen = [i for i, r in enumerate(before) if r.get("Amount") and Decimal(r["Amount"]) > 300]
assert len(chosen) == found, f"the program found {found}, Python {len(chosen)}"
amounts = sorted((Decimal(before[i]["Amount"]) for i in chosen), reverse=True)
for i, (old, new) in enumerate(zip(before, after)):
    if i in chosen:
        amount = Decimal(old["Amount"])
        places = [n + 1 for n, a in enumerate(amounts) if a == amount]
        assert new.get("Notes") in {f"Rank {p}" for p in places}, f"record {i + 1}: {new.get('Notes')!r}, ranks {places}"
    else:
        assert new.get("Notes", "") == old.get("Notes", ""), f"record {i + 1} changed: {new.get('Notes')!r}"
ranks = sorted(int(after[i]["Notes"].split()[1]) for i in chosen)
assert ranks == list(range(1, found + 1)), f"ranks {ranks}"
print(f"{found} records ranked as Python orders them", file=sys.stderr)
