"""The shipped driver connected to a data access server, under unixODBC.

The databases are built by tqdb from the checked-in descriptions
(odbc/driver/testdata); the test data access server (data_access_server.py)
serves them, reading them through the core with tqdb, and logs every request.
The same descriptions are loaded into sqlite3 (the command-line program) by
this script's own reading of the description text, and every query of the
corpus runs through `isql -v` (and those of ten rows or more through pyodbc,
with pages of 7 records): the rows must equal
sqlite3's. The server's log must show the finds the emulated indexes make
(operators, the sort by the key field, -skip/-max paging), and no password.

Then the edges: repetitions joined by 0x1D, text cut at MaxTextLength, and the
failures: no server listening, a wrong password, a file the server refuses, a
table that is not open, and servers that cut their answer short or send a
damaged one: each a diagnostic with the SQLSTATE and message of the driver,
never a crash or a hang.

usage: data_access_test.py DRIVER_LIBRARY TQDB WORK_FOLDER [--bench ROWS]
(--bench only measures: rows per second through pyodbc, FetchChunkSize 25 and 100)
"""
import os
import re
import shutil
import socket
import subprocess
import sys
import time

import pyodbc

HERE = os.path.dirname(os.path.abspath(__file__))
TESTDATA = os.path.join(os.path.dirname(HERE), "testdata")
SERVER = os.path.join(HERE, "data_access_server.py")
PASSWORD = "p#ss:w0rd&"
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


# Queries for the driver, and the same for sqlite3 where the dialects
# differ (the engine's date constants are {m/d/yyyy}, times {h:mm:ss}).
# Each has an ORDER BY that fixes the order, or its rows are compared sorted.
CORPUS = [
    ("SELECT Customer, Item, Quantity FROM Orders WHERE Quantity = 10 ORDER BY Customer, Item", None),
    ("SELECT Customer, Price FROM Orders WHERE Price > 400 ORDER BY Price", None),
    ("SELECT Customer, Price FROM Orders WHERE Price >= 323 ORDER BY Price DESC", None),
    ("SELECT Customer, Price FROM Orders WHERE Price < 50 ORDER BY Price, Customer", None),
    ("SELECT Customer, Quantity FROM Orders WHERE Quantity <= 3", None),
    ("SELECT Customer, Quantity FROM Orders WHERE Quantity <> 10 AND Quantity > 35", None),
    ("SELECT Customer, Quantity FROM Orders WHERE Quantity BETWEEN 10 AND 12 ORDER BY Quantity, Customer, Item", None),
    ("SELECT Name, City FROM Customers WHERE Name = 'Boston Tea'", None),
    ("SELECT Name FROM Customers WHERE Name IN ('Ada Lovelace', 'boston tea', 'Nobody')", None),
    ("SELECT Customer, Item FROM Orders WHERE Customer LIKE 'Bo%' ORDER BY Customer, Item", None),
    ("SELECT Name, Credit FROM Customers WHERE Credit IS NULL", None),
    ("SELECT Name, Since FROM Customers WHERE Since IS NOT NULL ORDER BY Since", None),
    ("SELECT Customer, Ordered FROM Orders WHERE Ordered >= {1/1/2024} AND Ordered < {1/1/2025} ORDER BY Ordered",
     "SELECT Customer, Ordered FROM Orders WHERE Ordered >= '2024-01-01' AND Ordered < '2025-01-01' ORDER BY Ordered"),
    ("SELECT Customer, At FROM Orders WHERE At > {22:00:00} ORDER BY At",
     "SELECT Customer, At FROM Orders WHERE At > '22:00:00' ORDER BY At"),
    ("SELECT Customer, Item, Quantity, Price, Ordered, At, Notes FROM Orders", None),
    ("SELECT o.Customer, o.Item, c.City FROM Orders o, Customers c WHERE o.Customer = c.Name AND c.City = 'London'",
     None),
    ("SELECT c.Name, o.Price FROM Customers c, Orders o WHERE c.Name = o.Customer AND o.Price > 300 "
     "ORDER BY o.Price, c.Name", None),
    ("SELECT Item, COUNT(*), SUM(Quantity) FROM Orders GROUP BY Item", None),
]


