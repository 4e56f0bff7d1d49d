"""Sorting, duplicate removal and grouping larger than their memory limit.

A data source whose "SortMemoryLimit" is 1 KB reads a generated table of a
few thousand rows, so that every ORDER BY, DISTINCT and GROUP BY over it
spills to temporary files and merges them; the rows must equal python3's
sqlite3 answer on the same data. The temporary files go to a private folder
(TMPDIR) that must be empty afterwards. A temporary file that cannot be made
or written (a missing folder; a file-size limit) fails the statement with
an error naming the temporary file, never with a short result.
"""
import os
import random
import resource
import shutil
import signal
import subprocess

from driver_manager_test import DRIVER_NAME, check

DSN = "TabuloCsvSpill"
ROWS = 4000

# (the engine's query, sqlite3's)
QUERIES = [
    ("SELECT id, label, score FROM big ORDER BY label DESC, id", None),
    ("SELECT grp, id FROM big ORDER BY grp, score DESC, id", None),
    ("SELECT DISTINCT grp, label FROM big ORDER BY grp, label", None),
    ("SELECT DISTINCT label FROM big", None),
    ("SELECT grp, COUNT(*), SUM(score), MIN(label), MAX(id), COUNT(DISTINCT label), AVG(score) FROM big GROUP BY grp",
     None),
    ("SELECT label, COUNT(*), MIN(score) FROM big GROUP BY label HAVING COUNT(*) > 1 ORDER BY label", None),
    ("SELECT id, score, SUM(score) FROM big",
     "SELECT id, score, (SELECT SUM(score) FROM big) FROM big"),
    ("SELECT grp FROM big UNION SELECT id FROM big", None),
]


def write_table(folder, reference):
    generator = random.Random(65)
    rows = []
    for number in range(ROWS):
        grp = generator.randrange(40) if generator.random() > 0.05 else None
        label = "w%03d" % generator.randrange(700) if generator.random() > 0.03 else None
        rows.append((number * 7 % ROWS, grp, round(generator.uniform(-500, 500), 2), label))
    os.makedirs(folder)
    with open(os.path.join(folder, "big.csv"), "w") as f:
        f.write("id:INTEGER,grp:INTEGER,score:REAL,label:TEXT\n")
        for row in rows:
            f.write(",".join("" if v is None else ("%.2f" % v if isinstance(v, float) else str(v)) for v in row) + "\n")
    reference.execute("CREATE TABLE big (id INTEGER, grp INTEGER, score REAL, label TEXT)")
    reference.executemany("INSERT INTO big VALUES (?, ?, ?, ?)", rows)


def run(query, env, limit_file_size=None):
    def limit():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit_file_size, resource.RLIM_INFINITY))
    result = subprocess.run(["isql", "-b", "-v", "-x0x09", DSN], input=query + "\n", capture_output=True, text=True,
                            env=env, preexec_fn=limit if limit_file_size else None)
    return result.returncode, result.stdout, result.stdout + result.stderr


def check_spilling(work, reference, show, normalised, ordered):
    folder = os.path.join(work, "spill-data")
    shutil.rmtree(folder, ignore_errors=True)
    write_table(folder, reference)
    with open(os.path.join(work, "odbc.ini"), "a") as f:
        f.write(f"[{DSN}]\nDriver={DRIVER_NAME}\nCsvTestFolder={folder}\nSortMemoryLimit=1\n")
    temporary = os.path.join(work, "spill-tmp")
    shutil.rmtree(temporary, ignore_errors=True)
    os.makedirs(temporary)
    env = dict(os.environ, TMPDIR=temporary)
    for query, sqlite_query in QUERIES:
        expected = ["\t".join(show(v) for v in row) for row in reference.execute(sqlite_query or query)]
        code, out, whole = run(query, env)
        rows = ["\t".join(normalised(field, show) for field in line.split("\t")) for line in out.splitlines()]
        good = code == 0 and "ERROR" not in whole
        check(good and ordered(query, rows) == ordered(query, expected),
              f"{query} spilling: isql gives sqlite3's {len(expected)} rows (got {len(rows)}: "
              f"{whole[:300] if not good else rows[:5]!r})")
        check(os.listdir(temporary) == [], f"{query}: the temporary files are removed ({os.listdir(temporary)!r})")

    # Failures of the temporary files fail the statement.
    query = QUERIES[0][0]
    code, out, whole = run(query, dict(os.environ, TMPDIR=os.path.join(work, "no-such-folder")))
    check(("[HY000]" in whole or "[S1000]" in whole) and "Cannot make the temporary file" in whole and "\t" not in out,
          f"a temporary folder that is missing fails the query ({whole[-300:]!r})")
    code, out, whole = run(query, env, limit_file_size=4096)
    check(("[HY000]" in whole or "[S1000]" in whole) and "Cannot write the temporary file" in whole and "File too large" in whole,
          f"a temporary file that cannot be written fails the query ({whole[-300:]!r})")
    check(os.listdir(temporary) == [], f"a failed sort removes its temporary files ({os.listdir(temporary)!r})")
