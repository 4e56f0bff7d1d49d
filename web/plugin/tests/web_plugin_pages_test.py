#!/usr/bin/env python3
"""Format files of the Web folder rendered by the web plug-in that the
program's plug-in host runs under Wine, checked with curl against what
`tqdb records` says the file holds and Python versions of the encoders: a
record section over 60 records at skip 0, 25 and 50 with the record numbers,
IDs and page ranges; a value with quotes,
"<", "&", CR LF and bytes 128-255 (entered with -new over curl) in the four
field encodings; that value as a cookie for 60 minutes beside one expired
5 minutes ago (http.cookies, email.utils, curl's jar by -c and -b, the page
showing it as text, a hostile cookie sent by a client shown as text);
headless Chromium's DOM of a layout field listing's controls equal to what
html5lib finds in the page, a cookie set by one load shown by the next in
one profile, a screenshot; a token carrying CR LF adds no header line to a content
type or a header section, by the token tag too (curl -i); a case file of conditions rendered
under tokens, a cookie, the first record's fields, an error (as the -error
page) and three passwords of the file beside none (curl -u), each line as
web_condition_rules (the rules in Python) evaluates it, where
"1.eq.1).or.(1" and ".neq." flip nothing, and a wrong password's security
page; an inline action's new record shown by the page's reload, `tqdb
records` holding it once per load, refused (972) under a browse-only
password, and a nested delete refused (972) under it; twenty wrong
passwords from one address taking at least 5 s in all while the right one
is taken from another (curl --interface); a POST edit of a 1,000,000-byte
Note leaving its first 64,000 bytes in the file, as import cuts a value
(`tqdb records`); one guard table of
no, a full, a browse-only (its group may not see Note) and a wrong password
and a -db climbing out ("../") over the field tag in both encodings, a
portal, an inline action's body, a condition, a layout field listing's
controls, the token and user name tags and the XML forms, a value holding a
tag or an img element shown as text (html5lib finds no img element); format
names that climb out
of the Web folder, name a drive or a database give the built-in
format-not-found page and never the sentinel beside the folder; a format
file rewritten at the same size renders its new text on the next request
(three versions, each twice) and is missing once removed; error pages
from the built-in pages, the Web folder's "Error/" folder and -error; a
format from a field of the record -recid names; "[qvp-layoutobjects]" of
layout Entry, read by html.parser: the part band, then each field's DIV at
its layout coordinates holding its value for the first record; every
"[qvp-image]" URL of a listing fetched with curl: the bytes `cmp` equal to
the item `tqdb items` extracts, typed image/jpeg or image/gif with their
length, the same picture by record ID and field and by the URL of the XML
result (ElementTree), "Image not found." (404)
for a record without one; the web-setup tags and "cansort" over the web
setup `tqdb build` wrote; a request's mail (-mailformat over the page's
found records) reaching an aiosmtpd server on loopback through the MailHost,
MailRecipients and MailPort settings, its Subject's "é" sent as 0xE9 and its
body's records as `tqdb records` lists them, while a request naming another
mail host sends nothing; an inline action's mail, its format rendered over
the one record the action found, reaching the same server; a client leaving
right after asking for a long page logged as "HTTP session disconnected."
while the next request is served. The file holds 60 records with text,
numbers (negative and one zero), dates, times, styled text, repetitions,
JPEG, GIF and PICT pictures, a JPEG referred to by its path and a movie, a
self-join portal, the field's own value list and a second one, and layout
Formats: its dates and times on every record as Python writes the stored
values in the layout's formats, its pictures' tags and JPEGs (identify,
compare against the referred file; the Web folder's JPEG and movie by the
server's own URLs, their bytes by SHA-256), portal rows (0, 3 and 5) equal to
`tqdb related`, options and list items equal to `tqdb valuelists`
(html5lib); a list page, the file-not-found page and the security page
holding "<img src=x onerror=document.title=1>": no such element in
html5lib's tree nor in headless Chromium's DOM, the title unchanged; the
list, portal and value-list pages' screenshots read by tesseract; a
portal's related picture on a layout page linked in the file holding it and
drawn in Chromium (its pixels); an edit page's new related row, posted,
making a related record (`tqdb records`).
With "--checks guards" the conditions, the guard table and the inline
actions' new records and refusals are checked instead (they change the
file), each run over its own copy of the fixture.
"""
import datetime
import email.utils
import hashlib
import http.cookies as http_cookies
import html.parser
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.parse
import xml.etree.ElementTree as ET

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "server", "tests"))
sys.path.insert(0, os.path.join(here, "..", "..", "core", "tests"))
import web_plugin_server_test as server  # noqa: E402  (the Wine runner and registry helpers)
import web_server_http_test as http  # noqa: E402  (curl and the failure list)
import web_mail_test as mail  # noqa: E402  (the aiosmtpd inbox)
from aiosmtpd.controller import Controller  # noqa: E402
from web_core_oracle import OTHER_PAIRS, mac_char  # noqa: E402  (the character tables' rules)
sys.path.insert(0, here)
import chromium_pipe  # noqa: E402  (headless Chromium over its pipe)
import web_condition_rules as conditions  # noqa: E402  (the conditions' rules in Python)

check = http.check
SENTINEL = "sentinel-beside-the-web-folder"
HOSTILE = b'"q" <b> & x\r\ny ' + bytes(range(128, 256, 3))

FORMATS = {
    "list.htm": "[qvp-rangestart]-[qvp-rangeend] of [qvp-currentfoundcount] ([qvp-rangesize])<ul>[qvp-record]"
                "<li>[qvp-currentrecordnumber]:[qvp-currentrecid]:[qvp-field: Name]|[qvp-field: amount]</li>\n"
                "[/qvp-record]</ul>",
    "encode.htm": "[qvp-record]<<H>>[qvp-field: note]<<B>>[qvp-field: Note, BREAK]<<R>>[qvp-field: note, raw]"
                  "<<U>>[qvp-field: note, url]<<E>>[/qvp-record]",
    "type.htm": "[qvp-contentmimetype: text/{currenttoken}]typed",
    "header.htm": "[qvp-header]HTTP/1.0 200 OK\r\nX-Token: [qvp-field: note, raw]\r\n[/qvp-header]header",
    "tokenheader.htm": "[qvp-header]HTTP/1.0 200 OK\r\nX-Token: [qvp-currenttoken: 0, raw]|[qvp-currenttoken]\r\n"
                       "[/qvp-header]token",
    "mail.txt": "[qvp-record][qvp-field: Name]|[qvp-field: Amount]\r\n[/qvp-record].\r\nend",
    "inline.htm": "[qvp-inlineaction: -db=pages.tq5, -recid={currenttoken}, -find=, -mailhost=127.0.0.1, "
                  "-mailto=shop@example.org, -mailfrom=web@example.org, -mailsub=Inline, -mailformat=mail.txt]"
                  "[qvp-currenterror] [qvp-record][qvp-field: Name][/qvp-record][/qvp-inlineaction]",
    "nested.htm": "[qvp-inlineaction: -db=pages.tq5, Name={currenttoken}, Amount=5, -new][qvp-currenterror]"
                  "[qvp-record]:[qvp-currentrecid]:[qvp-field: Name][/qvp-record][/qvp-inlineaction]|"
                  "[qvp-record]<[qvp-currentrecid]:[qvp-field: Name]>[/qvp-record]",
    "guard.htm": "<html><body>[qvp-record]<p>F=[qvp-field: Note]|B=[qvp-field: Note, break]|P=[qvp-portal: Mates]"
                 "[qvp-field: Mates::Note];[/qvp-portal]|I=[qvp-inlineaction: -db=pages.tq5, -recid={currentrecid}, -find]"
                 "[qvp-currenterror]:[qvp-record][qvp-field: Note][/qvp-record][/qvp-inlineaction]|C=[qvp-if: note .eq. "
                 "{field:note}]shown[qvp-else]other[/qvp-if]|T=[qvp-currenttoken]|U=[qvp-clientusername]|</p>"
                 "<form>[qvp-layoutfields][qvp-fieldinput][/qvp-layoutfields]</form>[/qvp-record]</body></html>",
    "nesteddelete.htm": "[qvp-inlineaction: -db=pages.tq5, -recid={currenttoken}, -delete][qvp-currenterror]"
                        "[/qvp-inlineaction]",
    "err.htm": "custom error [qvp-if: currenterror .eq. 101]no record[qvp-else]other[/qvp-if]",
    "layout.htm": "<html><body>[qvp-layoutobjects]</body></html>",
    "layoutedit.htm": "<html><body>[qvp-layoutobjects: -edit]</body></html>",
    "setup.htm": "[qvp-if: cansort .eq. true]sorts[qvp-else]none[/qvp-if]|[qvp-adjunctablelayout]|"
                 "[qvp-adjuncformlayout]|[qvp-adjuncsearchlayout]|[qvp-currentstyle, raw]|[qvp-currentstyleid]",
    "cookie.htm": "[qvp-setcookie: who={field:note}, expires=60, path=/][qvp-setcookie: gone=1, expires=-5]set",
    "showcookie.htm": "<p>[qvp-cookie: who]</p>",
    "controls.htm": "<html><body><form>[qvp-record][qvp-layoutfields]<p>[qvp-fieldinput]</p>[/qvp-layoutfields]"
                    "[/qvp-record]</form></body></html>",
    "pictures.htm": "[qvp-record][qvp-currentrecordnumber] [qvp-currentrecid] [qvp-image: Photo]\n[/qvp-record]",
    "formats.htm": "[qvp-record]<p>[qvp-currentrecordnumber]<i>[qvp-field: Born, format]</i><b>[qvp-field: At, format]"
                   "</b><u>[qvp-field: Photo, format]</u><s>[qvp-field: Amount, format]</s></p>\n[/qvp-record]",
    "portal.htm": "<html><body style='font: 26px sans-serif'>[qvp-record]<p>[qvp-currentrecordnumber]:"
                  "[qvp-portal: Mates] <span>[qvp-field: Mates::Name]</span>[/qvp-portal]</p>\n[/qvp-record]</body></html>",
    "values.htm": "<html><body style='font: 26px sans-serif'>[qvp-record]<select size=4 style='font: inherit'>"
                  "[qvp-option: Colour]</select><ul>[qvp-valuelist: Size, list=Sizes]<li>[qvp-valuelistitem]</li>"
                  "[/qvp-valuelist]</ul>[/qvp-record]</body></html>",
    "repeats.htm": "[qvp-record]<p>[qvp-repeating: Tags]<i>[qvp-currentrepeatnumber]=[qvp-repeatingitem]</i>"
                   "[/qvp-repeating]</p><q>[qvp-field: Rich, format]</q>\n[/qvp-record]",
    "hostile.htm": "<html><head><title>Hostile list</title></head><body style='font: 26px sans-serif'><ul>[qvp-record]"
                   "<li>[qvp-field: Name]: [qvp-field: Note]</li>[/qvp-record]</ul></body></html>",
    "big.htm": "[qvp-record]" + "<p>[qvp-field: Name] [qvp-field: Amount] [qvp-field: Note]</p>" * 20 + "[/qvp-record]",
}
# The records that hold a picture in Photo, by number, with the item type.
PICTURES = {1: "JPEG", 2: "GIFf", 4: "JPEG"}


