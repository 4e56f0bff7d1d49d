#!/usr/bin/env python3
"""Under Wine, the web plug-in's Web Security guard: the plug-in host opens
a data file with the Web Security set beside it ("Web Security.tq5", whose
relationships reach "Web Users_.tq5" and "Web Fields_.tq5"), all built by
`tqdb build`, and the plug-in is set to Web Security.

Raw replies (curl), on guards.tq5 as tools/tqdb/tests/web_security/
describes its users and fields: each request's answer (0 or the guard's
code) equals what a Python reading of those descriptions expects: All
Users with any password browses, a user listed twice keeps its first
password and adds both rows' grants, a user without a password is refused
whatever it sends, the administrator of All Databases may do everything,
an unknown user 971; ExactSearch on Name refuses -findall, a "*" value, the
"cn" operator, -findany and a -recid find without Name's exact value (975),
ExactUpdate refuses an edit that does not repeat Name's value; the
DontShow field Secret never has a value in a reply (`tqdb records` holds
it); the All Databases ReadOnly field Fixed is never changed. After every
request the record it names is read back as the administrator, and a
refused one left it as it was. The data file is opened under its browse-only
password, which could not edit: the edits saved prove the security
database's password was in force during the request, and the host traces
none left switched after an idle call and the browse password's privileges
at the end. `tqdb records` after the host has closed the file holds the
fixture with exactly the changes Python expects.

Automatic publishing pages under Web Security (curl and headless Chromium):
two copies of web_auto_guards_data.txt, guarded.tq5 with Secret DontShow and
exact.tq5 with Name ExactSearch. On guarded.tq5 the form, table and edit
pages hold no Secret (Chromium's DOM: no value, no element named Secret),
while exact.tq5's form view found by Name's exact value shows it; exact.tq5's
table view is the field-violation page (975) in curl's bytes and Chromium's
title, holding no record value, while guarded.tq5's table view lists both
records.
usage: web_plugin_web_security_test.py --wine-run W --program P --modules M --build B --tqdb T
       --security S --description D
"""
import argparse
import base64
import os
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "..", "server", "tests"))
import web_plugin_server_test as server  # noqa: E402  (the Wine runner and registry helpers)
import web_server_http_test as http  # noqa: E402  (curl and the failure list)
from web_plugin_dispatch_test import stop  # noqa: E402
from web_plugin_pages_test import stored_records  # noqa: E402
from web_plugin_guards_test import read_raw  # noqa: E402
from web_plugin_auto_guards_test import shown  # noqa: E402  (Chromium with basic authorisation)
import chromium_pipe  # noqa: E402

check = http.check
VT = b"\x0b"
DB = "guards.tq5"
# The data file the committed Web Security set protects: Secret, Name and Fixed are the fields it restricts.
DATA = """field Name text
field Amount number
field Secret text
field Fixed text
record Bob|12|s1|f1
record Caf\x8e|7|s2|f2
record Ann|3|s3|f3
password owner
password browse 0201
sharing multi QWEB
"""
SECURITY_FILES = (("Web Users_.tq5", "web_users.txt"), ("Web Fields_.tq5", "web_fields.txt"),
                  ("Web Security.tq5", "web_security.txt"))
# The actions by number, and what each permission word grants (view and the name list always).
ACTIONS = {"-find": 1, "-findany": 1, "-findall": 2, "-new": 3, "-edit": 4, "-delete": 5, "-view": 6, "-dup": 7, "-img": 8,
           "-dbnames": 9, "-layoutnames": 10, "-scriptnames": 11}
GRANTS = {"browse": {6, 1, 2, 8, 10, 11}, "create": {6, 3, 7}, "edit": {4}, "delete": {5}, "scripts": {15}}
ALL_DATABASES, ALL_USERS = "all databases", "all users"


