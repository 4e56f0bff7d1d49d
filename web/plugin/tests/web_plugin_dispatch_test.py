#!/usr/bin/env python3
"""Requests for "/QVPro" reach the dispatcher of the web plug-in that the
program's plug-in host runs under Wine on a copy of a database that is open
but not shared to the web. Checked with curl against what the request and
the file call for (the action last, as the request language reads it): raw replies and name lists as "text/plain" with
"X-Content-Type-Options: nosniff"; the list of web databases empty (the file
is not marked for the web plug-in); a find in it refused with 973; database
names that could climb out of the Web folder ("../", "..\\", "%2e%2e",
"C:", UNC) refused alike; a database not open answering 100; a request
without an action 4; an XML request refused with 401 and a realm naming the
database; relay headers from a client that is not the configured relay
changing nothing. Then, on a file `tqdb build` made multi-user with the web
plug-in turned on: the name list holds it; the XML result and the
data-source-object document with their DTDs are valid by xmllint and list
the records of the description; a find by a
record ID it gave answers that record alone; a layout whose portal shows a
related field lists it as "Mates::Name" with the record's related rows; a
new record made over curl through that layout, with a value for the
related field, is in the file after the host has closed it with one new
related row holding its team, as `tqdb records` prints them. The
built-in homepage ("/", automatic web publishing on), read by html.parser:
no link while no file is shared, then one link named by the shared file,
whose query (urllib.parse) opens its style theme's start page.
"""
import argparse
import html.parser
import os
import shutil
import subprocess
import sys
import tempfile
import urllib.parse
import xml.etree.ElementTree as ET

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "server", "tests"))
import web_plugin_server_test as server  # noqa: E402  (the Wine runner and registry helpers)
import web_server_http_test as http  # noqa: E402  (curl and the failure list)

check = http.check
VT = b"\x0b"


def raw(port, query, *options):
    status, headers, body = http.curl(port, "/QVPro?" + query, *options)
    check(status == 200, f"{query}: status {status}")
    check(headers.get("content-type") == "text/plain", f"{query}: plain text, not {headers.get('content-type')}")
    check(headers.get("x-content-type-options") == "nosniff", f"{query}: nosniff")
    return body