def mac_to_windows(data):
    out = bytearray()
    for code in data:
        if code < 128:
            out.append(code)
            continue
        try:
            out += mac_char(code).encode("cp1252")
        except UnicodeEncodeError:
            out.append(OTHER_PAIRS[code])
    return bytes(out)


def html_encode(data, breaks):
    out = bytearray()
    for c in data:
        if c in (34, 38, 60, 62) or c >= 127:
            out += b"&#%d;" % c
        elif breaks and c in (10, 13):
            out += b"<br>"
        else:
            out.append(c)
    return bytes(out)


def url_encode(data):
    keep = set(b"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!'()*,-.")
    return b"".join(bytes([c]) if c in keep else b"%%%02x" % c for c in data)


def make_pictures(work):
    """A JPEG (ImageMagick) and a GIF per picture record; their paths by record number."""
    paths = {}
    for n, kind in PICTURES.items():
        path = os.path.join(work, f"picture{n}.{'jpg' if kind == 'JPEG' else 'gif'}")
        subprocess.run(["convert", "-size", f"{8 * n}x{5 + n}", "plasma:fractal", path], check=True)
        paths[n] = path
    return paths


# The records whose Team relates them to a portal of 3 and one of 5 (the
# relationship Mates joins the file to itself by Team); others have none.
TEAMS = {**{n: "T3" for n in range(10, 13)}, **{n: "T5" for n in range(13, 18)}, 7: "TH", 59: "TH"}
COLOURS = ["red", "green", "blue"]
SIZES = ["S", "M", "L", "XL"]
# A value the pages must show as text: as an element it would set the title.
HOSTILE_IMG = "<img src=x onerror=document.title=1>"
HOSTILE_RECORD = 59


FIELDS = ["Name text", "Amount number", "Note text", "Photo container", "Born date", "At time", "Team text",
          "Colour text", "Size text", "Tags text reps 3", "Rich text"]


def fixture_pictures(work, web, pictures):
    """The containers beyond the stored JPEGs and GIF: a PICT (ImageMagick's, its 512-byte file header
    dropped as the program keeps a picture), a JPEG of the Web folder referred to by its path, and a
    movie of the Web folder referred to by its path. Their container values by record number, and the
    JPEG's path."""
    pict = os.path.join(work, "drawn.pct")
    subprocess.run(["convert", "-size", "24x16", "xc:#2060C0", "pict:" + pict], check=True)
    with open(pict, "rb") as f:
        data = f.read()[512:]
    with open(pict + ".item", "wb") as f:
        f.write(data)
    referred = os.path.join(web, "referred.jpg")
    subprocess.run(["convert", "-size", "30x20", "plasma:fractal", referred], check=True)
    # The movie's bytes only need to come back whole.
    with open(os.path.join(web, "clip.mov"), "wb") as f:
        f.write(os.urandom(5000))
    return {7: "PICT:@" + server.winpath(pict + ".item"), 8: "reference:" + server.winpath(referred),
            9: "movie:" + server.winpath(os.path.join(web, "clip.mov"))}, referred


def born(n):
    """Record n's date as typed (month/day/year), every tenth left empty."""
    if n % 10 == 0:
        return ""
    day = datetime.date(2024, 1, 1) + datetime.timedelta(days=n * 37)
    return f"{day.month}/{day.day}/{day.year}"


def describe(path, pictures, containers):
    lines = ["field " + field for field in FIELDS]
    for n in range(1, 61):
        note = "a format: [qvp-field: name]" if n == 7 else HOSTILE_IMG if n == HOSTILE_RECORD else f"note {n}"
        photo = f"{PICTURES[n]}:@{server.winpath(pictures[n])}" if n in pictures else containers.get(n, "")
        values = [f"Person {n:02d}", "0" if n == 29 else str(n * 7 - 200), note, photo, born(n),
                  f"{n * 5 % 24}:{n * 17 % 60:02d}:{n * 7 % 60:02d}", TEAMS.get(n, ""),
                  COLOURS[n % 4] if n % 4 < 3 else "", SIZES[n % 4], f"a{n};b{n};c{n}" if n % 5 == 0 else ""]
        lines.append("record " + "|".join(values))
    lines += ["styled 3 Rich 0:b:12:FF0000,5:i:10:0000FF bold, then italic", "relate Mates Team - Team",
              # The same join through which related records may be made, for an edit page's new row.
              "relate Crew Team - Team --create",
              "sharing multi QWEB", *(f"password {p} {w:X}" for p, (w, *_) in PASSWORDS.items()),
              # The browse-only password may not see Note at all; the editor's group sees every field.
              "group limited browse", "access limited none Note", "group editors editor",
              "websetup 6 search Entry sort 1", "layout Entry", "part body 200", "field Name 10 10 30 200",
              "field Amount 40 10 60 200", "field Note 70 10 90 200",
              # The formats the pages show: a date, a time, numbers, the field's own list and a second list.
              "layout Formats", "part body 400", "field Amount 10 10 30 100 number 2000 0 negative FF0000",
              "field Born 10 110 30 400 date 6", "field At 40 10 60 200 time 07",
              "field Colour 40 210 60 300 values Colours=" + ",".join(COLOURS),
              "field Size 70 10 90 100 values Sizes=" + ",".join(SIZES), "field Tags 70 110 90 200 reps 3",
              "field Rich 100 10 120 300", "field Photo 130 10 230 200",
              "portal 240 10 390 300 rows 5 relation Mates", "field Name 242 12 270 200 portal 8 relation Mates",
              # The guard table's layout: Note, and the related records' Notes in a portal.
              "layout Guarded", "part body 300", "field Name 10 10 30 200", "field Note 40 10 60 200",
              "portal 70 10 200 300 rows 3 relation Mates", "field Note 72 12 100 200 portal 2 relation Mates",
              # Record 7's team mates (7 and 59) with their pictures in a portal.
              "layout Teamed", "part body 200", "field Name 10 10 30 200",
              "portal 40 10 140 110 rows 2 relation Mates", "field Photo 42 12 90 60 portal 1 relation Mates",
              # An edit page's portal over Crew, which offers a new related row.
              "layout Crew", "part body 200", "field Name 10 10 30 200",
              "portal 40 10 190 300 rows 5 relation Crew", "field Name 42 12 70 200 portal 1 relation Crew"]
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def stored_records(wine, args, database):
    """The records as `tqdb records` prints them: a dict of field values (Macintosh bytes) each."""
    listed = subprocess.run([args.wine_run, args.tqdb, "records", server.winpath(database)], env=wine.env,
                            capture_output=True).stdout.decode("latin-1").replace("\r", "")
    records = []
    for line in listed.split("\n"):
        if line.startswith("record "):
            records.append({"id": str(int(line.split(" id ")[1], 16)).encode()})
        elif line.startswith("  ") and " = " in line and records:
            name, _, shown = line[2:].partition(" = ")
            records[-1][name] = re.sub(r"\\x([0-9A-F]{2})", lambda m: chr(int(m.group(1), 16)), shown).encode("latin-1")
    return records


def page(port, query, *options):
    status, headers, body = http.curl(port, "/QVPro?" + query, *options)
    check(status == 200, f"{query}: status {status}")
    return headers, body