def rows(path):
    fields, found = [], []
    for line in open(path, encoding="latin-1"):
        if line.startswith("field "):
            fields.append(" ".join(line.split()[1:-1]))
        elif line.startswith("record "):
            found.append(dict(zip(fields, line[7:].rstrip("\n").split("|"))))
    return found


class Permissions:
    """What the descriptions of a Web Security set grant, read as the guard reads them: per database its
    users (the first row's password, every row's grants) and its restricted fields (the first row wins)."""

    def __init__(self, folder, names=dict(SECURITY_FILES)):
        self.entries = {}
        for record in rows(os.path.join(folder, names["Web Security.tq5"])):
            self.entries.setdefault(record["Database Name"].lower(), {"users": {}, "fields": {}})
        for row in rows(os.path.join(folder, names["Web Users_.tq5"])):
            entry = self.entries.get(row["Database Name"].lower())
            user = row["User Name"].lower()
            if entry is None or not user:
                continue
            password, grants = entry["users"].setdefault(user, (row["Password"].lower(), set()))
            words = row["Permissions"].lower()
            if words:
                for word, actions in GRANTS.items():
                    if word in words:
                        grants |= actions
                grants |= {6, 9}
        for row in rows(os.path.join(folder, names["Web Fields_.tq5"])):
            entry = self.entries.get(row["Database Name"].lower())
            if entry is not None and row["Field Name"]:
                entry["fields"].setdefault(row["Field Name"].lower(), row["Restrictions"].lower())

    def allows(self, database, user, action):
        entry = self.entries.get(database)
        return bool(entry) and user in entry["users"] and action in entry["users"][user][1]

    def password_ok(self, database, user, password):
        entry = self.entries.get(database)
        stored = entry["users"][user][0] if entry and user in entry["users"] else ""
        return stored.strip() != "" and stored == password

    def restricted(self, database, restriction):
        return [f for entry in (self.entries.get(database), self.entries.get(ALL_DATABASES)) if entry
                for f, words in entry["fields"].items() if restriction in words]

    def expected(self, database, user, password, action, values, record=None, findany=False, recid=False):
        """The guard's answer as Python reads the rules: 0 when admitted (the action then succeeds)."""
        user, password = user.lower(), password.lower()
        if action == 9:
            return 0
        admitted = self.allows(ALL_DATABASES, ALL_USERS, action) or (
            self.password_ok(ALL_DATABASES, user, password) and self.allows(ALL_DATABASES, user, action))
        if not admitted and not self.allows(database, ALL_USERS, action):
            if database not in self.entries or user not in self.entries[database]["users"]:
                return 971
            if not self.password_ok(database, user, password):
                return 972
            if not self.allows(database, user, action):
                return 974
        given = {k.lower(): v for k, v in values.items()}
        stored = {k.lower(): v for k, v in (record or {}).items()}
        exact = lambda field: given.get(field, "").strip() != "" and given[field].lower() == stored.get(field, "\0").lower()
        if action in (1, 2):
            fields = self.restricted(database, "exactsearch")
            if findany:
                return 975 if fields else 0
            if recid:
                return 0 if all(exact(f) for f in fields) else 975
            marks = ("*", "@", "!", "=", "..", "//")
            for field in fields:
                value = given.get(field, "")
                if action == 2 or not value.strip() or any(m in value for m in marks) or values.get("op") != "eq":
                    return 975
            return 0
        if action in (4, 5):
            flag = "exactupdate" if action == 4 else "exactdelete"
            return 0 if all(exact(f) for f in self.restricted(database, flag)) else 975
        return 0


def raw(port, query, credentials):
    auth = ("-u", credentials) if credentials is not None else ()
    status, _, body = http.curl(port, "/QVPro?" + query, *auth)
    check(status == 200, f"{query} as {credentials}: status {status}")
    return body


def latin(text):
    """A value as a request sends it (the driver's Windows bytes, percent-encoded)."""
    return urllib.parse.quote(text.replace("\x8e", "\xe9"), encoding="latin-1", safe="")


