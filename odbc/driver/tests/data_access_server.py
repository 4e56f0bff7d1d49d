#!/usr/bin/env python3
"""A test-only data access server: answers the ODBC driver's requests the way
the application's remote data access plug-in does, over databases read through
the core by tqdb ("tqdb fields" and "tqdb records").

  data_access_server.py --tqdb TQDB --log LOG --port-file FILE
        [--db PATH.TQ5]... [--password NAME=PASSWORD]... [--refuse NAME]...
        [--damage cut|garbage] [--generate NAME=ROWS] [--refuse-changes NAME]...
        [--store-changes] [--table NAME=DESCRIPTION]...

It listens on a free loopback port (written to --port-file), accepts POSTs to
a path whose last segment is "/qvdac" in any letter case, reads the
percent-encoded arguments, runs find, find all, view, image and database-name
actions, and the record changes new, edit and delete (held in memory; a
database named by --refuse-changes answers them with validation status 509;
with --store-changes each change is also written into the database file
through tqdb, so that the file can be read afterwards), and answers with the raw reply (--generate adds a table of that
many made-up rows, Name and Amount, for measuring the driver's throughput; --table
serves a description's records with their texts exactly as written, values no
database would hold among them) (every part ended by VT). Every
request is logged as one line: the request body as sent, and whether Basic
credentials came with it (never the credentials themselves). A password is
kept only as a salted PBKDF2-HMAC-SHA256 hash and compared in constant time.
"""
import argparse
import base64
import hashlib
import hmac
import http.server
import os
import re
import socketserver
import subprocess
import sys
import threading
import urllib.parse

VT, FF, BEL = "\x0b", "\x0c", "\x07"
TYPE_LETTERS = {1: "c", 2: "n", 3: "d", 4: "t", 5: "x"}
HEADER = ("HTTP/1.0 200 OK\r\nDate: Mon, 14 Dec 2026 12:00:00 GMT\r\nServer: TabuloPro/5.0\r\n"
          "MIME-Version: 1.0\r\nContent-type: text/html\r\n\r\n")


DESCRIPTION_TYPES = {"text": "c", "number": "n", "date": "d", "time": "t"}


class Database:
    def __init__(self, tqdb, path, generated=0, description=None):
        self.name = os.path.basename(path)
        self.password_hash = None
        if description:
            self.fields, self.records = [], []
            for line in open(description, encoding="latin-1"):
                line = line.rstrip("\r\n")
                if line.startswith("field "):
                    name, kind = line[6:].rsplit(" ", 1)
                    self.fields.append((name, DESCRIPTION_TYPES[kind], 1))
                elif line.startswith("record "):
                    texts = line[7:].split("|")
                    self.records.append((len(self.records) + 1,
                                         {f[0]: [t] for f, t in zip(self.fields, texts)}))
            return
        if generated:
            self.fields = [("Name", "c", 1), ("Amount", "n", 1)]
            self.records = [(i + 1, {"Name": [f"Row {i}"], "Amount": [f"{i * 1.5:g}"]}) for i in range(generated)]
            return
        self.path = path
        self.fields = []  # (name, type letter, repetitions)
        out = subprocess.run([tqdb, "fields", path], check=True, capture_output=True, text=True,
                             encoding="latin-1").stdout
        for line in out.splitlines():
            m = re.match(r"^\d+ [0-9a-f]+ (.*) kind=\d+ type=(\d+) reps=(\d+)", line)
            if m:
                self.fields.append((m.group(1), TYPE_LETTERS.get(int(m.group(2)), "i"), int(m.group(3))))
        self.records = []  # (record id, {field: [repetitions]})
        out = subprocess.run([tqdb, "records", path], check=True, capture_output=True, text=True,
                             encoding="latin-1").stdout
        names = {f[0] for f in self.fields}
        for line in out.splitlines():
            m = re.match(r"^record \d+ id ([0-9A-Fa-f]+)$", line)
            if m:
                self.records.append((int(m.group(1), 16), {}))
                continue
            m = re.match(r"^  (.*?) = (.*)$", line)
            if m and self.records:
                name, rep = m.group(1), 1
                r = re.match(r"^(.*)-(\d+)$", name)
                if name not in names and r and r.group(1) in names:
                    name, rep = r.group(1), int(r.group(2))
                text = m.group(2)
                # tqdb shows values of more than 80 bytes cut; such a value cannot be served.
                if re.search(r"\.\.\. \(\d+ bytes\)$", text):
                    raise SystemExit(f"{path}: a value of {name} is longer than tqdb shows")
                text = re.sub(r"\\x([0-9A-F]{2})", lambda e: chr(int(e.group(1), 16)), text)
                values = self.records[-1][1].setdefault(name, [])
                values.extend([""] * (rep - len(values)))
                values[rep - 1] = text
        self.password_hash = None

    def set_password(self, password):
        salt = os.urandom(16)
        self.password_hash = (salt, hashlib.pbkdf2_hmac("sha256", password.encode(), salt, 100000))

    def password_ok(self, password):
        if self.password_hash is None:
            return True
        salt, digest = self.password_hash
        return hmac.compare_digest(hashlib.pbkdf2_hmac("sha256", password.encode(), salt, 100000), digest)


