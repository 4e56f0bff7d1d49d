"""Numbers whose plain decimal text is longer than a client's character
buffer (odbc/driver/testdata/WideNumbers.txt: 1e308, 1e200, 1.5e300,
2.2250738585072014e-308, served as written by the test server):
- pyodbc reads every row, each number equal to Python's float of the text;
- isql lists every row, never an error that ends the listing: each number
  a text Python reads back as that float to 12 significant digits, or,
  where its plain digits pass isql's buffer, those digits cut short (the
  driver's 01004), their significant digits Python's;
- isql with a column width of 8 still lists every row;
- a C application (wide_number_check) reading Amount with SQLGetData into
  a 16-byte buffer gets every row: each piece but the last of a longer
  text answers SQL_SUCCESS_WITH_INFO with 01004 and the length still to
  come, the last SQL_SUCCESS, the next call SQL_NO_DATA; the pieces make a
  text Python reads back as the row's float to 12 significant digits.

usage: wide_number_test.py DRIVER_LIBRARY TQDB WORK_FOLDER CHECK_PROGRAM
"""
import math
import os
import subprocess
import sys

import pyodbc

from data_access_test import TESTDATA, check, fresh_work_folder, read_description, report_failures, serve_table

TABLE = os.path.join(TESTDATA, "WideNumbers.txt")
QUERY = "SELECT Id, Amount, Note FROM WideNumbers"


def isql_rows(width):
    args = ["isql", "-v", "-b", "-3", "-x0x09"] + ([f"-m{width}"] if width else []) + ["TabuloWide"]
    result = subprocess.run(args, input=QUERY + "\n", capture_output=True, text=True, timeout=60)
    rows = [line.split("\t") for line in result.stdout.splitlines() if "\t" in line]
    return result, rows


def shows(text, amount):
    """The text is the number, or its plain digits cut at a long buffer."""
    try:
        if math.isclose(float(text), amount, rel_tol=1e-12):
            return True
    except ValueError:
        pass
    cut = text.strip().removesuffix("...")
    significant = cut.lstrip("-.0")
    mantissa = ("%.14e" % abs(amount)).split("e")[0].replace(".", "")
    return (len(cut) >= 100 and cut.lstrip("-").replace(".", "", 1).isdigit() and
            (significant == "" or mantissa.startswith(significant[:15].rstrip("0")) or
             significant.startswith(mantissa.rstrip("0"))))


PIECE_BUFFER = 16


def check_pieces(program, amounts):
    """The C application's pieces of every row against the amounts."""
    out = subprocess.run([program, "TabuloWide", QUERY, "2", str(PIECE_BUFFER)], capture_output=True, text=True,
                         timeout=60).stdout.splitlines()
    rows = []
    for line in out:
        if line == "row":
            rows.append([])
        elif line.startswith("piece ") and rows:
            answer, state, indicator, *text = line[6:].split(" ", 3)
            rows[-1].append((answer, state, int(indicator), text[0] if text else ""))
    check(out[-1:] == ["end NODATA"] and len(rows) == len(amounts),
          f"wide_number_check fetches every row, then no data ({len(rows)} rows; {out[-1:]})")
    for pieces, amount in zip(rows, amounts):
        whole = "".join(piece[3] for piece in pieces if piece[0] in ("OK", "INFO"))
        cut = [piece for piece in pieces if piece[0] == "INFO"]
        room = PIECE_BUFFER - 1
        sound = (len(pieces) >= 2 and pieces[-1][0] == "NODATA" and pieces[-2][0] == "OK" and
                 all(state == "01004" and len(text) == room for _, state, _, text in cut) and
                 len(cut) == (len(whole) - 1) // room and
                 [indicator for _, _, indicator, _ in pieces[:-1]] == [len(whole) - room * n for n in range(len(cut) + 1)])
        check(sound, f"{amount!r}: 01004 and the length still to come on each cut piece ({pieces[:3]}...)")
        try:
            same = math.isclose(float(whole), amount, rel_tol=1e-12)
        except ValueError:
            same = False
        check(same, f"{amount!r}: the pieces make its number ({whole[:60]!r})")


def main():
    library, tqdb, work = fresh_work_folder()
    fields, records = read_description(TABLE)
    server = serve_table(library, tqdb, work, "WideNumbers", TABLE, "TabuloWide")
    try:
        amounts = [float(record[1]) for record in records]
        connection = pyodbc.connect(f"DRIVER={library};URC=1;SA={server.address}", autocommit=True)
        try:
            got = [row[1] for row in connection.cursor().execute(QUERY).fetchall()]
        except pyodbc.Error as error:
            got = [str(error)]
        connection.close()
        same = len(got) == len(amounts) and all(math.isclose(g, a, rel_tol=1e-12) for g, a in zip(got, amounts))
        check(same, f"pyodbc reads every row, each amount Python's float ({got})")
        result, rows = isql_rows(None)
        ids = [row[0] for row in rows]
        check(result.returncode == 0 and ids == [record[0] for record in records],
              f"isql lists every row ({ids}; {result.stderr[-300:]}{result.stdout[-300:]})")
        for row, amount in zip(rows, amounts):
            check(shows(row[1], amount), f"isql shows {amount!r} as a text of that number ({row[1][:60]!r})")
        check_pieces(sys.argv[4], amounts)
        result, rows = isql_rows(8)
        check([row[0].strip() for row in rows] == [record[0] for record in records],
              f"isql with 8-character columns lists every row ({len(rows)}; {result.stdout[-300:]})")
    finally:
        server.stop()
    report_failures()


if __name__ == "__main__":
    main()