def read_back(port, record):
    """The record as the administrator finds it by its ID and Name (ExactSearch asks for both)."""
    reply = read_raw(raw(port, f"-db={DB}&-format=-raw&-normal=false&-recid={record['id']}&Name={latin(record['Name'])}"
                               "&-find", "admin:root"))
    found = reply.get("rows", [])
    return {n: (v[0] if v else b"") for n, v in found[0].items()} if len(found) == 1 else None


def check_raw_table(port, model):
    records = [dict(r, id=str(n)) for n, r in enumerate(rows_of_data(), 1)]
    by_id = {r["id"]: dict(r) for r in records}
    bob, cafe, ann = records
    # (credentials, action, request values, record named by -recid, what an admitted request changes: the
    # values sent but for the read-only fields, the record gone, a new record)
    cases = [
        ("kay:secret", "-findall", {}, None, None),
        ("kay:secret", "-find", {"op": "eq", "Name": "Bob"}, None, None),
        ("someone:any", "-find", {"op": "eq", "Name": "Ann"}, None, None),
        (None, "-find", {"op": "eq", "Name": "Ann"}, None, None),
        ("kay:secret", "-find", {"op": "eq", "Name": "B*"}, None, None),
        ("kay:secret", "-find", {"op": "cn", "Name": "Bo"}, None, None),
        ("kay:secret", "-find", {"op": "eq", "Name": "B..z"}, None, None),
        ("kay:secret", "-findany", {}, None, None),
        ("kay:secret", "-find", {}, bob, None),
        ("kay:secret", "-find", {"Name": "bob"}, bob, None),
        ("kay:secret", "-find", {"Name": "Ann"}, bob, None),
        ("kay:other", "-edit", {"Name": "Bob", "Amount": "13"}, bob, "edit"),
        ("kay:secret", "-edit", {"Name": "BOB", "Amount": "14"}, bob, "edit"),
        ("kay:secret", "-edit", {"Name": "Robert", "Amount": "15"}, bob, "edit"),
        ("kay:secret", "-edit", {"Amount": "16"}, bob, "edit"),
        ("kay:secret", "-delete", {"Name": "Ann"}, ann, "gone"),
        ("nopass:", "-edit", {"Name": "Ann", "Amount": "1"}, ann, "edit"),
        ("nopass:anything", "-edit", {"Name": "Ann", "Amount": "2"}, ann, "edit"),
        ("nopass:anything", "-find", {"op": "eq", "Name": "Ann"}, None, None),
        ("eve:pw", "-edit", {"Name": "Ann", "Amount": "3"}, ann, "edit"),
        (None, "-edit", {"Name": "Ann", "Amount": "4"}, ann, "edit"),
        ("admin:wrong", "-edit", {"Name": "Ann", "Amount": "5"}, ann, "edit"),
        ("admin:root", "-edit", {"Name": "Caf\x8e", "Amount": "8", "Fixed": "forged"}, cafe, "edit"),
        ("kay:secret", "-new", {"Name": "Kay", "Amount": "21"}, None, "new"),
        ("nopass:anything", "-new", {"Name": "Nop", "Amount": "22"}, None, "new"),
        ("admin:root", "-delete", {"Name": "Ann"}, ann, "gone"),
        (None, "-dbnames", {}, None, None),
    ]
    for credentials, action, values, record, change in cases:
        user, _, password = (credentials or ":").partition(":")
        expected = model.expected(DB, user, password, ACTIONS[action], values, record,
                                  findany=action == "-findany", recid=record is not None)
        query = "-format=-raw&" if action == "-dbnames" else f"-db={DB}&-format=-raw&-normal=false&"
        if record is not None:
            query += f"-recid={record['id']}&"
        query += "".join(f"-op={v}&" if k == "op" else f"{k}={latin(v)}&" for k, v in values.items()) + action
        body = raw(port, query, credentials)
        first = body.split(VT)[0]
        got = int(first) if first.isdigit() else first[:20]
        check(got == expected, f"{query} as {credentials}: {got!r}, Python expects {expected}")
        reply = read_raw(body) if got == 0 and action != "-dbnames" else {}
        for row in reply.get("rows", []):
            check(row.get("Secret") == [], f"{query}: the DontShow field has no value: {row.get('Secret')!r}")
        if action in ("-find", "-findall") and got == 0:
            check(len(reply.get("rows", [])) == 1, f"{query}: one record found: {reply!r:.200}")
        # Python's state of the file: the admitted change applied, nothing else.
        if got == 0 and change == "gone":
            del by_id[record["id"]]
            check(read_back(port, record) is None, f"{query}: record {record['id']} is gone")
        elif got == 0 and change == "new":
            ids = reply.get("ids", [])
            check(len(ids) == 1, f"{query}: the new record's ID: {reply!r:.200}")
            if ids:
                by_id[str(ids[0])] = dict(values, id=str(ids[0]), Secret="", Fixed="")
        elif got == 0 and change == "edit":
            read_only = model.restricted(DB, "readonly")
            by_id[record["id"]].update({k: v for k, v in values.items() if k.lower() not in read_only})
        # Every record as the administrator reads it back equals that state (a refusal changed nothing).
        for key, kept in by_id.items():
            now = read_back(port, kept)
            want = {"Name": kept["Name"].replace("\x8e", "\xe9").encode("latin-1"), "Amount": kept["Amount"].encode(),
                    "Secret": b"", "Fixed": kept["Fixed"].encode()}
            check(now == want, f"after {query} as {credentials}: record {key} {now!r}, Python expects {want!r}")
        # The next request without a user is refused: the file is not left under the switched password.
        body = raw(port, f"-db={DB}&-format=-raw&-recid={bob['id']}&Name=Bob&Amount=99&-edit", None)
        check(body.split(VT)[0] == b"971", f"after {query}: an edit without a user refused: {body[:20]!r}")
    # A request to the security file itself: remote administration is off.
    body = raw(port, "-db=Web%20Security.tq5&-format=-raw&-findall", "admin:root")
    check(body.split(VT)[0] == b"971", f"the security file is not served: {body[:20]!r}")
    return by_id