# The ODBC escapes: each query with the same query for sqlite3, and for the
# scalar functions the SQLGetInfo bit that lists the function (info type,
# bit). The tables have no "_" in their texts, so the escaped underscore
# finds nothing.
ESCAPES = [
    ("SELECT Customer, Ordered FROM Orders WHERE Ordered >= {d '2024-01-01'} AND Ordered < {d '2025-01-01'} "
     "ORDER BY Ordered, Customer",
     "SELECT Customer, Ordered FROM Orders WHERE Ordered >= '2024-01-01' AND Ordered < '2025-01-01' "
     "ORDER BY Ordered, Customer", None),
    ("SELECT Customer, At FROM Orders WHERE At > {t '22:00:00'} ORDER BY At, Customer",
     "SELECT Customer, At FROM Orders WHERE At > '22:00:00' ORDER BY At, Customer", None),
    ("SELECT Customer, Ordered FROM Orders WHERE Ordered >= {ts '2024-06-01 00:00:00'} ORDER BY Ordered, Customer",
     "SELECT Customer, Ordered FROM Orders WHERE Ordered >= '2024-06-01' ORDER BY Ordered, Customer", None),
    ("SELECT c.Name, o.Item FROM {oj Customers c LEFT OUTER JOIN Orders o ON c.Name = o.Customer} "
     "ORDER BY c.Name, o.Item",
     "SELECT c.Name, o.Item FROM Customers c LEFT OUTER JOIN Orders o ON c.Name = o.Customer "
     "ORDER BY c.Name, o.Item", None),
    ("SELECT Name, --(*vendor(Microsoft),product(ODBC) fn UCASE({fn LCASE(City)}) *)-- FROM Customers ORDER BY Name",
     "SELECT Name, upper(City) FROM Customers ORDER BY Name", None),
    ("SELECT Customer FROM Orders WHERE Ordered = --(*VENDOR(microsoft), PRODUCT(odbc) d '1999-02-27' *)-- "
     "ORDER BY Customer",
     "SELECT Customer FROM Orders WHERE Ordered = '1999-02-27' ORDER BY Customer", None),
    ("SELECT Name FROM Customers WHERE Name LIKE 'Bo%' {escape '\\'} ORDER BY Name",
     "SELECT Name FROM Customers WHERE Name LIKE 'Bo%' ESCAPE '\\' ORDER BY Name", None),
    ("SELECT Name FROM Customers WHERE Name LIKE 'B\\_%' {escape '\\'} ORDER BY Name",
     "SELECT Name FROM Customers WHERE Name LIKE 'B\\_%' ESCAPE '\\' ORDER BY Name", None),
    ("SELECT Name, {fn UCASE(Name)}, {fn LCASE(City)} FROM Customers ORDER BY Name",
     "SELECT Name, upper(Name), lower(City) FROM Customers ORDER BY Name", (50, 0x1000)),
    ("SELECT Name, {fn LCASE(Name)} FROM Customers ORDER BY Name",
     "SELECT Name, lower(Name) FROM Customers ORDER BY Name", (50, 0x40)),
    ("SELECT Name, {fn LENGTH(Name)} FROM Customers ORDER BY Name",
     "SELECT Name, length(Name) FROM Customers ORDER BY Name", (50, 0x10)),
    ("SELECT Name, {fn CONCAT(Name, City)} FROM Customers WHERE City IS NOT NULL ORDER BY Name",
     "SELECT Name, Name || City FROM Customers WHERE City IS NOT NULL ORDER BY Name", (50, 0x1)),
    ("SELECT Name, {fn SUBSTRING(Name, 2, 3)} FROM Customers ORDER BY Name",
     "SELECT Name, substr(Name, 2, 3) FROM Customers ORDER BY Name", (50, 0x800)),
    ("SELECT Name, {fn LEFT(Name, 3)}, {fn RIGHT(Name, 2)} FROM Customers ORDER BY Name",
     "SELECT Name, substr(Name, 1, 3), substr(Name, -2) FROM Customers ORDER BY Name", (50, 0x4)),
    ("SELECT Name, {fn RIGHT(Name, 4)} FROM Customers ORDER BY Name",
     "SELECT Name, substr(Name, -4) FROM Customers ORDER BY Name", (50, 0x200)),
    ("SELECT Name, {fn LTRIM({fn CONCAT({fn SPACE(2)}, Name)})} FROM Customers ORDER BY Name",
     "SELECT Name, Name FROM Customers ORDER BY Name", (50, 0x8)),
    ("SELECT Name, {fn RTRIM({fn CONCAT(Name, '   ')})} FROM Customers ORDER BY Name",
     "SELECT Name, Name FROM Customers ORDER BY Name", (50, 0x400)),
    ("SELECT Name, {fn CONCAT({fn SPACE(3)}, Name)} FROM Customers ORDER BY Name",
     "SELECT Name, '   ' || Name FROM Customers ORDER BY Name", (50, 0x40000)),
    ("SELECT Name, {fn CHAR(65)} FROM Customers ORDER BY Name",
     "SELECT Name, char(65) FROM Customers ORDER BY Name", (50, 0x4000)),
    ("SELECT Customer, Item, {fn FLOOR(Price)}, {fn FLOOR(0 - Price)} FROM Orders WHERE Price IS NOT NULL "
     "ORDER BY Customer, Item, Price",
     "SELECT Customer, Item, floor(Price), floor(0 - Price) FROM Orders WHERE Price IS NOT NULL "
     "ORDER BY Customer, Item, Price", (49, 0x200)),
    ("SELECT Customer, Item, {fn MOD(Quantity, 7)} FROM Orders WHERE Quantity IS NOT NULL "
     "ORDER BY Customer, Item, Quantity",
     "SELECT Customer, Item, Quantity % 7 FROM Orders WHERE Quantity IS NOT NULL "
     "ORDER BY Customer, Item, Quantity", (49, 0x800)),
    ("SELECT Customer, Item, {fn POWER(Quantity, 2)} FROM Orders WHERE Quantity IS NOT NULL "
     "ORDER BY Customer, Item, Quantity",
     "SELECT Customer, Item, power(Quantity, 2) FROM Orders WHERE Quantity IS NOT NULL "
     "ORDER BY Customer, Item, Quantity", (49, 0x100000)),
    ("SELECT Customer, Item, {fn ROUND(Price, 1)} FROM Orders WHERE Price IS NOT NULL ORDER BY Customer, Item, Price",
     "SELECT Customer, Item, round(Price, 1) FROM Orders WHERE Price IS NOT NULL ORDER BY Customer, Item, Price",
     (49, 0x400000)),
    ("SELECT Name, {fn IFNULL(Credit, 0)} FROM Customers ORDER BY Name",
     "SELECT Name, ifnull(Credit, 0) FROM Customers ORDER BY Name", (51, 0x4)),
    # USER is checked against SQLGetInfo's user name below.
    ("SELECT Name FROM Customers WHERE {fn USER()} IS NULL OR {fn USER()} IS NOT NULL ORDER BY Name",
     "SELECT Name FROM Customers ORDER BY Name", (51, 0x1)),
    ("SELECT {fn CURDATE()} FROM Customers WHERE Name = 'Ada Lovelace'",
     "SELECT date('now', 'localtime')", (52, 0x2)),
    ("SELECT Customer, {fn DAYOFMONTH(Ordered)}, {fn MONTH(Ordered)}, {fn YEAR(Ordered)} FROM Orders "
     "WHERE Ordered IS NOT NULL ORDER BY Ordered, Customer",
     "SELECT Customer, 0 + strftime('%d', Ordered), 0 + strftime('%m', Ordered), 0 + strftime('%Y', Ordered) "
     "FROM Orders WHERE Ordered IS NOT NULL ORDER BY Ordered, Customer", (52, 0x4)),
    ("SELECT Customer, {fn MONTH(Ordered)} FROM Orders WHERE Ordered IS NOT NULL ORDER BY Ordered, Customer",
     "SELECT Customer, 0 + strftime('%m', Ordered) FROM Orders WHERE Ordered IS NOT NULL ORDER BY Ordered, Customer",
     (52, 0x20)),
    ("SELECT Customer, {fn YEAR(Ordered)} FROM Orders WHERE Ordered IS NOT NULL ORDER BY Ordered, Customer",
     "SELECT Customer, 0 + strftime('%Y', Ordered) FROM Orders WHERE Ordered IS NOT NULL ORDER BY Ordered, Customer",
     (52, 0x100)),
    ("SELECT Customer, {fn DAYOFWEEK(Ordered)} FROM Orders WHERE Ordered IS NOT NULL ORDER BY Ordered, Customer",
     "SELECT Customer, 1 + strftime('%w', Ordered) FROM Orders WHERE Ordered IS NOT NULL ORDER BY Ordered, Customer",
     (52, 0x8)),
]