class Titles(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.titles, self.inside = [], False

    def handle_starttag(self, tag, attrs):
        self.inside = tag == "title"

    def handle_data(self, data):
        if self.inside:
            self.titles.append(data)
            self.inside = False


def title(body):
    parser = Titles()
    parser.feed(body.decode("latin-1"))
    return parser.titles[0] if parser.titles else None


def check_records(port, records):
    for skip in (0, 25, 50):
        _, body = page(port, f"-db=pages.tq5&-format=list.htm&-skip={skip}&-max=25&-findall")
        shown = records[skip:skip + 25]
        expected = f"{skip + 1}-{skip + len(shown)} of {len(records)} ({len(shown)})<ul>" + "".join(
            f"<li>{skip + i + 1}:{r['id'].decode()}:{r['Name'].decode()}|{r['Amount'].decode()}</li>\n"
            for i, r in enumerate(shown)) + "</ul>"
        check(body.decode("latin-1") == expected, f"skip {skip}: {body[:200]!r} is not {expected[:200]!r}")


def check_mail(port, records, inbox):
    """The mail of a listing of three records; before it, one naming another host, which never connects."""
    common = ("-db=pages.tq5&-format=list.htm&-max=3&-mailformat=mail.txt&-mailto=shop@example.org"
              "&-mailfrom=web@example.org&-mailsub=Caf%E9+list")
    page(port, common + "&-mailhost=smtp.elsewhere.example&-findall")
    page(port, common + "&-mailhost=127.0.0.1&-findall")
    deadline = time.monotonic() + 60
    while not inbox.messages and time.monotonic() < deadline:
        time.sleep(0.1)
    check(len(inbox.messages) == 1 and inbox.commands.count("EHLO") == 1,
          f"one mail, one connection: {inbox.commands}")
    if inbox.messages:
        recipients, content = inbox.messages[0]
        check(recipients == ["shop@example.org"], f"recipients {recipients}")
        check(b"\r\nSubject: Caf\xe9 list\r\n" in content, f"the subject in Windows characters: {content[:400]!r}")
        body = content.split(b"\r\n\r\n", 1)[1]
        expected = b"".join(r["Name"] + b"|" + r["Amount"] + b"\r\n" for r in records[:3]) + b".\r\nend\r\n"
        check(body == expected, f"mail body {body!r} is not {expected!r}")


def check_inline_mail(port, records, inbox):
    """An inline action's mail: its mail format rendered over the one record the action found (by the
    record ID the token gives)."""
    _, body = page(port, "-db=pages.tq5&-format=inline.htm&-token=" + records[1]["id"].decode() + "&-max=1&-findall")
    check(body == b"0 " + records[1]["Name"], f"the inline action's page: {body[:120]!r}")
    deadline = time.monotonic() + 60
    while len(inbox.messages) < 2 and time.monotonic() < deadline:
        time.sleep(0.1)
    check(len(inbox.messages) == 2, f"the inline action's mail arrived: {len(inbox.messages)}")
    if len(inbox.messages) == 2:
        recipients, content = inbox.messages[1]
        check(recipients == ["shop@example.org"] and b"\r\nSubject: Inline\r\n" in content,
              f"inline mail {recipients} {content[:300]!r}")
        body = content.split(b"\r\n\r\n", 1)[1]
        expected = records[1]["Name"] + b"|" + records[1]["Amount"] + b"\r\n.\r\nend\r\n"
        check(body == expected, f"inline mail body {body!r} is not {expected!r}")


def check_client_leaving(port, error_log):
    """A client that leaves right after its request for a long page (every record, 80 field tags each):
    the plug-in notices while it renders, logs "HTTP session disconnected." to Error.log, and serves the
    next request. (The reply is sent once rendered, so the client cannot leave after its first bytes.)"""
    start = os.path.getsize(error_log) if os.path.exists(error_log) else 0
    with socket.create_connection(("127.0.0.1", port), timeout=10) as client:
        client.sendall(b"GET /QVPro?-db=pages.tq5&-format=big.htm&-max=all&-findall HTTP/1.0\r\n\r\n")
    logged = b""
    deadline = time.monotonic() + 30
    while b"HTTP session disconnected." not in logged and time.monotonic() < deadline:
        time.sleep(0.2)
        if os.path.exists(error_log):
            with open(error_log, "rb") as f:
                f.seek(start)
                logged = f.read()
    check(b"HTTP session disconnected." in logged, f"the client's leaving is logged: {logged[-200:]!r}")
    _, body = page(port, "-db=pages.tq5&-format=list.htm&-max=1&-findall")
    check(b"1:" in body and b"Person 01" in body, f"the next request is served: {body[:120]!r}")


def check_encodings(port, stored):
    windows = mac_to_windows(stored)
    # Text fields keep line ends as CR alone.
    check(windows == HOSTILE.replace(b"\r\n", b"\r"), f"the value was stored as sent: {windows!r}")
    _, body = page(port, "-db=pages.tq5&-format=encode.htm&-skip=60&-max=1&-findall")
    parts = dict(re.findall(rb"<<([HBRU])>>(.*?)(?=<<[HBRUE]>>)", body, re.S))
    expected = {b"H": html_encode(windows, False), b"B": html_encode(windows, True), b"R": windows,
                b"U": url_encode(windows)}
    for key, value in expected.items():
        check(parts.get(key) == value, f"encoding {key.decode()}: {parts.get(key)!r} is not {value!r}")


def check_headers(port):
    status, headers, body = http.curl(port, "/QVPro?-db=pages.tq5&-format=type.htm&-token=plain%0d%0aX-Evil:%201"
                                      "&-max=1&-findall")
    check(body == b"typed" and "x-evil" not in headers and headers.get("content-type") == "text/plainX-Evil: 1",
          f"a token adds no header line to a content type: {headers}")
    status, headers, body = http.curl(port, "/QVPro?-db=pages.tq5&-format=header.htm&-skip=60&-max=1&-findall")
    check(body == b"header" and "x-evil" not in headers and "set-cookie" not in headers,
          f"a field value adds no header line to a header section: {headers}")
    status, headers, body = http.curl(port, "/QVPro?-db=pages.tq5&-format=tokenheader.htm&-token=%0D%0AX-Injected:%201"
                                      "&-max=1&-findall")
    check(status == 200 and body == b"token" and "x-injected" not in headers
          and headers.get("x-token") == "X-Injected: 1|X-Injected: 1",
          f"the token tag adds no header line to a header section: {headers}")


class Texts(html.parser.HTMLParser):
    """The start tags and the text of a page."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tags, self.text = [], ""

    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)

    def handle_data(self, data):
        self.text += data


def check_cookies(port, stored, work):
    """A cookie holding record 61's hostile Note, for 60 minutes on path /, and one expired 5 minutes
    ago: http.cookies parses the Set-Cookie lines, email.utils their expiry dates against the clock, curl's
    jar (-c) keeps the first alone and sends it back (-b), and the page shows it as text; a hostile cookie
    a client sends shows as text too (html.parser finds no element of it). (The cookie line is read as
    request arguments are, so a raw "&" in it would part it: the hostile value holds none.)"""
    jar = os.path.join(work, "cookies.txt")
    before = time.time()
    result = subprocess.run(["curl", "-s", "-i", "-c", jar, f"http://127.0.0.1:{port}/QVPro?-db=pages.tq5"
                             "&-format=cookie.htm&-skip=60&-max=1&-findall"], capture_output=True)
    head = result.stdout.partition(b"\r\n\r\n")[0].decode("latin-1")
    lines = [line[len("Set-Cookie: "):] for line in head.split("\r\n") if line.lower().startswith("set-cookie: ")]
    cookies = http_cookies.SimpleCookie()
    for line in lines:
        cookies.load(line)
    check(sorted(cookies) == ["gone", "who"] and len(lines) == 2, f"the Set-Cookie lines: {lines}")
    if sorted(cookies) != ["gone", "who"]:
        return
    windows = mac_to_windows(stored)
    check(urllib.parse.unquote_to_bytes(cookies["who"].value) == windows and cookies["who"]["path"] == "/",
          f"the cookie holds the field's value: {cookies['who'].value!r} {cookies['who']['path']!r}")
    for name, minutes in (("who", 60), ("gone", -5)):
        when = email.utils.parsedate_to_datetime(cookies[name]["expires"]).timestamp()
        check(abs(when - (before + minutes * 60)) < 120, f"{name} expires in {minutes} minutes: {cookies[name]['expires']}")
    kept = [line.split("\t")[5] for line in open(jar) if "\t" in line and not line.startswith("# ")]
    check(kept == ["who"], f"curl's jar keeps the unexpired cookie: {kept}")
    status, _, body = http.curl(port, "/QVPro?-db=pages.tq5&-format=showcookie.htm&-max=1&-findall", "-b", jar)
    shown = Texts()
    shown.feed(body.decode("cp1252"))
    check(status == 200 and shown.tags == ["p"] and body == b"<p>" + html_encode(windows, False) + b"</p>",
          f"the cookie sent back shows as text: {body!r}")
    hostile = 'x<script>document.title=1</script>"<b>'
    status, _, body = http.curl(port, "/QVPro?-db=pages.tq5&-format=showcookie.htm&-max=1&-findall",
                                "-H", "Cookie: who=" + hostile)
    shown = Texts()
    shown.feed(body.decode("cp1252"))
    check(status == 200 and shown.tags == ["p"] and shown.text == hostile, f"a hostile cookie shows as text: {body!r}")


def check_browser(port, work):
    """Headless Chromium over a layout field listing's controls: the controls of its DOM (tag, name, type,
    value, size) are those html5lib finds in the same page's bytes, record 1's values at the layout's
    widths / 7; with one profile folder a cookie set by one load is shown by the next; its screenshot is a
    PNG of the window's size (identify)."""
    if not shutil.which("chromium"):
        print("chromium is not installed: the pages were not shown in a browser")
        return
    query = "/QVPro?-db=pages.tq5&-lay=Entry&-format=controls.htm&-max=1&-findall"
    _, _, body = http.curl(port, query)
    try:
        import html5lib
        found = [[e.tag, e.get("name"), e.get("type", ""), e.get("value", ""), e.get("size", "")]
                 for e in html5lib.parse(body.decode("cp1252"), namespaceHTMLElements=False).iter()
                 if e.tag in ("input", "textarea", "select")]
    except ImportError:
        found = None
    shot = os.path.join(work, "controls.png")
    browser = chromium_pipe.Chromium(work, 800, 600)
    try:
        browser.open(f"http://127.0.0.1:{port}{query}")
        dom = browser.evaluate("""Array.prototype.map.call(document.querySelectorAll('input,textarea,select'),
            function (e) { return [e.tagName.toLowerCase(), e.getAttribute('name'), e.getAttribute('type') || '',
                                   e.getAttribute('value') || '', e.getAttribute('size') || '']; })""")
        browser.screenshot(shot)
        browser.open(f"http://127.0.0.1:{port}/QVPro?-db=pages.tq5&-format=cookie.htm&-max=1&-findall")
        browser.open(f"http://127.0.0.1:{port}/QVPro?-db=pages.tq5&-format=showcookie.htm&-max=1&-findall")
        shown = browser.evaluate("document.querySelector('p').textContent")
    finally:
        browser.close()
    check(dom == [["input", "Name", "text", "Person 01", "27"], ["input", "Amount", "text", "-193", "27"],
                  ["input", "Note", "text", "note 1", "27"]], f"the browser's controls: {dom}")
    check(found is None or found == dom, f"html5lib finds the browser's controls: {found}")
    check(shown == "note 1", f"the cookie the first load set is shown by the next: {shown!r}")
    size = subprocess.run(["identify", "-format", "%m %w %h", shot], capture_output=True).stdout
    check(size == b"PNG 800 600", f"the screenshot: {size!r}")