class Anchors(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.links, self.title, self._in = [], "", None

    def handle_starttag(self, tag, attrs):
        if tag in ("a", "title"):
            self._in = tag
        if tag == "a":
            self.links.append([dict(attrs).get("href", ""), ""])

    def handle_endtag(self, tag):
        self._in = None

    def handle_data(self, data):
        if self._in == "a":
            self.links[-1][1] += data
        elif self._in == "title":
            self.title += data


def home_links(port):
    status, headers, body = http.curl(port, "/")
    check(status == 200 and headers.get("content-type") == "text/html", f"the homepage: {status} {headers}")
    parser = Anchors()
    parser.feed(body.decode("latin-1"))
    check("Tabulo Pro" in parser.title, f"the homepage's title names the product: {parser.title!r}")
    return parser.links


def check_home(port, name):
    """One link named by the shared file to its theme's start page: the text table theme (style 5) of its
    web setup, opening with the table view's layout, Entry."""
    links = home_links(port)
    check([text for _, text in links] == [name], f"one link, named by the file: {links!r}")
    if not links:
        return
    href = links[0][0]
    path, _, query = href.partition("?")
    check(path == "QVRes/QVPro", f"the link goes to the start page resource: {href!r}")
    check(urllib.parse.parse_qsl(query, keep_blank_values=True) ==
          [("-DB", name), ("-Lay", "Entry"), ("-Token", "25"), ("-Format", "ZTableVwTxt.htm"), ("-Error", "ZErr.htm"),
           ("-Findall", "")], f"the start link of the file's web setup: {href!r}")


def stop(process, stop_file):
    open(stop_file, "w").close()
    try:
        process.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        check(False, "the plug-in host ends at the stop file")


def check_dispatch(port, database):
    name = os.path.basename(database).lower()
    check(raw(port, "-format=-raw&-dbnames") == b"0" + VT, "no database is shared to the web")
    check(raw(port, "-dbnames") == b"0" + VT, "the name list without a format is the plain list")
    body = raw(port, f"-db={name}&-format=-raw&-findall")
    check(body == b"973" + VT, f"a file not shared to the web is refused: {body!r}")
    for climbing in ("../" + name, "..%5c" + name, "%252e%252e/" + name, "C:" + name, "%5c%5cserver%5cshare%5c" + name):
        body = raw(port, f"-db={climbing}&-format=-raw&-dbopen")
        check(body == b"973" + VT, f"-db={climbing} is refused: {body!r}")
        body = raw(port, f"-db={climbing}&-format=-raw&-findall")
        check(body == b"973" + VT, f"-db={climbing} finds nothing: {body!r}")
    body = raw(port, "-db=not-open.tq5&-format=-raw&-findall")
    check(body == b"100", f"a database that is not open: {body!r}")
    body = raw(port, "-db=x&-format=-raw")
    check(body == b"4", f"a request without an action: {body!r}")
    status, headers, body = http.curl(port, f"/qvpro?-db={name}&-format=-dso_xml&-layoutnames")
    check(status == 401, f"an XML request is challenged: {status}")
    check(headers.get("www-authenticate") == f'Basic realm="Database {name}"',
          f"the realm names the database: {headers.get('www-authenticate')!r}")
    check(home_links(port) == [], "no file is shared: the homepage links none")
    # Relay headers count only from the configured relay (none here).
    body = raw(port, "-format=-raw&-dbnames", "-H", "X-QVProRelay-RemoteAddr: 5.5.5.5")
    check(body == b"0" + VT, f"relay headers from a client change nothing: {body!r}")


def described_records(description):
    """The records of a build description: one dict of field values each."""
    fields, records = [], []
    for line in open(description):
        words = line.split()
        if len(words) == 3 and words[0] == "field" and not records:
            fields.append(words[1])
        elif line.startswith("record "):
            records.append(dict(zip(fields, line[7:].rstrip("\n").split("|"))))
    return records


def listed_values(listed):
    """`tqdb records` output as one dict of field values per record."""
    records = []
    for line in listed.splitlines():
        if line.startswith("record "):
            records.append({})
        elif line.startswith("  ") and " = " in line and records:
            name, value = line.strip().split(" = ", 1)
            records[-1][name] = value
    return records


def raw_items(body):
    return body.split(VT)


def check_shared(port, database, records):
    name = os.path.basename(database).lower()
    check(raw(port, "-dbnames") == b"0" + VT + os.path.splitext(os.path.basename(database))[0].encode() + VT,
          "the shared file is in the name list")
    status, headers, body = http.curl(port, f"/QVPro?-db={name}&-format=-qvp_xml_dtd&-findall")
    check(status == 200 and headers.get("content-type") == "text/xml; charset=utf-8", f"XML reply: {status} {headers}")
    lint = subprocess.run(["xmllint", "--noout", "--valid", "-"], input=body, capture_output=True)
    check(lint.returncode == 0, f"the XML result is valid: {lint.stderr.decode(errors='replace')}")
    ids = {}
    if lint.returncode == 0:
        root = ET.fromstring(body)
        rows = list(root.iter("ROW"))
        names = [row.find("COL").findtext("DATA") for row in rows]
        check(names == [r["Name"] for r in records], f"the XML rows are the records: {names}")
        check(root.find("RESULTSET").get("FOUND") == str(len(records)), "the found count")
        ids = {row.find("COL").findtext("DATA"): row.get("RECORDID") for row in rows}
    status, headers, body = http.curl(port, f"/QVPro?-db={name}&-format=-dso_xml_dtd&-findall")
    lint = subprocess.run(["xmllint", "--noout", "--valid", "-"], input=body, capture_output=True)
    check(status == 200 and lint.returncode == 0,
          f"the data-source-object result is valid: {status} {lint.stderr.decode(errors='replace')}")
    if lint.returncode == 0:
        rows = [(row.findtext("Name"), row.findtext("City"), float(row.findtext("Amount")))
                for row in ET.fromstring(body).iter("ROW")]
        check(rows == [(r["Name"], r["City"], float(r["Amount"])) for r in records],
              f"the data-source-object rows are the records: {rows}")
    # A find by record ID (the plug-in host has no window to run finds by value in).
    last = records[-1]
    items = raw_items(raw(port, f"-db={name}&-format=-raw&-recid={ids.get(last['Name'], '0')}&-find"))
    check(items[0] == b"0" and last["Name"].encode() in items and last["City"].encode() in items and
          not any(r["Name"].encode() in items for r in records[:-1]), f"the find by record ID: {items!r}")
    check_home(port, os.path.basename(database))
    # Through layout Entry the portal's field is listed with its relationship
    # and shows the record's related rows (Alan alone in team C).
    items = raw_items(raw(port, f"-db={name}&-lay=Entry&-format=-raw&-recid={ids.get(last['Name'], '0')}&-find"))
    check(b"Mates::Name" in items and items.count(b"Alan") == 2, f"the related field through layout Entry: {items!r}")
    # A value for it goes into a new record of the same team.
    body = raw(port, f"-db={name}&-lay=Entry&-format=-raw&Name=Hopper&City=Oslo&Amount=40&Team=D&Mates::Name=Kay&-new")
    check(raw_items(body)[0] == b"0", f"a new record over curl: {body[:40]!r}")
    check(b"Kay" in raw_items(body), f"the new record's related row: {body!r}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--database", required=True)
    parser.add_argument("--modules", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--shared-database", required=True)
    parser.add_argument("--shared-description", required=True)
    parser.add_argument("--tqdb", required=True)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="web-plugin-dispatch-")
    wine = server.Wine(args, work)
    wine.database = os.path.join(work, "web.TQ5")
    shutil.copy(args.database, wine.database)
    stop_file = os.path.join(work, "stop")
    process = None
    try:
        port = http.free_port()
        wine.set_registry(*server.settings(port), '"AutoPages"="1"')
        process = wine.start(args, "serve", server.winpath(stop_file), "shutdown")
        check(server.wait_listening(port, process), f"the plug-in listens on port {port}")
        if not http.failures:
            check_dispatch(port, wine.database)
        stop(process, stop_file)
        # The same host on the shared file.
        wine.database = os.path.join(work, "shared.TQ5")
        shutil.copy(args.shared_database, wine.database)
        os.remove(stop_file)
        process = wine.start(args, "serve", server.winpath(stop_file), "shutdown")
        check(server.wait_listening(port, process), f"the plug-in listens on port {port} again")
        if not http.failures:
            check_shared(port, wine.database, described_records(args.shared_description))
        stop(process, stop_file)
        listed = subprocess.run([args.wine_run, args.tqdb, "records", server.winpath(wine.database)], env=wine.env,
                                capture_output=True).stdout.decode("latin-1")
        described = len(described_records(args.shared_description))
        check("Hopper" in listed and "Oslo" in listed and f"{described + 2} records" in listed,
              f"tqdb records shows the new record and its related row: {listed!r}")
        listed_records = listed_values(listed)
        related = [r for r in listed_records if r.get("Name") == "Kay"]
        check(related == [{"Name": "Kay", "Team": "D"}], f"the related row holds the new record's team only: {related!r}")
        check({"Name": "Hopper", "City": "Oslo", "Amount": "40", "Team": "D"} in listed_records,
              f"the new record's own values: {listed_records!r}")
    finally:
        if process and process.poll() is None:
            process.kill()
        wine.set_registry()
        shutil.rmtree(work, ignore_errors=True)
    if http.failures:
        print(f"{len(http.failures)} failure(s)")
        return 1
    print("every /QVPro request reached the dispatcher as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