# Escapes the driver refuses, with the SQLSTATE and the message.
BAD_ESCAPES = [
    ("SELECT Name FROM Customers WHERE Since > {d '2024-1-01'}", "Invalid date escape"),
    ("SELECT Name FROM Customers WHERE Since > {t '25:00'}", "Invalid time escape"),
    ("SELECT Name FROM Customers WHERE Since > {ts '2024-01-01 00:00:00.'}", "Invalid timestamp escape"),
    ("SELECT {fn FOO(Name)} FROM Customers", "Unrecognized function escape: FOO."),
    ("SELECT {fn} FROM Customers", "Missing function name after 'FN'"),
    ("SELECT {fn SOUNDEX(Name)} FROM Customers", "escape clause not supported"),
    ("SELECT Name FROM Customers WHERE Name LIKE 'B!_%' {escape '!'}", "escape clause not supported"),
    ("SELECT Name, {INTERVAL '2' DAY} FROM Customers", "escape clause not supported"),
    ("SELECT Name, {INTERVAL '1-6' YEAR TO MONTH} FROM Customers", "escape clause not supported"),
    ("SELECT Name, --(*vendor(Acme),product(ODBC) fn UCASE(Name) *)-- FROM Customers",
     "--*( was not followed by vendor(Microsoft),product(ODBC)"),
    ("SELECT Name, --(*vendor(Microsoft),product(ODBC) shout(Name) *)-- FROM Customers",
     "Unrecognizable ODBC SQL escape sequence"),
    ("SELECT Name, --(*vendor(Microsoft),product(ODBC) fn UCASE(Name) FROM Customers",
     "was not properly ended with *)-- or }"),
]