def rows_of_data():
    fields = [line.split()[1] for line in DATA.splitlines() if line.startswith("field ")]
    return [dict(zip(fields, line[7:].split("|"))) for line in DATA.splitlines() if line.startswith("record ")]


def build(wine, args, path, description):
    built = subprocess.run([args.wine_run, args.tqdb, "build", server.winpath(path), server.winpath(description)],
                           env=wine.env, capture_output=True)
    check(built.returncode == 0, f"tqdb build {os.path.basename(path)}: {built.stdout[-300:]!r} {built.stderr[-300:]!r}")


def check_raw(args, work):
    wine = server.Wine(args, work)
    wine.database = os.path.join(work, "guards.TQ5")
    data = os.path.join(work, "guards.txt")
    with open(data, "w", encoding="latin-1") as f:
        f.write(DATA)
    build(wine, args, wine.database, data)
    for name, description in SECURITY_FILES:
        build(wine, args, os.path.join(work, name), os.path.join(args.security, description))
    model = Permissions(args.security)
    stop_file = os.path.join(work, "stop")
    port = http.free_port()
    wine.set_registry(*server.settings(port), '"QVProSecurity"="0"')
    wine.trace()
    opened = [word for name, _ in SECURITY_FILES for word in ("open", server.winpath(os.path.join(work, name)))]
    process = wine.start(args, *opened, "password", "browse",
                         "serve", server.winpath(stop_file), "privileges", "shutdown")
    kept = None
    try:
        check(server.wait_listening(port, process), f"the plug-in listens on port {port}")
        if not http.failures:
            kept = check_raw_table(port, model)
        stop(process, stop_file)
    finally:
        if process.poll() is None:
            process.kill()
    trace = wine.trace()
    if http.failures:
        print("the host's trace ends:\n" + trace[-3000:])
    check("host password -> true" in trace and "host privileges 0201" in trace and "left under privileges" not in trace,
          f"the file back under the browse password after every request: {trace[-400:]!r}")
    if kept is None:
        return
    final = stored_records(wine, args, wine.database)
    got = sorted((r["id"].decode(), r.get("Name", b"").decode("latin-1"), r.get("Amount", b"").decode(),
                  r.get("Secret", b"").decode(), r.get("Fixed", b"").decode()) for r in final)
    want = sorted((k, r["Name"], r["Amount"], r["Secret"], r["Fixed"]) for k, r in kept.items())
    check(got == want, f"tqdb records holds the admitted changes alone:\n{got}\nagainst\n{want}")


