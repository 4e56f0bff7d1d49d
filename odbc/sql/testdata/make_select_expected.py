#!/usr/bin/env python3
"""Writes select_expected.tsv: sqlite3's answers to select_corpus.sql over
the CSV tables in select/. Each query's block starts with "#<n>" (n counts
queries from 1) followed by its rows, tab-separated. Values are normalised:
NULL, numbers without a fraction as integers, others with 12 significant
digits, text as it is. Rows of a query without ORDER BY are sorted, since
their order is not defined."""
import csv
import os
import sqlite3

HERE = os.path.dirname(os.path.abspath(__file__))

NO_ROWS = "(no rows)"
REFERENCE_MARK = " -- sqlite: "

# Queries on which this engine answers differently from sqlite3 by design:
# (query, this engine's answer, its rows divided by " | ").
# select_differences.tsv records both answers.
DIFFERENCES = [
    # Division is exact here; sqlite3 divides integers as integers.
    ("SELECT id / 2 FROM products WHERE id = 5", "2.5"),
    # A logical result is 1 or 0 in both, but text compared with a number
    # is an error here (3924) where sqlite3 orders numbers before text.
    ("SELECT name FROM products WHERE id > 'a'", "error 3924"),
    # LIKE matches letter case exactly here; sqlite3 ignores the case of
    # ASCII letters.
    ("SELECT name FROM products WHERE name LIKE 'B%'", NO_ROWS),
    # A subquery read as one value must deliver at most one row here
    # (3996); sqlite3 takes its first row.
    ("SELECT name FROM products WHERE stock = (SELECT qty FROM orders WHERE customer = 'bob')", "error 3996"),
    # A NULL row of a subquery list counts as false here, so NOT (x IN ...)
    # holds; in sqlite3 the IN is NULL and so is its negation.
    ("SELECT name FROM products WHERE NOT (id IN (SELECT stock FROM products WHERE id = 2)) AND id = 1", "apple"),
    # BETWEEN with a NULL anywhere is false here, not NULL, so its
    # negation holds.
    ("SELECT name FROM products WHERE NOT (stock BETWEEN 0 AND 100) AND id = 2", "banana"),
    # A subquery that is one item of a list is one value like any other
    # subquery in an expression: more than one row is an error (3996);
    # sqlite3 takes its first row.
    ("SELECT name FROM products WHERE id IN (7, (SELECT product_id FROM orders))", "error 3996"),
    # Aggregates beside table columns without GROUP BY deliver every row,
    # each with the aggregates over all rows; sqlite3 gives one row with
    # the columns of one of them.
    ("SELECT id, COUNT(*), SUM(stock) FROM products WHERE id < 4", "1\t3\t15 | 2\t3\t15 | 3\t3\t15"),
    ("SELECT name, qty - AVG(qty) FROM orders o, products p WHERE o.product_id = p.id AND p.id = 1",
     "apple\t0.5 | apple\t-0.5"),
    # A name in the select list of a grouping must be a group key (3971);
    # sqlite3 takes the value of one row of the group.
    ("SELECT category, name FROM products WHERE id < 3 GROUP BY category", "error 3971"),
    # A constant in GROUP BY is refused (3937); sqlite3 reads it as a column position.
    ("SELECT category, COUNT(*) FROM products WHERE id < 3 GROUP BY 1", "error 3937"),
]


def load(connection):
    folder = os.path.join(HERE, "select")
    for file in sorted(os.listdir(folder)):
        with open(os.path.join(folder, file), newline="") as handle:
            rows = list(csv.reader(handle))
        columns = [entry.split(":")[:2] for entry in rows[0]]  # ":INDEX" marks an index
        table = file[:-4]
        connection.execute("CREATE TABLE %s (%s)" % (table, ", ".join("%s %s" % (n, t) for n, t in columns)))
        for row in rows[1:]:
            values = []
            for (name, kind), text in zip(columns, row):
                if text == "":
                    values.append(None)
                elif kind == "INTEGER":
                    values.append(int(text))
                elif kind == "REAL":
                    values.append(float(text))
                else:
                    values.append(text)
            connection.execute("INSERT INTO %s VALUES (%s)" % (table, ", ".join("?" * len(values))), values)


def queries():
    """The corpus as (query for this engine, the same query for sqlite3)."""
    pairs = []
    with open(os.path.join(HERE, "select_corpus.sql")) as handle:
        for line in handle:
            line = line.strip()
            if line:
                ours, _, theirs = line.partition(REFERENCE_MARK)
                pairs.append((ours, theirs or ours))
    return pairs


def show(value):
    if value is None:
        return "NULL"
    if isinstance(value, (int, float)):
        if float(value).is_integer() and abs(value) < 1e15:
            return "%d" % value
        return "%.12g" % value
    return str(value)


def main():
    connection = sqlite3.connect(":memory:")
    load(connection)
    out = []
    for number, (query, reference) in enumerate(queries(), 1):
        rows = ["\t".join(show(v) for v in row) for row in connection.execute(reference)]
        if "ORDER BY" not in query.upper():
            rows.sort()
        out.append("#%d" % number)
        out.extend(rows)
    with open(os.path.join(HERE, "select_expected.tsv"), "w") as handle:
        handle.write("\n".join(out) + "\n")
    # The columns of a row are written as "\t" (backslash, t) so that tabs
    # divide only the query and the two answers.
    lines = []
    for query, ours in DIFFERENCES:
        theirs = " | ".join("\t".join(show(v) for v in row) for row in connection.execute(query)) or NO_ROWS
        assert theirs != ours, query
        lines.append("\t".join(part.replace("\t", "\\t") for part in (query, theirs, ours)))
    with open(os.path.join(HERE, "select_differences.tsv"), "w") as handle:
        handle.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