# The conditions' case file: one line each, "N:yes", "N:no", or "N:" when the section renders nothing.
CONDITIONS = [
    "currenttoken.1 .eq. {currenttoken.2}",
    "(currentmax .eq. 2) .or. (currentmax .eq. {currenttoken})",
    "currentmax .eq. {cookie:c}",
    "cookie:c .eq. {currenttoken.2}",
    "(name .cn. person) .and. (currenttoken.1 .neq. {cookie:c})",
    "amount .lt. {currenttoken.1}",
    "field:note .cn. {currenttoken.2}",
    "name .eq. field:name",
    "note .eq. {field:note}",
    "currenterror .eq. 0",
    "currenterror .eq. {currenttoken.1}",
    "(currenterror .gt. 100) .and. (currentfoundcount .eq. 0)",
    "cannew .eq. true",
    "canedit .eq. {currenttoken.1}",
    "candelete .neq. false",
    "clientpassword .eq. {currenttoken.2}",
    "clientusername .cn. {cookie:c}",
    "(cannew .eq. true) .xor. (candelete .eq. true) .xor. (clientpassword .eq. browse)",
    "(canedit .eq. true) .and. (clientpassword .neq. full) .or. (currentmax .gt. 0)",
    "(amount .gte. {cookie:c}) .or. (currenttoken.3 .eq. )",
    "((cannew .eq. {currenttoken.3}) .and. (clientusername .neq. )) .or. (currenterror .neq. 0)",
    "cookie:c .neq. {currenttoken}",
    "currentmax",
]
FORMATS["cond.htm"] = "\n".join(f"{n}:[qvp-if: {c}]yes[qvp-else]no[/qvp-if]" for n, c in enumerate(CONDITIONS, 1))
# The file's passwords (tqdb build's lines) and what each lets a client do; no password leaves the
# file as the program opened it, its owner's.
PASSWORDS = {"full": (0x27FF, True, True, True), "editor": (0x0223, True, True, False),
             "browse": (0x0201, False, False, False)}


def check_conditions(port, records):
    """The case file under tokens (-token.N), a cookie (curl -b), the first record's fields, an error (the
    file as the -error page of a find of no record, 101) and three passwords beside none (curl -u): each
    line as web_condition_rules, the rules written again in Python, evaluates its condition; values like
    "1.eq.1).or.(1" or ".neq." are operands and flip nothing. A wrong password gives the security page."""
    first = records[0]
    fields = {name.split(" ")[0].lower(): (first.get(name.split(" ")[0], b"").decode("latin-1"), " number" in name)
              for name in FIELDS}
    cases = [
        ("", "", {0: "1.eq.1).or.(1", 1: "a", 2: "a"}, "x", "found", 25),
        ("ann", "full", {0: "25", 1: "-100", 2: "full"}, ".neq.", "found", 25),
        ("bob", "editor", {0: "x", 1: ".neq.", 2: ".neq.", 3: "true"}, "25", "found", 25),
        ("cy", "browse", {0: "2", 1: "true", 2: "BROWSE"}, "cy", "found", 2),
        ("", "", {0: "2) .or. (1", 1: "c", 2: "1.eq.1"}, "1.eq.1", "found", 25),
        ("bob", "editor", {1: "101", 2: "editor", 3: "false"}, "bo", "error", 25),
        ("cy", "browse", {1: "0", 2: "note"}, "", "error", 25),
        ("ann", "full", {0: "1.eq.1).or.(1", 1: "-193", 2: "NOTE 1", 3: "true"}, "-193", "found", 25),
        ("", "", {0: "25", 1: "x", 2: "mint"}, "MINT", "error", 3),
    ]
    flips = 0
    for user, password, tokens, cookie, mode, maximum in cases:
        query = "&".join(f"-token.{n}={urllib.parse.quote(v)}" if n else f"-token={urllib.parse.quote(v)}"
                         for n, v in tokens.items())
        action = "-recid=999999&-error=cond.htm&-find" if mode == "error" else "-findall"
        options = ["-b", f"c={cookie}"] + (["-u", f"{user}:{password}"] if password else [])
        _, body = page(port, f"-db=pages.tq5&-format=cond.htm&{query}&-max={maximum}&{action}", *options)
        got = dict(line.split(":", 1) for line in body.decode("latin-1").split("\n") if ":" in line)
        new, edit, delete = PASSWORDS[password][1:] if password else (True, True, True)
        # The browse-only password's group may not see Note: it has no value for the condition.
        seen = {k: v for k, v in fields.items() if not (password == "browse" and k == "note")}
        state = {"tokens": tokens, "cookies": {"c": cookie}, "fields": seen if mode == "found" else None,
                 "error": 101 if mode == "error" else 0, "max": maximum, "found": 0 if mode == "error" else 61,
                 "user": user, "password": password, "privileges": {"new": new, "edit": edit, "delete": delete}}
        for n, condition in enumerate(CONDITIONS, 1):
            truth = conditions.evaluate(condition, state)
            expected = "" if truth is None else "yes" if truth else "no"
            flips += truth != conditions.evaluate(conditions.substitute(condition, state), state)
            check(got.get(str(n)) == expected,
                  f"condition {n} {condition!r} under {password or 'no password'}, {mode}, tokens {tokens}, "
                  f"cookie {cookie!r}: {got.get(str(n))!r}, not {expected!r}")
    # The hostile values would flip answers were they put into the condition before it is split.
    check(flips >= 3, f"substituting first would change {flips} answers")
    status, _, body = http.curl(port, "/QVPro?-db=pages.tq5&-format=cond.htm&-findall", "-u", "eve:wrong")
    check(title(body) == "Database security violation" and b"pages.tq5" in body and b":yes" not in body,
          f"a wrong password: the security page naming the database, got {status} {body[:200]!r}")


GUESSES = 20
GUESSING_LEAST_SECONDS = 5


def check_password_guessing(port):
    """Twenty wrong passwords of the file from one address take at least 5 s in all (each refusal makes the
    address's next password wait longer); the right one is taken from another address, and from the guessing
    one after its wait."""
    query = "/QVPro?-db=pages.tq5&-format=-raw&-max=1&-findall"
    started = time.monotonic()
    refused = sum(1 for n in range(GUESSES)
                  if http.curl(port, query, "--interface", "127.0.0.3", "-u", f"eve:guess{n}")[2].startswith(b"972"))
    took = time.monotonic() - started
    print(f"{GUESSES} wrong passwords of the file from one address: {refused} refused in {took:.1f} s", flush=True)
    check(refused == GUESSES, f"every wrong password is refused (972): {refused} of {GUESSES}")
    check(took >= GUESSING_LEAST_SECONDS, f"{GUESSES} wrong passwords take at least {GUESSING_LEAST_SECONDS} s: "
                                          f"{took:.1f} s")
    for address in ("127.0.0.2", "127.0.0.3"):
        body = http.curl(port, query, "--interface", address, "-u", "ann:full")[2]
        check(body.startswith(b"0"), f"the right password is taken from {address}: {body[:40]!r}")


LONG_NOTE = bytes(ord("a") + n % 26 for n in range(1000000))


def check_long_edit(port, records, work):
    """A POST edit whose Note is 1,000,000 bytes is taken (import cuts a value at 64,000 bytes, as the edit
    must); the record's ID, for `tqdb records` once the program has left the file."""
    target = records[5]["id"].decode()
    form = os.path.join(work, "long-edit.txt")
    with open(form, "wb") as f:
        f.write(f"-db=pages.tq5&-format=-raw&-recid={target}&Note=".encode() + LONG_NOTE + b"&-edit")
    status, _, body = http.curl(port, "/QVPro", "--data-binary", "@" + form)
    check(status == 200 and body.startswith(b"0"), f"a POST edit of 1,000,000 bytes: {status} {body[:60]!r}")
    return target.encode()