# ---- automatic publishing under Web Security --------------------------------------------------------------

# The Web Security set of the automatic pages: the committed descriptions' fields, relationships and
# layout with records of their own.
AUTO_RECORDS = {
    "web_security.txt": ["guarded.tq5|", "exact.tq5|"],
    "web_users.txt": ["guarded.tq5|All Users||Browse Edit Create", "exact.tq5|All Users||Browse"],
    "web_fields.txt": ["guarded.tq5|Secret|DontShow", "exact.tq5|Name|ExactSearch"],
}
SECRETS = ("Vault-A1", "Vault-G2")
VALUES = ("Ada", "Paris", "Grace", "Rome")


def violation_in_browser(work, port, path):
    """The alert the error page's script gives (answered as a user would; the script then leaves the page)."""
    browser = chromium_pipe.Chromium(work)
    try:
        browser.call("Network.enable", session=True)
        token = base64.b64encode(b"web:any").decode()
        browser.call("Network.setExtraHTTPHeaders", session=True, headers={"Authorization": "Basic " + token})
        browser.events.clear()
        browser.call("Page.navigate", session=True, url=f"http://127.0.0.1:{port}{path}")
        return browser.wait_event("Page.javascriptDialogOpening")["params"]["message"]
    finally:
        browser.close()


NAMES = "Array.prototype.map.call(document.querySelectorAll('[name]'), function (e) { return e.name; })"