def read_description(path):
    """Fields (name, type) and records (lists of texts) of a tqdb description."""
    fields, records = [], []
    for line in open(path, encoding="latin-1"):
        line = line.rstrip("\r\n")
        if line.startswith("field "):
            name, kind = line[6:].rsplit(" ", 1)
            fields.append((name, kind))
        elif line.startswith("record "):
            values = line[7:].split("|")
            records.append(values + [""] * (len(fields) - len(values)))
    return fields, records


def sql_literal(kind, text):
    if text == "":
        return "NULL"
    if kind == "number":
        return text
    if kind == "date":
        m, d, y = (int(p) for p in text.split("/"))
        return f"'{y:04d}-{m:02d}-{d:02d}'"
    if kind == "time":
        h, m, s = (int(p) for p in text.split(":"))
        return f"'{h:02d}:{m:02d}:{s:02d}'"
    return "'" + text.replace("'", "''") + "'"


def sqlite_script(tables):
    """CREATE and INSERT statements for the description files."""
    script = []
    for table in tables:
        fields, records = read_description(os.path.join(TESTDATA, table + ".txt"))
        kinds = {"number": "REAL", "date": "TEXT", "time": "TEXT", "text": "TEXT"}
        columns = ", ".join(f'"{n}" {kinds[k]}' for n, k in fields)
        script.append(f"CREATE TABLE {table} ({columns});")
        for values in records:
            literals = ", ".join(sql_literal(k, v) for (n, k), v in zip(fields, values))
            script.append(f"INSERT INTO {table} VALUES ({literals});")
    return "PRAGMA case_sensitive_like = ON;\n" + "\n".join(script) + "\n"


def normal(field):
    if field in ("", None):
        return "NULL"
    try:
        number = float(field)
        return str(int(number)) if number == int(number) else f"{number:.10g}"
    except (ValueError, OverflowError):
        return str(field)


def sqlite_rows(database, query):
    # LIKE compares letter case as the engine does.
    out = subprocess.run(["sqlite3", "-separator", "\t", database, "PRAGMA case_sensitive_like = ON; " + query],
                         capture_output=True, text=True,
                         check=True).stdout
    return [tuple(normal(f) for f in line.split("\t")) for line in out.splitlines()]