# An inline action's value holding a comma and a keyword: one value still.
NESTED_NAME = "Nested, -delete=1, -db=x"


def check_nested_new(port, records):
    """A page whose inline action makes a record (-new) and lists the records from the 61st on: the first
    load lists only record 61, made before, and the action's own new record; the reload lists that record
    too, beside its own new one. A browse-only password's nested new is refused (972) and makes nothing.
    Returns the record IDs the two loads made."""
    query = "-db=pages.tq5&-format=nested.htm&-token=" + urllib.parse.quote(NESTED_NAME) + "&-skip=60&-max=all&-findall"
    made, listed = [], []
    for load in range(2):
        _, body = page(port, query)
        match = re.fullmatch(rb"0:(\d+):(.*?)\|((?:<\d+:[^>]*>)*)", body, re.S)
        check(match is not None and match.group(2) == NESTED_NAME.encode(), f"load {load + 1}: {body[:200]!r}")
        if match is None:
            return made
        made.append(match.group(1))
        listed.append(re.findall(rb"<(\d+):", match.group(3)))
    check(listed[0] == [records[60]["id"]] and listed[1] == [records[60]["id"], made[0]] and made[0] != made[1],
          f"the reload shows the first load's new record: {listed}, made {made}")
    _, body = page(port, query, "-u", "cy:browse")
    check(body.startswith(b"972|"), f"a browse-only password's nested new: {body[:80]!r}")
    _, body = page(port, f"-db=pages.tq5&-format=nesteddelete.htm&-token={records[0]['id'].decode()}&-max=1&-findall",
                   "-u", "cy:browse")
    check(body == b"972", f"a browse-only password's nested delete: {body[:80]!r}")
    return made


GUARD_TOKEN = "<b>t</b>&x"
GUARD_USER = "<i>ann</i>"


def check_guards(port, records):
    """One table of credentials over the tags that write values and the XML forms, for record 7 (whose Note
    holds a tag) and record 59 (whose Note holds an img element), each related to both by the self-join:
    no password and the full one show every value, HTML-encoded, in the field tag in both encodings, the
    portal, the inline action's body, the condition (as an operand), and the listing's control (html5lib
    reads the raw value back); the browse-only one, whose group may not see Note, gets none of them, the
    condition's section renders nothing and the listing has no Note control; a wrong password gets the
    security page, and a -db that climbs ("../") the database-not-open page, neither holding any value. No
    page has an img element (html5lib). The XML forms (ElementTree) hold the values as text, none under the
    browse-only password; a wrong password answers 401 with the realm, "../" rows of nothing."""
    import html5lib
    mates = [records[6]["Note"], records[58]["Note"]]
    for n in (7, 59):
        record = records[n - 1]
        note = mac_to_windows(record["Note"])
        for user, password, kind in (("", "", "shown"), (GUARD_USER, "full", "shown"), ("cy", "browse", "hidden"),
                                     ("eve", "wrong", "security"), ("", "", "climb")):
            database = "..%2fpages.tq5" if kind == "climb" else "pages.tq5"
            query = (f"-db={database}&-lay=Guarded&-format=guard.htm&-token={urllib.parse.quote(GUARD_TOKEN)}"
                     f"&-recid={record['id'].decode()}&-find")
            status, _, body = http.curl(port, "/QVPro?" + query, *(["-u", f"{user}:{password}"] if password else []))
            where = f"record {n} under {password or 'no password'} ({kind})"
            tree = html5lib.parse(body.decode("cp1252"), namespaceHTMLElements=False)
            check(status == 200 and not tree.findall(".//img"), f"{where}: {status}, no img element: {body[:300]!r}")
            inputs = {e.get("name"): e.get("value") for e in tree.iter("input")}
            if kind in ("security", "climb"):
                wanted = "Database security violation" if kind == "security" else "Database not open"
                check(title(body) == wanted and b"note" not in body.lower() and b"format:" not in body,
                      f"{where}: {title(body)!r} without values: {body[:300]!r}")
                continue
            parts = dict(re.findall(rb"([A-Z])=(.*?)\|", body.split(b"<p>", 1)[-1].split(b"</p>", 1)[0], re.S))
            shown = kind == "shown"
            expected = {b"F": html_encode(note, False) if shown else b"",
                        b"B": html_encode(note, True) if shown else b"",
                        b"P": b"".join(html_encode(mac_to_windows(m), False) + b";" for m in mates) if shown else b"",
                        b"I": b"0:" + (html_encode(note, False) if shown else b""),
                        b"C": b"shown" if shown else b"",
                        b"T": html_encode(GUARD_TOKEN.encode(), False),
                        b"U": html_encode(user.encode(), False)}
            for key, value in expected.items():
                check(parts.get(key) == value, f"{where}, {key.decode()}: {parts.get(key)!r}, not {value!r}")
            check(("Note" in inputs) == shown and inputs.get("Note", note.decode("cp1252")) == note.decode("cp1252"),
                  f"{where}: the listing's controls {inputs}")
    # The XML forms over the same two records by credentials.
    for form in ("-qvp_xml", "-dso_xml"):
        for password, kind in (("", "shown"), ("full", "shown"), ("browse", "hidden"), ("wrong", "refused"),
                               ("", "climb")):
            database = "..%2fpages.tq5" if kind == "climb" else "pages.tq5"
            status, headers, body = http.curl(port, f"/QVPro?-db={database}&-format={form}&-skip=6&-max=1&-findall",
                                              *(["-u", f"u:{password}"] if password else []))
            where = f"{form} under {password or 'no password'} ({kind})"
            if kind == "refused":
                check(status == 401 and "realm=" in headers.get("www-authenticate", "") and b"note" not in body,
                      f"{where}: {status} {headers}")
                continue
            try:
                root = ET.fromstring(body)
            except ET.ParseError as error:
                check(False, f"{where} parses: {error} {body[:200]!r}")
                continue
            texts = [t for t in root.itertext()]
            held = mac_to_windows(records[6]["Note"]).decode("cp1252")
            check((held in texts) == (kind == "shown") and not any("note 8" in t for t in texts),
                  f"{where}: Note's value as text only when shown: {body[:400]!r}")
            if kind == "climb":
                check(not root.findall(".//{*}ROW") and not root.findall(".//ROW"), f"{where}: rows {body[:300]!r}")


def check_format_names(port):
    for name in ("../sentinel.txt", "..%2fsentinel.txt", "C:sentinel.txt", "..%5csentinel.txt", "pages.tq5",
                 "missing.htm"):
        _, body = page(port, f"-db=pages.tq5&-format={name}&-findall")
        check(title(body) == "Format file not found" and SENTINEL.encode() not in body,
              f"-format={name}: {body[:120]!r}")


def check_changed_format_file(port, web, records):
    """A format file the plug-in keeps in memory: each version (the same size, a new time) renders at once,
    and a removed one is missing."""
    path = os.path.join(web, "kept.htm")
    names = "".join(f"{r['Name'].decode('latin-1')};" for r in records[:2])
    for word, age in (("one", 60), ("two", 40), ("six", 20)):
        server.write_aged(path, f"<p>{word} [qvp-record][qvp-field: Name];[/qvp-record]</p>", age)
        for _ in range(2):
            _, body = page(port, "-db=pages.tq5&-format=kept.htm&-max=2&-findall")
            check(body.decode("latin-1") == f"<p>{word} {names}</p>", f"format file version {word}: {body[:120]!r}")
    os.remove(path)
    _, body = page(port, "-db=pages.tq5&-format=kept.htm&-max=2&-findall")
    check(title(body) == "Format file not found", f"a removed format file: {body[:120]!r}")


def check_field_format(port, records):
    """-fmtfield: the text of a field of the record -recid names, as a format."""
    _, body = page(port, f"-db=pages.tq5&-fmtfield=Note&-recid={records[6]['id'].decode()}&-find")
    check(body == b"a format: Person 07", f"a format from a field: {body[:120]!r}")
    _, body = page(port, f"-db=pages.tq5&-fmtfield=Note&-recid={records[7]['id'].decode()}&-find")
    check(body == b"note 8", f"a field's plain text is its own format: {body[:120]!r}")


class Positioned(html.parser.HTMLParser):
    """The DIVs directly in the page: their style declarations and text."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.divs, self.depth = [], 0

    def handle_starttag(self, tag, attrs):
        if tag != "div":
            return
        if self.depth == 0:
            declarations = {}
            for part in (dict(attrs).get("style") or "").split(";"):
                if ":" in part:
                    name, value = part.split(":", 1)
                    declarations[name.strip()] = value.strip()
            self.divs.append([declarations, ""])
        self.depth += 1

    def handle_endtag(self, tag):
        if tag == "div":
            self.depth -= 1

    def handle_data(self, data):
        if self.depth > 0 and self.divs:
            self.divs[-1][1] += data


def check_layout_objects(port):
    """The layout's part and its fields where the layout puts them, with record 1's values."""
    _, body = page(port, "-db=pages.tq5&-lay=Entry&-format=layout.htm&-max=1&-findall")
    parser = Positioned()
    parser.feed(body.decode("latin-1"))
    boxes = [(tuple(int(d.get(k, "-1px")[:-2]) for k in ("left", "top", "width", "height")), text)
             for d, text in parser.divs]
    check(boxes == [((0, 0, 2000, 200), ""), ((10, 10, 190, 20), "Person 01"), ((10, 40, 190, 20), "-193"),
                    ((10, 70, 190, 20), "note 1")], f"layout objects: {boxes!r} in {body[:300]!r}")
    check(all(d.get("position") == "absolute" for d, _ in parser.divs[1:]), "fields absolutely positioned")


def extract_pictures(wine, args, database, work):
    """Each picture record's item as `tqdb items` writes it out."""
    extracted = {}
    for n, kind in PICTURES.items():
        out = os.path.join(work, f"items{n}")
        os.makedirs(out)
        subprocess.run([args.wine_run, args.tqdb, "items", server.winpath(database), str(n), "Photo",
                        server.winpath(out)], env=wine.env, check=True, capture_output=True)
        extracted[n] = os.path.join(out, kind)
    return extracted