def type_key(letter, text):
    """The sort and comparison key of a value by its field type; None when empty."""
    if text == "":
        return None
    try:
        if letter == "n":
            return float(text)
        if letter == "d":
            m, d, y = (int(p) for p in text.split("/"))
            return (y, m, d)
        if letter == "t":
            return tuple(int(p) for p in text.split(":"))
    except ValueError:
        return None
    return text.encode("latin-1")


def matches(letter, value, op, wanted):
    key, want = type_key(letter, value), type_key(letter, wanted)
    if key is None or want is None:
        return False
    if letter == "c":  # the application finds text without regard to letter case
        key, want = key.lower(), want.lower()
    if op == "eq":
        return key == want
    if op == "gt":
        return key > want
    if op == "gte":
        return key >= want
    if op == "lt":
        return key < want
    if op == "lte":
        return key <= want
    return letter == "c" and key.startswith(want)


class State:
    def __init__(self, args):
        self.dbs = {}
        for path in args.db:
            db = Database(args.tqdb, path)
            self.dbs[db.name.lower()] = db
        for entry in args.generate:
            name, rows = entry.split("=", 1)
            db = Database(None, name + ".TQ5", int(rows))
            self.dbs[db.name.lower()] = db
        for entry in args.table:
            name, description = entry.split("=", 1)
            db = Database(None, name + ".TQ5", description=description)
            self.dbs[db.name.lower()] = db
        for entry in args.password:
            name, password = entry.split("=", 1)
            self.find_db(name).set_password(password)
        self.refused = {n.lower() for n in args.refuse}
        self.refused_changes = {n.lower() for n in args.refuse_changes}
        self.tqdb = args.tqdb if args.store_changes else None
        self.damage = args.damage
        self.log = open(args.log, "a", buffering=1)
        self.lock = threading.Lock()

    def find_db(self, name):
        name = name.lower()
        return self.dbs.get(name) or self.dbs.get(name + ".tq5")


def parse_arguments(body):
    args = []
    for part in body.split(b"&"):
        name, _, value = part.partition(b"=")
        args.append((urllib.parse.unquote_to_bytes(name).decode("latin-1"),
                     urllib.parse.unquote_to_bytes(value).decode("latin-1")))
    return args


def raw_reply(status, db=None, records=(), found=0, total=0):
    if status != 0:
        return f"{status}{VT}"
    out = [str(status), str(len(db.fields))]
    out += [f[0] for f in db.fields]
    out.append("".join(f"t{f[2]}" if f[2] > 1 else "f" for f in db.fields))
    out += ["0"] * len(db.fields)
    out.append("t" * len(db.fields))
    out.append("".join(f[1] for f in db.fields))
    out.append("e" * len(db.fields))
    out += ["0"] * len(db.fields)
    out.append(str(len(records)))
    out += [str(rid) for rid, _ in records]
    for _, values in records:
        for name, _, reps in db.fields:
            got = values.get(name, [])
            got = got + [""] * (reps - len(got)) if reps > 1 else (got[:1] or [""])
            cleaned = [(v.replace(VT, " ").replace(FF, " ").replace(BEL, " ") or BEL) for v in got]
            out.append(FF.join(cleaned))
    out += [str(found), str(total)]
    return VT.join(out) + VT