def check_auto(args, work):
    import web_plugin_auto_pages_test as pages  # the page reader and the script's links
    wine = server.Wine(args, work)
    folder = os.path.join(work, "auto")
    os.makedirs(folder)
    wine.database = os.path.join(folder, "guarded.TQ5")
    build(wine, args, wine.database, args.description)
    build(wine, args, os.path.join(folder, "exact.TQ5"), args.description)
    for name, description in SECURITY_FILES:
        path = os.path.join(folder, description)
        lines = [line for line in open(os.path.join(args.security, description)) if not line.startswith("record ")]
        fields = next((n for n, line in enumerate(lines) if not line.startswith(("field ", "#"))), len(lines))
        lines[fields:fields] = [f"record {record}\n" for record in AUTO_RECORDS[description]]
        with open(path, "w") as f:
            f.writelines(lines)
        build(wine, args, os.path.join(folder, name), path)
    stop_file = os.path.join(work, "stop-auto")
    port = http.free_port()
    wine.set_registry(*server.settings(port), '"QVProSecurity"="0"', '"AutoPages"="1"')
    opened = [word for name in ("exact.TQ5",) + tuple(n for n, _ in SECURITY_FILES)
              for word in ("open", server.winpath(os.path.join(folder, name)))]
    process = wine.start(args, *opened, "password", "owner",
                         "serve", server.winpath(stop_file), "shutdown")
    try:
        check(server.wait_listening(port, process), f"the plug-in listens on port {port} for the automatic pages")
        if http.failures:
            return
        crawl = pages.Crawl(port, args.files, args.made, work)
        auth = ("-u", "web:any")
        home, _ = crawl.visit("/", "the homepage")
        starts = {}
        for link in home.links:
            if link.startswith("QVRes/QVPro?"):
                query = {k.lower(): v.lower() for k, v in urllib.parse.parse_qsl(link.partition("?")[2])}
                starts[query.get("-db", "")] = "/" + link
        check({"guarded.tq5", "exact.tq5"} <= set(starts), f"both files' start links: {home.links}")
        if "guarded.tq5" not in starts:
            return
        form, text = crawl.visit(starts["guarded.tq5"], "guarded.tq5's form view", *auth)
        links = crawl.links(form, ["table", "edit"])
        pages_of = [("form view", starts["guarded.tq5"]), ("table view", links.get("table", "")),
                    ("edit page", links.get("edit", ""))]
        for what, path in pages_of:
            check(path.startswith("/QVRes/"), f"guarded.tq5's {what} link: {path!r}")
            if not path.startswith("/QVRes/"):
                continue
            _, text = crawl.visit(path.partition("#")[0], f"guarded.tq5's {what}", *auth)
            check("Ada" in text and not any(s in text for s in SECRETS) and 'name="secret"' not in text.lower(),
                  f"guarded.tq5's {what} holds no Secret: {text[:300]!r}")
            if shutil.which("chromium"):
                dom, names = shown(port, path.partition("#")[0], "any", ["document.documentElement.outerHTML", NAMES], work)
                check("Ada" in dom and "Vault" not in dom and "Secret" not in names,
                      f"Chromium's DOM of guarded.tq5's {what} has no Secret: {names}")
        if links.get("table"):
            _, text = crawl.visit(links["table"].partition("#")[0], "guarded.tq5's table view", *auth)
            check(all(v in text for v in VALUES), f"guarded.tq5's table view lists both records: {text[-400:]!r}")
        # exact.tq5: its own start page's table view, and a find by Name's exact value for contrast.
        table = re.sub("guarded[.]tq5", "exact.tq5", links.get("table", ""), flags=re.I)
        check("exact.tq5" in table.lower(), f"exact.tq5's table view link: {table!r}")
        status, _, body = http.curl(port, table.partition("#")[0], *auth)
        text = body.decode("cp1252", errors="replace")
        check(status == 200 and "<TITLE>Field security violation</TITLE>" in text and
              not any(v in text for v in VALUES + SECRETS),
              f"exact.tq5's table view is the field-violation page: {status} {text[:300]!r}")
        found = (f"/QVRes/QVPro?-db=exact.tq5&-lay=Entry&-format=ZFormVwCSS.htm&-error=ZErr.htm&-op=eq&Name=Ada"
                 "&-find")
        _, text = crawl.visit(found, "exact.tq5's form view found by Name", *auth)
        check("Vault-A1" in text, f"exact.tq5 found by Name's exact value shows Secret: {text[-400:]!r}")
        if shutil.which("chromium"):
            said = violation_in_browser(work, port, table.partition("#")[0])
            check(said == "Field security violation:\n\nThe request uses a field that these privileges do not allow.",
                  f"Chromium's alert on exact.tq5's table view: {said!r}")
            dom, = shown(port, found, "any", ["document.documentElement.outerHTML"], work)
            check("Vault-A1" in dom, "Chromium shows exact.tq5's Secret where no DontShow applies")
        stop(process, stop_file)
    finally:
        if process.poll() is None:
            process.kill()


def main():
    parser = argparse.ArgumentParser()
    for option in ("--wine-run", "--program", "--modules", "--build", "--tqdb", "--security", "--description",
                   "--files", "--made"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="web-security-")
    try:
        check_raw(args, work)
        check_auto(args, work)
    finally:
        server.Wine(args, work).set_registry()
        shutil.rmtree(work, ignore_errors=True)
    if http.failures:
        print(f"{len(http.failures)} failure(s)")
        return 1
    print("the Web Security guard answered as its databases say, in raw replies and automatic pages")
    return 0


if __name__ == "__main__":
    sys.exit(main())