def same_bytes(body, path, work):
    """Whether `cmp` finds the body equal to the file."""
    fetched = os.path.join(work, "fetched")
    with open(fetched, "wb") as f:
        f.write(body)
    return subprocess.run(["cmp", fetched, path], capture_output=True).returncode == 0


def check_pictures(port, extracted, sources, work):
    _, body = page(port, "-db=pages.tq5&-format=pictures.htm&-max=6&-findall")
    rows = [line.split(" ") for line in body.decode("latin-1").split("\n") if line]
    check(len(rows) == 6, f"six records listed: {body[:300]!r}")
    for number, recid, url in rows:
        n = int(number)
        status, headers, data = http.curl(port, "/" + url)
        if n not in PICTURES:
            check(status == 404 and data == b"<HTML><BODY>Image not found.</BODY></HTML>",
                  f"record {n} has no picture: {status} {data[:80]!r}")
            continue
        kind = "image/jpeg" if PICTURES[n] == "JPEG" else "image/gif"
        check(status == 200 and headers.get("content-type") == kind and
              headers.get("content-length") == str(len(data)), f"record {n}'s picture {url}: {status} {headers}")
        check(same_bytes(data, extracted[n], work), f"record {n}'s picture equals the stored item ({len(data)} bytes)")
        check(same_bytes(data, sources[n], work), f"record {n}'s picture equals the file it was made from")
        # The same picture by record ID and field.
        status, headers, by_field = http.curl(port, f"/QVPro?-db=pages.tq5&-recid={recid}&Photo=&-img")
        check(status == 200 and same_bytes(by_field, extracted[n], work), f"record {n} by ID and field: {status}")
    # The XML result links the same pictures: the Photo column's URL (the fourth field of the file's
    # fields, a column each) of each record.
    status, _, body = http.curl(port, "/QVPro?-db=pages.tq5&-format=-qvp_xml&-max=6&-findall")
    try:
        xml_rows = ET.fromstring(body).findall(".//{*}ROW")
    except ET.ParseError as error:
        xml_rows = []
        check(False, f"the XML result parses: {error}")
    check(len(xml_rows) == 6, f"six XML rows: {len(xml_rows)} in {status} {body[:200]!r}")
    for n, row in enumerate(xml_rows, start=1):
        columns = row.findall("{*}COL")
        url = columns[3].findtext("{*}DATA") if len(columns) == len(FIELDS) else None
        if n not in PICTURES or url is None:
            check(n not in PICTURES, f"record {n}'s XML row has a picture column: {len(columns)} columns")
            continue
        status, headers, data = http.curl(port, "/" + url)
        check(status == 200 and same_bytes(data, extracted[n], work), f"record {n}'s XML picture URL {url}: {status}")
    # Requests that name no picture: status 5 in the raw reply.
    first = rows[0][1] if rows else "0"
    for query in ("key=abc&", "", f"-recid={first}&Name=&", f"-recid={first}&Photo.2=&"):
        status, headers, data = http.curl(port, f"/QVPro?-db=pages.tq5&-format=-raw&{query}-img")
        check(status == 200 and data == b"5", f"{query} gives no picture but status 5: {status} {data[:100]!r}")


def parse_html(body):
    import html5lib
    return html5lib.parse(body.decode("cp1252"), namespaceHTMLElements=False)


def text_of(element):
    return "".join(element.itertext()) if element is not None else ""


def browse_date(stored):
    """A stored date (month/day/year) as layout Formats shows it: date kind 6, day filled with a zero."""
    if not stored:
        return ""
    month, day, year = map(int, stored.split("/"))
    shown = datetime.date(year, month, day)
    return f"{shown:%A}, {shown:%B} {shown.day:02d}, {shown.year:04d}"


def browse_time(stored):
    """A stored time (hours:minutes:seconds) as layout Formats shows it: flags 07, twelve hours, each
    number filled to two digits, " AM" or " PM" after it."""
    if not stored:
        return ""
    hours, minutes, seconds = map(int, stored.split(":"))
    return datetime.time(hours, minutes, seconds).strftime("%I:%M:%S ") + ("AM" if hours < 12 else "PM")


def check_web_folder_file(port, url, path, what):
    """A URL of the server's own for a file of the Web folder: this server's address and port, and
    curl's answer 200 with the file's bytes (SHA-256 compared)."""
    parts = urllib.parse.urlsplit(url or "")
    check(parts.scheme == "http" and parts.port == port and parts.hostname == "127.0.0.1",
          f"{what} is linked by the server's URL: {url!r}")
    status, _, data = http.curl(port, parts.path)
    with open(path, "rb") as f:
        want = hashlib.sha256(f.read()).hexdigest()
    check(status == 200 and hashlib.sha256(data).hexdigest() == want,
          f"{what} {url!r} answers {status} with {len(data)} bytes of the file's")


def check_formats(port, records, work, referred):
    """Layout Formats' dates and times on every record as Python writes the stored value in that format
    (the weekday and month names in full, 12-hour times), its amounts as stored, negative ones in a FONT of
    #FF0000 and the zero left out (html5lib); the containers' picture tags: records 1, 2 and 4
    (JPEG, GIF), 7 (a PICT) and 8 (a JPEG of the Web folder referred to by its path) link a picture,
    9 (a movie of the Web folder) an EMBED and every other record none; 7's and 8's tags are sized as
    their pictures (8's as identify reads the referred file), 7's URL gives a JPEG of that size, and
    8's and 9's URLs are the server's own URLs of the files, answering 200 with their bytes (SHA-256),
    and 8's picture through the plug-in's image action is drawn from the referred file (compare's RMSE
    under 0.08)."""
    _, body = page(port, "-db=pages.tq5&-lay=Formats&-format=formats.htm&-max=all&-findall")
    rows = parse_html(body).findall(".//p")
    check(len(rows) == len(records), f"{len(rows)} records shown of {len(records)}")
    for n, (row, record) in enumerate(zip(rows, records), start=1):
        date = browse_date(record.get("Born", b"").decode("latin-1"))
        time_ = browse_time(record.get("At", b"").decode("latin-1"))
        check(text_of(row.find("i")) == date and text_of(row.find("b")) == time_,
              f"record {n}: {text_of(row.find('i'))!r} {text_of(row.find('b'))!r} are not {date!r} {time_!r}")
        # Amounts: zero left out (flag 2000), negative ones in a FONT of the format's #FF0000.
        amount = record.get("Amount", b"").decode("latin-1")
        shown = row.find("s")
        red = [f for f in shown.iter("font") if (f.get("color") or "").upper() == "#FF0000"] if shown is not None else []
        check(text_of(shown) == ("" if amount in ("0", "") else amount) and bool(red) == amount.startswith("-"),
              f"record {n}'s amount {text_of(shown)!r} (red: {bool(red)}) for {amount!r}")
        images = row.findall(".//img")
        movies = row.findall(".//embed")
        check(len(images) == (1 if n in (1, 2, 4, 7, 8) else 0), f"record {n}'s picture tags: {len(images)}")
        check(len(movies) == (1 if n == 9 else 0), f"record {n}'s movie tags: {len(movies)}")
        if n == 9 and len(movies) == 1:
            check_web_folder_file(port, movies[0].get("src"), os.path.join(os.path.dirname(referred), "clip.mov"),
                                  f"record {n}'s movie")
        if n not in (7, 8) or len(images) != 1:
            continue
        size = b"24 16" if n == 7 else subprocess.run(["identify", "-format", "%w %h", referred],
                                                       capture_output=True).stdout
        check(f"{images[0].get('width')} {images[0].get('height')}".encode() == size,
              f"record {n}'s tag is sized as its picture ({size!r}): {images[0].attrib}")
        src = images[0].get("src")
        if n == 8:
            check_web_folder_file(port, src, referred, f"record {n}'s picture")
            # The plug-in's own picture URL of it still draws the referred file.
            _, listed = page(port, "-db=pages.tq5&-format=pictures.htm&-skip=7&-max=1&-findall")
            src = (listed.decode("latin-1").split() + ["", "", ""])[2]
        status, headers, data = http.curl(port, "/" + src.lstrip("/"))
        shot = os.path.join(work, f"drawn{n}")
        with open(shot, "wb") as f:
            f.write(data)
        seen = subprocess.run(["identify", "-format", "%m %w %h", shot], capture_output=True).stdout
        check(status == 200 and headers.get("content-type") == "image/jpeg" and seen == b"JPEG " + size,
              f"record {n}'s picture: {status} {headers.get('content-type')} {seen!r}")
        if n == 8 and seen == b"JPEG " + size:
            # Drawn from the file referred to: compare's RMSE over the two pictures stays small.
            compared = subprocess.run(["compare", "-metric", "RMSE", referred, shot, "null:"], capture_output=True)
            error = float(compared.stderr.split(b"(")[1].split(b")")[0]) if b"(" in compared.stderr else 1.0
            check(error < 0.08, f"record 8's picture is the referred file's: RMSE {compared.stderr!r}")