def isql_rows(dsn, query):
    result = subprocess.run(["isql", "-v", "-b", "-3", "-x0x09", dsn], input=query + "\n", capture_output=True,
                            text=True)
    rows = [tuple(normal(f) for f in line.split("\t")) for line in result.stdout.splitlines() if line.strip()]
    return result.returncode, rows, result.stdout + result.stderr


# Ends each query's rows in a batch of queries given to one isql.
MARK = "SELECT 'end of rows' FROM Customers WHERE Name = 'Ada Lovelace'"


def isql_batch(dsn, queries, mark=MARK):
    """The rows of each query, run one after another by one isql (mark: a
    query whose one row reads "end of rows")."""
    text = "".join(f"{query}\n{mark}\n" for query in queries)
    result = subprocess.run(["isql", "-v", "-b", "-3", "-x0x09", dsn], input=text, capture_output=True, text=True)
    answers, rows = [], []
    for line in result.stdout.splitlines():
        if line.strip() == "end of rows":
            answers.append(rows)
            rows = []
        elif line.strip():
            rows.append(tuple(normal(f) for f in line.split("\t")))
    return result.returncode, answers, result.stdout + result.stderr


CONNECTIONS = {}


def pyodbc_rows(connect, query):
    """The rows, through one connection per connection string."""
    if connect not in CONNECTIONS:
        CONNECTIONS[connect] = pyodbc.connect(connect, autocommit=True)
    rows = CONNECTIONS[connect].cursor().execute(query).fetchall()
    out = []
    for row in rows:
        fields = []
        for value in row:
            if hasattr(value, "isoformat"):
                value = value.isoformat()
            fields.append(normal(value))
        out.append(tuple(fields))
    return out


def pyodbc_error(connect, query):
    """The SQLSTATE and message of the query's failure, or ("rows", rows)."""
    try:
        return "rows", pyodbc_rows(connect, query)
    except pyodbc.Error as error:
        return error.args[0], str(error)


class Server:
    def __init__(self, work, tqdb, name, databases, extra=()):
        self.log = os.path.join(work, name + ".log")
        port_file = os.path.join(work, name + ".port")
        for path in (self.log, port_file):
            if os.path.exists(path):
                os.remove(path)
        args = [sys.executable, SERVER, "--tqdb", tqdb or "tqdb", "--log", self.log, "--port-file", port_file]
        for database in databases:
            args += ["--db", database]
        self.process = subprocess.Popen(args + list(extra))
        deadline = time.monotonic() + 60
        while not os.path.exists(port_file):
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("the data access server did not start")
            time.sleep(0.05)
        self.port = int(open(port_file).read())
        self.address = f"127.0.0.1:{self.port}"

    def requests(self):
        return open(self.log, encoding="latin-1").read().splitlines()

    def forget(self):
        open(self.log, "w").close()

    def stop(self):
        self.process.terminate()
        self.process.wait()


def free_port():
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


def build(tqdb, work, table, description=None):
    path = os.path.join(work, table + ".TQ5")
    subprocess.run([tqdb, "build", path, description or os.path.join(TESTDATA, table + ".txt")], check=True,
                   stdout=subprocess.DEVNULL)
    return path


def check_corpus(server, library, work, database):
    dsn_connect = f"DRIVER={library};URC=1;SA={server.address}"
    status, answers, output = isql_batch("TabuloData", [query for query, lite in CORPUS])
    check(status == 0 and len(answers) == len(CORPUS),
          f"isql runs the corpus ({len(answers)} answers)" + ("" if len(answers) == len(CORPUS) else output[-600:]))
    answers += [[]] * (len(CORPUS) - len(answers))
    for (query, lite), rows in zip(CORPUS, answers):
        expected = sqlite_rows(database, lite or query)
        ordered = "ORDER BY" in query
        same = rows == expected if ordered else sorted(rows) == sorted(expected)
        check(same and len(expected) > 0, f"isql: {query} ({len(rows)} rows, sqlite3 {len(expected)})")
        # pyodbc with pages of 7 records, over the queries that read most.
        if len(expected) < 10:
            continue
        rows = pyodbc_rows(dsn_connect + ";FCS=7", query)
        same = rows == expected if ordered else sorted(rows) == sorted(expected)
        check(same, f"pyodbc with 7 records a page: {query}")


