#!/usr/bin/env python3
"""Writes range_expected.tsv: sqlite3's answers to range_corpus.sql (the
queries of the index range tests) over the CSV tables in select/, in the
layout and normalisation of select_expected.tsv."""
import os
import sqlite3

import make_select_expected as corpus

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    connection = sqlite3.connect(":memory:")
    corpus.load(connection)
    with open(os.path.join(HERE, "range_corpus.sql")) as handle:
        queries = [line.strip() for line in handle if line.strip()]
    out = []
    for number, query in enumerate(queries, 1):
        rows = ["\t".join(corpus.show(v) for v in row) for row in connection.execute(query)]
        if "ORDER BY" not in query.upper():
            rows.sort()
        out.append("#%d" % number)
        out.extend(rows)
    with open(os.path.join(HERE, "range_expected.tsv"), "w") as handle:
        handle.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