def check_repetitions_and_runs(port, records):
    """Records 1 to 5 over layout Formats, which shows three repetitions of Tags: each record's three
    items in order, as `tqdb records` holds them (empty ones empty); record 3's Rich in its own runs
    (html5lib): "bold," inside B in a FONT of #FF0000, ", then italic" inside I in a FONT of #0000FF."""
    _, body = page(port, "-db=pages.tq5&-lay=Formats&-format=repeats.htm&-max=5&-findall")
    rows = parse_html(body).findall(".//p")
    check(len(rows) == 5, f"five records: {body[:200]!r}")
    for n, (row, record) in enumerate(zip(rows, records), start=1):
        shown = [text_of(i) for i in row.findall("i")]
        held = [record.get(name, b"").decode("latin-1") for name in ("Tags", "Tags-2", "Tags-3")]
        check(shown == [f"{r}={v}" for r, v in enumerate(held, start=1)], f"record {n}'s repetitions {shown}, {held}")
    rich = parse_html(body).findall(".//q")
    runs = []
    if len(rich) == 5:
        for font in rich[2].iter("font"):
            faces = [e.tag for e in font.iter() if e.tag in ("b", "i")]
            runs.append(((font.get("color") or "").upper(), faces, text_of(font)))
    check(runs == [("#FF0000", ["b"], "bold,"), ("#0000FF", ["i"], " then italic")],
          f"record 3's style runs: {runs} in {body[:600]!r}")


def related_names(wine, args, database, n):
    """The Names of record n's Mates rows as `tqdb related` lists them."""
    listed = subprocess.run([args.wine_run, args.tqdb, "related", server.winpath(database), str(n), "Mates", "Name"],
                            env=wine.env, capture_output=True).stdout.decode("latin-1").replace("\r", "")
    return [line.split("|", 1)[1] for line in listed.split("\n") if "|" in line]


def check_portals(port, related):
    """Records 9 to 18 through the self-join Mates: each record's portal rows are the Names `tqdb related`
    lists, 0 rows for record 9, 3 for 10 to 12, 5 for 13 to 17."""
    _, body = page(port, "-db=pages.tq5&-lay=Formats&-format=portal.htm&-skip=8&-max=10&-findall")
    rows = parse_html(body).findall(".//p")
    check(len(rows) == 10, f"ten records in the portal page: {len(rows)}")
    counts = {}
    for row in rows:
        n = int((row.text or "0:").split(":")[0])
        shown = [text_of(span) for span in row.findall("span")]
        counts[n] = len(shown)
        check(shown == related.get(n), f"record {n}'s portal rows {shown} are not tqdb's {related.get(n)}")
    check(counts.get(9) == 0 and counts.get(10) == 3 and counts.get(13) == 5, f"portal rows by record: {counts}")


def pixel(shot, x, y):
    """The screenshot's colour at (x, y) as ImageMagick reads it: (red, green, blue) of 0 to 255."""
    text = subprocess.run(["convert", shot, "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-"],
                          capture_output=True).stdout.decode("latin-1")
    match = re.search(r"#([0-9A-Fa-f]{6})", text)
    return tuple(int(match.group(1)[i:i + 2], 16) for i in (0, 2, 4)) if match else None


def check_related_picture(port, records, work):
    """Record 7's page over layout Teamed, whose portal shows its team mates' pictures: the related
    picture's IMG names the file that holds the field (pages.TQ5) and its URL answers a JPEG; in headless
    Chromium the picture is drawn where the IMG stands, in the PICT's own blue #2060C0 (the screenshot's
    pixel at the element's centre, each channel within 40 after JPEG)."""
    recid = records[6]["id"].decode()
    query = f"/QVPro?-db=pages.tq5&-lay=Teamed&-format=layout.htm&-recid={recid}&-find"
    _, _, body = http.curl(port, query)
    sources = [e.get("src") for e in parse_html(body).iter("img")]
    # The host names the file as it is stored (pages.TQ5).
    check(len(sources) >= 1 and sources[0].lower().startswith("qvpro?-db=pages.tq5&key="),
          f"the related picture names the file holding it: {sources}")
    if not sources:
        return
    status, headers, _ = http.curl(port, "/" + sources[0])
    check(status == 200 and headers.get("content-type") == "image/jpeg", f"the related picture: {status} {headers}")
    if not shutil.which("chromium"):
        print("chromium is not installed: the related picture was not shown in a browser")
        return
    shot = os.path.join(work, "related.png")
    browser = chromium_pipe.Chromium(work, 400, 300)
    try:
        browser.open(f"http://127.0.0.1:{port}{query}")
        box = browser.evaluate("""(function () { var i = document.querySelector('img');
            if (!i || !i.complete || !i.naturalWidth) return null;
            var r = i.getBoundingClientRect(); return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]; })()""")
        browser.screenshot(shot)
    finally:
        browser.close()
    check(box is not None, "Chromium loaded the related picture")
    if box:
        seen = pixel(shot, *box)
        check(seen is not None and all(abs(a - b) <= 40 for a, b in zip(seen, (0x20, 0x60, 0xC0))),
              f"the related picture is drawn at {box}: {seen}")


NEW_MATE = "Newcomer of T3"


def check_new_related_row(port, records):
    """Record 10's edit page over layout Crew (whose relationship may make related records): a field
    for each of its 3 related rows and one more, for row 0 (html5lib); that field posted with
    NEW_MATE through the page's own form names makes a related record (checked by `tqdb records`
    once the host has left the file)."""
    recid = records[9]["id"].decode()
    _, body = page(port, f"-db=pages.tq5&-lay=Crew&-format=layoutedit.htm&-recid={recid}&-find")
    names = [e.get("name") for e in parse_html(body).iter() if e.get("name", "").startswith("Crew::Name.")]
    check(sorted(names) == ["Crew::Name.0", "Crew::Name.1", "Crew::Name.2", "Crew::Name.3"],
          f"record 10's edit page offers its rows and a new one: {names}")
    status, _, reply = http.curl(port, f"/QVPro?-db=pages.tq5&-lay=Crew&-format=-raw&-recid={recid}&"
                                 f"Crew::Name.0={urllib.parse.quote(NEW_MATE)}&-edit")
    check(status == 200 and reply[:1] == b"0", f"the new related row is posted: {status} {reply[:60]!r}")


def stored_lists(wine, args, database):
    """The value lists `tqdb valuelists` lists: their items by name (the stored text's lines)."""
    listed = subprocess.run([args.wine_run, args.tqdb, "valuelists", server.winpath(database)], env=wine.env,
                            capture_output=True).stdout.decode("latin-1").replace("\r\n", "\n")
    lists = {}
    for line in listed.split("\n"):
        columns = line.split("\t")
        if len(columns) == 5 and columns[4] not in ("missing", "-"):
            lists[columns[1]] = [item for item in bytes.fromhex(columns[4]).decode("latin-1").split("\r") if item]
    return lists


def check_value_lists(port, lists, records):
    """Records 1 to 4: the options of Colour's own list equal the items `tqdb valuelists` holds for
    Colours, " selected" on the one the record holds (none when empty); the items of the named list Sizes
    as `tqdb valuelists` holds them (html5lib)."""
    check(lists.get("Colours") == COLOURS and lists.get("Sizes") == SIZES, f"tqdb's value lists: {lists}")
    for n in range(1, 5):
        _, body = page(port, f"-db=pages.tq5&-lay=Formats&-format=values.htm&-skip={n - 1}&-max=1&-findall")
        tree = parse_html(body)
        options = [(text_of(o).strip(), o.get("selected") is not None) for o in tree.findall(".//option")]
        held = records[n - 1].get("Colour", b"").decode("latin-1")
        expected = [(item, item == held) for item in lists.get("Colours", [])]
        check(options == expected, f"record {n}'s options {options} are not {expected}")
        items = [text_of(li) for li in tree.findall(".//li")]
        check(items == lists.get("Sizes"), f"record {n}'s named list {items}")