def check_escapes(server, library, database):
    """The escapes through isql and pyodbc, their rows equal to sqlite3's;
    every scalar function SQLGetInfo lists is among them."""
    connect = f"DRIVER={library};URC=1;SA={server.address}"
    status, answers, output = isql_batch("TabuloData", [query for query, lite, bit in ESCAPES])
    check(status == 0 and len(answers) == len(ESCAPES),
          f"isql runs the escapes ({len(answers)} answers)" + ("" if len(answers) == len(ESCAPES) else output[-600:]))
    answers += [[]] * (len(ESCAPES) - len(answers))
    for (query, lite, bit), rows in zip(ESCAPES, answers):
        expected = sqlite_rows(database, lite)
        check(rows == expected and (len(expected) > 0 or "\\_" in query),
              f"isql: {query} ({len(rows)} rows, sqlite3 {len(expected)})" +
              ("" if rows == expected else f"\n  {rows[:3]}\n  {expected[:3]}"))
        kind, got = pyodbc_error(connect, query)
        check(kind == "rows" and got == expected, f"pyodbc: {query}" + ("" if kind == "rows" else f" ({got})"))
    connection = pyodbc.connect(connect, autocommit=True)
    for info in (49, 50, 51, 52):
        listed = connection.getinfo(info)
        tested = sum(bit for query, lite, (kind, bit) in [e for e in ESCAPES if e[2]] if kind == info)
        check(listed != 0 and listed & ~tested == 0,
              f"every function SQLGetInfo {info} lists is tested (listed {listed:#x}, tested {tested:#x})")
    user = connection.getinfo(pyodbc.SQL_USER_NAME)
    connection.close()
    rows = pyodbc_rows(connect, "SELECT {fn USER()} FROM Customers WHERE Name = 'Ada Lovelace'")
    check(rows == [(normal(user),)], f"{{fn USER()}} is the user SQLGetInfo names ({rows}, {user!r})")
    for query, message in BAD_ESCAPES:
        kind, answer = pyodbc_error(connect, query)
        check(kind == "42000" and message in answer, f"{query}: 42000 {message} (got {kind}: {answer})")


def check_finds(server):
    """The finds the emulated indexes make, as the server logged them."""
    cases = [
        ("SELECT Customer FROM Orders WHERE Quantity = 10",
         "-db=Orders&-max=25&-op=eq&Quantity=10&-format=-raw&-find"),
        ("SELECT Customer FROM Orders WHERE Quantity BETWEEN 10 AND 20",
         "-db=Orders&-max=25&-op=gte&Quantity=10&-op=lte&Quantity=20&-sortfield=Quantity&-sortorder=ascend"
         "&-sortlang=102&-format=-raw&-find"),
        ("SELECT Customer FROM Orders WHERE Price > 400.5 AND Price < 450",
         "-db=Orders&-max=25&-op=gt&Price=400.5&-op=lt&Price=450&-sortfield=Price&-sortorder=ascend&-sortlang=102"
         "&-format=-raw&-find"),
        ("SELECT Name FROM Customers WHERE Name = 'Ada Lovelace'",
         "-db=Customers&-max=25&-op=eq&Name=Ada%20Lovelace&-format=-raw&-find"),
        ("SELECT Customer FROM Orders WHERE Ordered = {2/27/1999}",
         "-db=Orders&-max=25&-op=eq&Ordered=2%2f27%2f1999&-format=-raw&-find"),
        ("SELECT Customer FROM Orders ORDER BY Price",
         "-db=Orders&-max=25&-sortfield=Price&-sortorder=ascend&-sortlang=102&-format=-raw&-findall"),
    ]
    for query, expected in cases:
        server.forget()
        status, rows, output = isql_rows("TabuloData", query)
        logged = server.requests()
        check(status == 0 and f"noauth {expected}" in logged and len(rows) > 0,
              f"{query} is asked as {expected}" + ("" if f"noauth {expected}" in logged else f"\n  {logged}"))
    # Text sorts in the application's collation: ORDER BY on text and ranges
    # over text are not asked of the server.
    server.forget()
    isql_rows("TabuloData", "SELECT Name FROM Customers WHERE Name > 'B' ORDER BY Name")
    check(all("-op=" not in r and "sortfield=Name" not in r for r in server.requests()),
          "a range over text and ORDER BY text are not asked of the server")
    # 60 records in pages of 25: three requests, the last at skip 50.
    server.forget()
    isql_rows("TabuloData", "SELECT * FROM Orders")
    finds = [r for r in server.requests() if "-findall" in r]
    check(finds == ["noauth -db=Orders&-max=25&-format=-raw&-findall",
                    "noauth -db=Orders&-skip=25&-max=25&-format=-raw&-findall",
                    "noauth -db=Orders&-skip=50&-max=25&-format=-raw&-findall"],
          f"a scan of 60 records asks three pages of 25 ({finds})")