def run_request(state, args, password):
    action, db_name, skip, maximum = None, None, 0, -1
    op, finds, sorts, recid, key = "bw", [], [], None, None
    for name, value in args:
        if not name.startswith("-"):
            if name == "key":
                key = value
            finds.append((name, op, value))
            continue
        word = name[1:]
        if word == "db":
            db_name = value
        elif word in ("skip", "max"):
            number = -1 if value == "all" or not (1 <= len(value) <= 10) else int(value)
            if word == "skip":
                skip = max(number, 0)
            else:
                maximum = number
        elif word == "op":
            op = value
        elif word == "sortfield":
            sorts.append([value, "ascend"])
        elif word == "sortorder" and sorts:
            sorts[-1][1] = value
        elif word == "recid":
            recid = value
        elif word in ("find", "findall", "view", "img", "dbnames", "new", "edit", "delete"):
            action = word
    if action == "dbnames":
        names = [db.name[:-4] if db.name.lower().endswith(".tq5") else db.name for db in state.dbs.values()]
        return "0" + VT + "".join(n + VT for n in names)
    db = state.find_db(db_name or "")
    if db is None:
        return raw_reply(100)
    if db.name.lower() in state.refused or (db_name or "").lower() in state.refused:
        return raw_reply(973)
    if not db.password_ok(password):
        return raw_reply(972)
    if action == "view":
        return raw_reply(0, db, [], 0, len(db.records))
    if action == "img":
        return raw_reply(101)
    if action in ("new", "edit", "delete"):
        return change_records(state, db, action, recid, finds)
    if action not in ("find", "findall"):
        return raw_reply(4)
    letters = {f[0]: f[1] for f in db.fields}
    chosen = db.records
    if action == "find" and recid is not None:
        chosen = [r for r in chosen if str(r[0]) == recid]
    if action == "find":
        for field, fop, wanted in finds:
            if field not in letters:
                return raw_reply(102)
            chosen = [r for r in chosen if matches(letters[field], (r[1].get(field) or [""])[0], fop, wanted)]
    for field, order in reversed(sorts):
        if field not in letters:
            return raw_reply(102)
        letter = letters[field]

        def sort_key(record, field=field, letter=letter):
            k = type_key(letter, (record[1].get(field) or [""])[0])
            return (k is not None, k if k is not None else 0)
        chosen = sorted(chosen, key=sort_key, reverse=order.startswith("descend"))
    if not chosen:
        return raw_reply(401)
    page = chosen[skip:] if maximum < 0 else chosen[skip:skip + maximum]
    return raw_reply(0, db, page, len(chosen), len(db.records))


def store_change(state, db, action, position, values):
    """Writes a change into the database file through tqdb; the records are
    named by their position in the file, which the records in memory keep."""
    if state.tqdb is None:
        return
    def tqdb(*arguments):
        return subprocess.run([state.tqdb, *arguments], check=True, capture_output=True).stdout
    path = db.path.encode("latin-1")
    if action == "delete":
        tqdb(b"delete", path, str(position).encode())
        return
    if action == "new":
        first = values[0] if values else (db.fields[0][0], "", "")
        out = tqdb(b"set", path, b"new", first[0].encode("latin-1"), first[2].encode("latin-1")).decode()
        position = int(re.search(r"record (\d+)", out).group(1))
        values = values[1:]
    for name, _, value in values:
        tqdb(b"set", path, str(position).encode(), name.encode("latin-1"), value.encode("latin-1"))


def change_records(state, db, action, recid, values):
    """A new record with the values given, or the record recid edited or deleted."""
    if db.name.lower() in state.refused_changes:
        return raw_reply(509)
    names = {f[0] for f in db.fields}
    if any(name not in names for name, _, _ in values):
        return raw_reply(102)
    if action == "new":
        record = (max((r[0] for r in db.records), default=0) + 1, {})
        db.records.append(record)
        store_change(state, db, action, len(db.records), values)
    else:
        found = [r for r in db.records if str(r[0]) == recid]
        if not found:
            return raw_reply(101)
        record = found[0]
        store_change(state, db, action, db.records.index(record) + 1, values)
        if action == "delete":
            db.records.remove(record)
            return raw_reply(0, db, [], 0, len(db.records))
    for name, _, value in values:
        record[1][name] = [value]
    return raw_reply(0, db, [record], 1, len(db.records))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def do_POST(self):
        state = self.server.state
        path = urllib.parse.urlsplit(self.path).path
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        if path[path.rfind("/"):].lower() != "/qvdac":
            return  # closed without an answer
        auth = self.headers.get("Authorization", "")
        password = ""
        if auth.startswith("Basic ") and auth[6:]:
            user_password = base64.b64decode(auth[6:]).decode("latin-1")
            password = user_password.partition(":")[2]
        with state.lock:
            state.log.write(f"{'auth' if password else 'noauth'} {body.decode('latin-1')}\n")
        answer = (HEADER + run_request(state, parse_arguments(body), password)).encode("latin-1")
        finding = b"-find" in body
        if state.damage == "cut" and finding:
            answer = answer[:len(answer) // 2]
        elif state.damage == "garbage" and finding:
            answer = HEADER.encode() + b"0" + VT.encode() + b"999999" + VT.encode() + b"\xff\x00junk"
        self.wfile.write(answer)

    def do_GET(self):
        pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tqdb", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--db", action="append", default=[])
    parser.add_argument("--password", action="append", default=[])
    parser.add_argument("--refuse", action="append", default=[])
    parser.add_argument("--damage", choices=["cut", "garbage"])
    parser.add_argument("--generate", action="append", default=[])
    parser.add_argument("--refuse-changes", action="append", default=[])
    parser.add_argument("--table", action="append", default=[])
    parser.add_argument("--store-changes", action="store_true")
    args = parser.parse_args()
    server = Server(("127.0.0.1", 0), Handler)
    server.state = State(args)
    with open(args.port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(args.port_file + ".tmp", args.port_file)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