def check_hostile_pages(port, work):
    """Three pages holding the hostile value "<img src=x onerror=document.title=1>": a list of records
    whose Note holds it, the file-not-found page of a file named by it and the security page (-dbopen,
    which this server's clients may not ask) of a database named by it. html5lib finds no img element in
    curl's bytes; headless Chromium's DOM holds none, shows the value as text, and keeps the page's title
    (an element's onerror would have set it before the load event). Screenshots of the list, the portal
    and the value-list pages: tesseract reads values in each (the hostile one as its text on the list)."""
    quoted = urllib.parse.quote(HOSTILE_IMG, safe="")
    cases = [("list", f"/QVPro?-db=pages.tq5&-format=hostile.htm&-skip={HOSTILE_RECORD - 3}&-max=5&-findall",
              "Hostile list", HOSTILE_IMG),
             ("file-not-found", f"/{quoted}.htm", "File Not Found", HOSTILE_IMG + ".htm"),
             ("security", f"/QVPro?-db={quoted}.tq5&-dbopen", "Database security violation", HOSTILE_IMG + ".tq5")]
    for name, query, _, shown in cases:
        status, _, body = http.curl(port, query)
        images = parse_html(body).findall(".//img")
        check(not images and shown in text_of(parse_html(body).find("body")),
              f"the {name} page ({status}) holds the value as text: {body[:300]!r}")
        if name == "file-not-found":
            # The plug-in's own page (its script loaded), with the status of a missing file.
            check(status == 404 and b"/QVRes/QVP-KVRErr.js" in body, f"the file-not-found page: {status} {body[:200]!r}")
    if not shutil.which("chromium"):
        print("chromium is not installed: the hostile pages were not shown in a browser")
        return
    shots = [("list", f"/QVPro?-db=pages.tq5&-format=hostile.htm&-skip={HOSTILE_RECORD - 3}&-max=5&-findall",
              ["Person 57", "note 58", "onerror=document.title=1"]),
             ("portal", "/QVPro?-db=pages.tq5&-lay=Formats&-format=portal.htm&-skip=9&-max=5&-findall",
              ["Person 10", "Person 12"]),
             ("values", "/QVPro?-db=pages.tq5&-lay=Formats&-format=values.htm&-max=1&-findall",
              ["red", "green", "blue", "XL"])]
    browser = chromium_pipe.Chromium(work, 800, 600)
    seen = {}
    try:
        # The error pages' script goes back after its alert; kept on the page, its DOM can be read.
        browser.call("Page.addScriptToEvaluateOnNewDocument", session=True, source="history.back = function () {};")
        for name, query, _, _ in cases:
            browser.open(f"http://127.0.0.1:{port}{query}")
            seen[name] = browser.evaluate("[document.title, document.querySelectorAll('img').length, "
                                          "document.body ? document.body.textContent : '']")
        for name, query, _ in shots:
            browser.open(f"http://127.0.0.1:{port}{query}")
            browser.screenshot(os.path.join(work, name + ".png"));
    finally:
        browser.close()
    for name, _, title, shown in cases:
        got = seen.get(name) or ["", -1, ""]
        check(got[0] == title and got[1] == 0 and shown in got[2],
              f"the {name} page in the browser: title {got[0]!r}, {got[1]} img elements, text {got[2][:200]!r}")
    for name, _, words in shots:
        # Sparse text: the pages' few words, not a column of prose.
        read = subprocess.run(["tesseract", os.path.join(work, name + ".png"), "stdout", "--psm", "11"],
                              capture_output=True).stdout
        text = " ".join(read.decode("utf-8", "replace").split())
        check(all(word in text for word in words), f"tesseract reads {words} in the {name} page: {text[:300]!r}")


def check_web_setup(port):
    """The web-setup tags over the file's setup: the search theme (6) over layout Entry, sorting allowed."""
    _, body = page(port, "-db=pages.tq5&-format=setup.htm&-max=1&-findall")
    check(body == b'sorts|||Entry|<LINK rel="stylesheet" type="text/css" href="Search.css">|6',
          f"the web-setup tags: {body!r}")


def check_error_pages(port, web):
    _, body = page(port, "-db=pages.tq5&-format=list.htm&-recid=999999&-find")
    check(title(body) == "Record not found", f"built-in record-not-found page: {body[:120]!r}")
    _, body = page(port, "-db=not-open.tq5&-format=list.htm&-findall")
    check(title(body) == "Database not open", f"built-in database-not-open page: {body[:120]!r}")
    _, body = page(port, "-db=pages.tq5&-format=list.htm&-error=err.htm&-recid=999999&-find")
    check(body == b"custom error no record", f"-error page: {body[:120]!r}")
    _, body = page(port, "-db=pages.tq5&-format=list.htm&-error=err.htm&-errnum=400-402&-recid=999999&-find")
    check(title(body) == "Record not found", f"-error outside -errnum: {body[:120]!r}")
    os.makedirs(os.path.join(web, "Error"), exist_ok=True)
    with open(os.path.join(web, "Error", "NoResults.htm"), "w") as f:
        f.write("folder [qvp-if: currenterror .eq. 101]no record[/qvp-if]")
    _, body = page(port, "-db=pages.tq5&-format=list.htm&-recid=999999&-find")
    check(body == b"folder no record", f"the Web folder's error page: {body[:120]!r}")


def main():
    parser = server.host_arguments()
    # The pages' checks, or the conditions, guards and inline new records (which change the file).
    parser.add_argument("--checks", choices=("pages", "guards"), default="pages")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="web-plugin-pages-")
    program_dir = os.path.dirname(os.path.abspath(args.program))
    web = os.path.join(program_dir, "Web")
    beside = os.path.join(program_dir, "sentinel.txt")
    error_log = os.path.join(program_dir, "Error.log")
    wine = server.Wine(args, work)
    wine.database = os.path.join(work, "pages.TQ5")
    description = os.path.join(work, "pages.txt")
    shutil.rmtree(web, ignore_errors=True)
    os.makedirs(web)
    sources = make_pictures(work)
    containers, referred = fixture_pictures(work, web, sources)
    describe(description, sources, containers)
    built = subprocess.run([args.wine_run, args.tqdb, "build", server.winpath(wine.database),
                            server.winpath(description)], env=wine.env, capture_output=True)
    if built.returncode != 0:
        sys.stderr.write(built.stderr.decode("latin-1"))
        shutil.rmtree(web, ignore_errors=True)
        return 1
    extracted = extract_pictures(wine, args, wine.database, work)
    for name, text in FORMATS.items():
        with open(os.path.join(web, name), "w", newline="") as f:
            f.write(text)
    with open(beside, "w") as f:
        f.write(SENTINEL)
    stop_file = os.path.join(work, "stop")
    process = None
    inbox = mail.Inbox()
    mail_port = http.free_port()
    smtp = Controller(inbox, hostname="127.0.0.1", port=mail_port)
    smtp.start()
    try:
        port = http.free_port()
        # The Info and Error logs on.
        wine.set_registry(*server.settings(port, logging=12), '"MailHost"="127.0.0.1"', '"MailRecipients"="shop@example.org"',
                          f'"MailPort"=dword:{mail_port:08x}')
        process = wine.start(args, "serve", server.winpath(stop_file), "shutdown")
        check(server.wait_listening(port, process), f"the plug-in listens on port {port}")
        if not http.failures:
            new = "Name=Hostile&Amount=1&Note=" + urllib.parse.quote_from_bytes(HOSTILE, safe="")
            status, _, body = http.curl(port, f"/QVPro?-db=pages.tq5&-format=-raw&{new}&-new")
            check(status == 200 and body[:1] == b"0", f"the hostile record is made: {body[:40]!r}")
            open(stop_file, "w").close()
            process.communicate(timeout=60)
            records = stored_records(wine, args, wine.database)
            # The portals' rows and the value lists as tqdb reads them, while the program leaves the file.
            related = {n: related_names(wine, args, wine.database, n) for n in range(9, 19)}
            lists = stored_lists(wine, args, wine.database)
            check(len(records) == 61, f"{len(records)} records")
            os.remove(stop_file)
            process = wine.start(args, "serve", server.winpath(stop_file), "shutdown")
            check(server.wait_listening(port, process), f"the plug-in listens on port {port} again")
        if not http.failures and args.checks == "guards":
            check_conditions(port, records)
            check_guards(port, records)
            made = check_nested_new(port, records)
            check_password_guessing(port)
            long_edit = check_long_edit(port, records, work)
        elif not http.failures:
            check_records(port, records)
            check_encodings(port, records[60].get("Note", b""))
            check_headers(port)
            check_cookies(port, records[60].get("Note", b""), work)
            check_browser(port, work)
            check_format_names(port)
            check_changed_format_file(port, web, records)
            check_field_format(port, records)
            check_error_pages(port, web)
            check_layout_objects(port)
            check_pictures(port, extracted, sources, work)
            check_web_setup(port)
            check_formats(port, records, work, referred)
            check_repetitions_and_runs(port, records)
            check_portals(port, related)
            check_value_lists(port, lists, records)
            check_hostile_pages(port, work)
            check_mail(port, records, inbox)
            check_inline_mail(port, records, inbox)
            check_client_leaving(port, error_log)
            check_related_picture(port, records, work)
            check_new_related_row(port, records)
        open(stop_file, "w").close()
        process.communicate(timeout=60)
        if not http.failures and args.checks == "pages":
            after = stored_records(wine, args, wine.database)
            made = [r for r in after if r.get("Name") == NEW_MATE.encode()]
            check(len(after) == 62 and len(made) == 1 and made[0].get("Team") == b"T3",
                  f"tqdb: {len(after)} records, the new related one {made}")
        if not http.failures and args.checks == "guards":
            # Once per load, as the file holds them when the program has left it.
            after = stored_records(wine, args, wine.database)
            nested = [r["id"] for r in after if r.get("Name") == NESTED_NAME.encode()]
            check(len(after) == 63 and nested == made, f"tqdb: {len(after)} records, nested {nested}, made {made}")
            # tqdb shows a long value's start and its length.
            notes = [re.fullmatch(rb"(.*)\.\.\. \((\d+) bytes\)", r.get("Note", b""), re.S)
                     for r in after if r["id"] == long_edit]
            check(len(notes) == 1 and notes[0] and LONG_NOTE.startswith(notes[0].group(1))
                  and int(notes[0].group(2)) == 64000,
                  f"tqdb: the long edit's Note holds its first 64,000 bytes: {notes}")
    finally:
        smtp.stop()
        if process and process.poll() is None:
            process.kill()
        wine.set_registry()
        shutil.rmtree(web, ignore_errors=True)
        for left in (beside, error_log):
            if os.path.exists(left):
                os.remove(left)
        shutil.rmtree(work, ignore_errors=True)
    if http.failures:
        for failure in http.failures[:40]:
            print("FAIL:", failure)
        print(f"{len(http.failures)} failure(s)")
        return 1
    print("format files render as the file's records and the encoders say")
    return 0


if __name__ == "__main__":
    sys.exit(main())