def check_edges(server, library, extras):
    connect = f"DRIVER={library};URC=1;SA={server.address}"
    rows = pyodbc_rows(connect, "SELECT Tags, Long FROM Extras ORDER BY Id")
    check(rows[0][0] == "first\x1dthird" and rows[1][0] == "only second",
          f"repetitions are joined by 0x1D, empty ones left out ({rows[0][0]!r}, {rows[1][0]!r})")
    check(rows[0][1] == "x" * 80, f"text within the default MaxTextLength of 255 arrives whole ({len(rows[0][1])})")
    rows = pyodbc_rows(connect + ";MTL=10", "SELECT Long FROM Extras ORDER BY Id")
    check(rows[0][0] == "x" * 10, "MaxTextLength=10 cuts text at 10 characters")
    connection = pyodbc.connect(connect + ";AAT=1", autocommit=True)
    cursor = connection.cursor().execute("SELECT Id, Day, At FROM Extras ORDER BY Id")
    types = [d[1] for d in cursor.description]
    values = cursor.fetchall()
    connection.close()
    check(types == [str, str, str] and values[0][1] == "12/31/1999" and values[0][2] == "23:59:58",
          f"AllAsText presents numbers, dates and times as their text ({types}, {list(values[0])})")


def check_failures(server, library, work, tqdb):
    base = f"DRIVER={library};URC=1"
    cases = [
        ("no server listening", f"{base};SA=127.0.0.1:{free_port()}", "SELECT * FROM Orders", "HY000",
         "Connect failed"),
        ("a host that does not resolve", f"{base};SA=no-such-host.invalid", "SELECT * FROM Orders", "HY000",
         "Open failed"),
        ("no password for a protected file", f"{base};SA={server.address}", "SELECT * FROM Secret", "HY000",
         "Invalid password"),
        ("a wrong password", f"{base};SA={server.address};PWD=wrong", "SELECT * FROM Secret", "HY000",
         "Invalid password"),
        ("a file the server refuses", f"{base};SA={server.address}", "SELECT * FROM Refused", "42S02",
         "Cannot open table: Refused"),
        ("a database that is not open", f"{base};SA={server.address}", "SELECT * FROM Missing", "42S02",
         "Cannot open table: Missing"),
    ]
    for what, connect, query, state, text in cases:
        kind, answer = pyodbc_error(connect, query)
        # isql shows every diagnostic of the statement, pyodbc the first.
        shown = subprocess.run(["isql", "-v", "-b", "-3", "-k", connect], input=query + "\n", capture_output=True,
                               text=True).stdout
        check(kind == state and f"[{state}]" in shown and text in shown,
              f"{what}: {state} {text} (got {kind}: {answer}; isql: {shown.strip()})")
    server.forget()
    kind, rows = pyodbc_error(f"{base};SA={server.address};PWD={{{PASSWORD}}}", "SELECT Name FROM Secret")
    check(kind == "rows" and len(rows) == 10, f"the right password opens the protected file ({kind})")
    log = open(server.log, encoding="latin-1").read()
    check(PASSWORD not in log and "w0rd" not in log and "auth -db=Secret" in log,
          "the password travelled with the requests and is not in the server's log")
    # Servers that break off or damage their answers.
    orders = os.path.join(work, "Orders.TQ5")
    for damage, state in (("cut", "HY000"), ("garbage", "HY000")):
        broken = Server(work, tqdb, "broken-" + damage, [orders], ["--damage", damage])
        try:
            kind, answer = pyodbc_error(f"{base};SA={broken.address}", "SELECT * FROM Orders")
            check(kind == state, f"a server whose answers are {damage} gives {state}, no crash (got {kind}: {answer})")
        finally:
            broken.stop()


def bench(library, work, rows):
    """Rows per second fetched through pyodbc from a server table of made-up rows."""
    server = Server(work, None, "bench", [], ["--generate", f"Bench={rows}"])
    try:
        for chunk in (25, 100):
            start = time.monotonic()
            got = pyodbc_rows(f"DRIVER={library};URC=1;SA={server.address};FCS={chunk}", "SELECT * FROM Bench")
            seconds = time.monotonic() - start
            print(f"bench: {len(got)} rows with FetchChunkSize {chunk}: {len(got) / seconds:.0f} rows/s")
    finally:
        server.stop()


def report_failures():
    """Ends the test with the number of failed checks, when there are any."""
    if failures:
        print(f"{len(failures)} check(s) failed")
        sys.exit(1)


def fresh_work_folder():
    """The arguments DRIVER_LIBRARY TQDB WORK_FOLDER; the folder is emptied
    and holds the driver manager's configuration files."""
    library, tqdb, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    os.environ.update(ODBCSYSINI=work, ODBCINI=os.path.join(work, "odbc.ini"), HOME=work)
    return library, tqdb, work


def serve_table(library, tqdb, work, table, path, dsn):
    """A test server serving one description file as written, and a data
    source DSN of the driver registered in the work folder's files."""
    server = Server(work, tqdb, table.lower(), [], ["--table", f"{table}={path}"])
    with open(os.path.join(work, "odbcinst.ini"), "w") as f:
        f.write(f"[Tabulo Pro]\nDriver={library}\n")
    with open(os.path.join(work, "odbc.ini"), "w") as f:
        f.write(f"[{dsn}]\nDriver=Tabulo Pro\nUseRemoteConnection=1\nServerAddress={server.address}\n")
    return server


def main():
    library, tqdb, work = fresh_work_folder()
    if "--bench" in sys.argv:
        bench(library, work, int(sys.argv[sys.argv.index("--bench") + 1]))
        return
    orders = build(tqdb, work, "Orders")
    customers = build(tqdb, work, "Customers")
    secret = shutil.copy(customers, os.path.join(work, "Secret.TQ5"))
    refused = shutil.copy(customers, os.path.join(work, "Refused.TQ5"))
    extras = build(tqdb, work, "Extras")
    # A repeating text field and a long text, set through the core.
    subprocess.run([tqdb, "addfield", extras, "Tags", "1", "1", "3"], check=True, stdout=subprocess.DEVNULL)
    for record, value, repetition in (("1", "first", "1"), ("1", "third", "3"), ("2", "only second", "2")):
        subprocess.run([tqdb, "set", extras, record, "Tags", value, repetition], check=True, stdout=subprocess.DEVNULL)
    subprocess.run([tqdb, "set", extras, "1", "Long", "x" * 80], check=True, stdout=subprocess.DEVNULL)
    lite = os.path.join(work, "expected.sqlite")
    subprocess.run(["sqlite3", lite], input=sqlite_script(["Orders", "Customers"]), text=True, check=True)
    server = Server(work, tqdb, "server", [orders, customers, secret, refused, extras],
                    ["--password", f"Secret.TQ5={PASSWORD}", "--refuse", "Refused.TQ5"])
    with open(os.path.join(work, "odbcinst.ini"), "w") as f:
        f.write(f"[Tabulo Pro]\nDriver={library}\n")
    with open(os.path.join(work, "odbc.ini"), "w") as f:
        f.write(f"[TabuloData]\nDriver=Tabulo Pro\nUseRemoteConnection=1\nServerAddress={server.address}\n")
    try:
        check_corpus(server, library, work, lite)
        check_escapes(server, library, lite)
        check_finds(server)
        check_edges(server, library, extras)
        check_failures(server, library, work, tqdb)
    finally:
        for connection in CONNECTIONS.values():
            connection.close()
        server.stop()
    report_failures()


if __name__ == "__main__":
    main()
