#!/usr/bin/env python3
"""Under Wine, the web plug-in's raw reply and its access guard (the file's
own passwords) over one `tqdb build` fixture: passwords with every
privilege ("owner"), browse only ("browse") and all but deletion ("clerk"),
the last two in a group that may not see the fields Secret and Badge and
may only read Fixed; a value list, a self-join portal, a repeating field
that may not be empty, JPEG, GIF and PICT containers, a comma as the
decimal mark, shared with QWEB, LDAJ and RDAJ; seven records made and the
first four deleted, so that the last is record ID 7 of 3. The program's
plug-in host opens it under "owner". Checked:
  - the worked example of the raw reply (layout Example: Name, and Phone
    repeated twice as a pop-up menu over the list Home, Work), byte for
    byte as `curl -s | xxd` shows it;
  - a Python reader of the stream of every field (-normal=false) equals
    `tqdb records`: texts, numbers, times, dates (the same day), both
    repetitions, and each container's key, whose "-img" bytes `cmp` equal
    to the item `tqdb items` writes (JPEG, GIF), the PICT one a JPEG that
    ImageMagick's identify reads at the PICT's size; the portal's related
    rows equal the Names of each record's team;
  - normalised by default, with -normal (also a bare "-normal&" before
    the action) and -normal=true: 12,5 as 12.5,
    dates as MM/DD/YYYY; with -normal=false as stored; café (stored 0x8E)
    arrives as 0xE9, and an é sent as 0xE9 is stored as 0x8E;
  - "QVP_WEB" (web_dde_client) reaches the dispatcher: the worked example's
    request with the owner's password before "#" acknowledged, its reply
    given once after the HTTP header; without the password 972;
  - the guard table: no, empty, wrong and browse-only passwords refused
    with 972 for what they may not do, the owner's view unchanged after
    each; the browse password sees Secret and Badge as BEL and is refused
    Badge's picture by key and by record (the owner gets it); the clerk's
    edit of the read-only Fixed leaves it while its Name changes; the
    script Double (Set Field Amount to Amount * 2 on the first record) run
    by "-script" under the browse password leaves Amount as stored, the
    host's trace giving its step 200, and run as the owner doubles it; an
    "-edit" of a field not on "-lay" gives 102; database names climbing
    out of the Web folder ("../", "..\\", "%2e%2e", "C:", a drive path,
    UNC) with -dbopen and -findall never open the file placed beside it;
    after every request the file is back under the host's password (a
    request without one is still refused; the host's trace shows the
    owner's privilege word at the end);
  - headless Chromium (DevTools pipe) shows the raw reply holding
    "<img src=x onerror=document.title=1>" as text (no img element, the
    title unchanged), and a Web folder page's picture by its -img URL
    matches the stored JPEG (ImageMagick compare);
  - finds by value as the clerk (the host runs the stored requests as the
    program's window does): begins with, eq, cn, ew, gt, lt, neq, AND and
    OR, each giving the record IDs Python picks from the file's values, and
    401 when none; -sortfield=Name descending and ascending in Python's
    order of the Names;
  - record actions as the clerk: -new with Phone sent empty, or not sent
    at all, 509 and no record left; -new with Phone sent twice fills both repetitions; -dup
    gives a new ID with the same values; -delete shows the copy, which a
    find by its ID then misses and the total no longer counts; -max=1 with
    -skip=1 the second record; the database, layout and script name lists
    (the script's under every password);
  - through layout Entry's portal (a relationship that makes no related
    records) an edit with a value for the repeating related Phone gives
    950 and one for a new related row 201, the Name sent before it
    reverted both times (the owner's view, and the closing `tqdb records`);
  - `tqdb records` at the end equals the fixture with the clerk's edit, the
    owner's doubled Amount and the new record alone;
  - on the same file shared with LDAJ and RDAJ only, 973 for a find and
    an edit with the owner's password;
  - with the address filter on, the peer 127.0.0.1 refused (403) whatever
    relay headers name, and a DDE request, which has no address, 977.
"""
import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "server", "tests"))
import web_plugin_server_test as server  # noqa: E402  (the Wine runner and registry helpers)
import web_server_http_test as http  # noqa: E402  (curl and the failure list)
from web_plugin_dispatch_test import stop  # noqa: E402
from web_plugin_pages_test import stored_records  # noqa: E402  (tqdb records as bytes per field)

check = http.check
VT, FF, BEL = b"\x0b", b"\x0c", b"\x07"
DB = "guards.tq5"
OWNER, BROWSE, CLERK = "owner", "browse", "clerk"

FIELDS = ["Name text", "Phone text reps 2 notempty", "Amount number", "Born date", "At time", "Photo container",
          "Secret text", "Badge container", "Fixed text", "Team text"]
NAMES = [f.split()[0] for f in FIELDS]
# A value a browser must show as text: as an element it would set the title.
HOSTILE = "<img src=x onerror=document.title=1>"


def make_pictures(work):
    """A JPEG, a GIF and a PICT item (ImageMagick's PICT without its 512-byte file header, as the
    program keeps one); their paths."""
    jpeg, gif, pict = (os.path.join(work, name) for name in ("photo.jpg", "photo.gif", "drawn.pct"))
    subprocess.run(["convert", "-size", "21x13", "plasma:fractal", jpeg], check=True)
    subprocess.run(["convert", "-size", "9x30", "plasma:fractal", gif], check=True)
    subprocess.run(["convert", "-size", "24x16", "xc:#2060C0", "pict:" + pict], check=True)
    with open(pict, "rb") as f:
        data = f.read()[512:]
    with open(pict + ".item", "wb") as f:
        f.write(data)
    return jpeg, gif, pict + ".item"


def describe(path, jpeg, gif, pict, plugins="QWEB LDAJ RDAJ"):
    w = server.winpath
    records = [f"Gone {n}|{n}|{n}||||||x|G" for n in range(1, 5)]
    records += [
        f"Bob|555;556|12,5|3/5/2024|9:30:05|JPEG:@{w(jpeg)}|s5|JPEG:@{w(jpeg)}|f5|A",
        f"Caf\x8e|777|-3,25|12/31/1999|23:59:59|GIFf:@{w(gif)}|s6||{HOSTILE}|A",
        f"Ann|123||7/4/2001|0:00:01|PICT:@{w(pict)}|s7||f7|B",
    ]
    lines = ["numbers , ."] + ["field " + f for f in FIELDS] + ["record " + r for r in records] + [
        "relate Mates Team - Team",
        "password owner", "password browse 0201", "password clerk 0223",
        "group Staff browse clerk", "access Staff none Secret", "access Staff none Badge", "access Staff read Fixed",
        f"sharing multi {plugins}",
        "layout Example", "part body 200",
        "field Name 10 10 30 200", "field Phone 40 10 60 200 reps 2 display 2 values Phones=Home,Work",
        "layout Entry", "part body 300",
        "field Name 10 10 30 200", "field Fixed 40 10 60 200", "field Team 70 10 90 200",
        "portal 100 10 190 200 rows 3 relation Mates", "field Name 102 12 120 198 portal 3 relation Mates",
        "field Phone 122 12 140 198 portal 3 relation Mates",
        "script Double", "step 76 0x4001 field=Amount calc=Amount * 2",
    ]
    with open(path, "w", encoding="latin-1") as f:
        f.write("\n".join(lines) + "\n")


def raw(port, query, credentials=None, *options):
    auth = ("-u", credentials) if credentials is not None else ()
    status, headers, body = http.curl(port, "/QVPro?" + query, *auth, *options)
    check(status == 200, f"{query} as {credentials}: status {status}")
    return body


def read_raw(body):
    """The raw reply as a dict: status, names, letters, lists, ids, rows ({name: [values]}), found, total."""
    items = body.split(VT)
    reply = {"status": int(items[0])}
    if reply["status"] != 0 or len(items) < 2:
        return reply
    count = int(items[1])
    names = [i.decode("cp1252") for i in items[2:2 + count]]
    at = 2 + count
    reply["letters"] = items[at:at + 4]
    at += 4
    lists = []
    for _ in range(count):
        n = int(items[at])
        lists.append(items[at + 1:at + 1 + n])
        at += 1 + n
    records = int(items[at])
    reply["ids"] = [int(i) for i in items[at + 1:at + 1 + records]]
    at += 1 + records
    rows = []
    for _ in range(records):
        row = {}
        for name in names:
            row[name] = [b"" if v == BEL else v for v in items[at].split(FF)] if items[at] != BEL else []
            at += 1
        rows.append(row)
    reply.update(names=names, lists=lists, rows=rows, found=int(items[at]), total=int(items[at + 1]),
                 last=items[at + 2:])
    return reply


def xxd(data):
    return subprocess.run(["xxd"], input=data, capture_output=True).stdout.decode()


def check_worked_example(port):
    """The example reply of the raw format, to the byte: Ann (record ID 7) of 3 records."""
    result = subprocess.run(["curl", "-s", "--max-time", "20", "-u", f"web:{OWNER}",
                             f"http://127.0.0.1:{port}/QVPro?-db={DB}&-lay=Example&-format=-raw&-recid=7&-find"],
                            capture_output=True)
    expected = (b"0\v2\vName\vPhone\vft2\vtf\vcc\vem\v0\v2\vHome\vWork\v1\v7\vAnn\v123\f\a\v1\v3\v")
    check(xxd(result.stdout) == xxd(expected), f"the worked example:\n{xxd(result.stdout)}against\n{xxd(expected)}")


def check_dde(args, wine, work):
    """"QVP_WEB" reaches the dispatcher: the worked example's request as web_dde_client's execute
    (the password before "#"), its reply with the HTTP header given once; without the password 972."""
    expected = b"0\v2\vName\vPhone\vft2\vtf\vcc\vem\v0\v2\vHome\vWork\v1\v7\vAnn\v123\f\a\v1\v3\v"
    query = f"-db={DB}&-lay=Example&-format=-raw&-recid=7&-find"
    for execute, body in ((f"{OWNER}#{query}", expected), (query, b"972\v")):
        out = os.path.join(work, "dde.txt")
        subprocess.run([args.wine_run, args.dde_client, server.winpath(out), "execute", execute, "request", "request"],
                       env=wine.env, capture_output=True, timeout=60)
        lines = open(out, "rb").read().split(b"\n") if os.path.exists(out) else []
        check(len(lines) >= 3 and lines[0] == b"execute ack" and lines[2] == b"request none",
              f"QVP_WEB {execute}: acknowledged, answered once: {lines!r}")
        reply = lines[1][len(b"request "):] if len(lines) >= 2 and lines[1].startswith(b"request ") else b""
        head, _, got = reply.partition(b"\\r\\n\\r\\n")
        check(head.startswith(b"HTTP/1.") and b"text/plain" in head and got == body,
              f"QVP_WEB {execute}: the header and the reply {reply!r}")


def check_browser(port, work, jpeg):
    """Headless Chromium (over its DevTools pipe, sending the owner's credentials): the raw reply
    holding the hostile value is text, no img element, the title unchanged after its load; a Web
    folder page showing Photo's -img URL looks like the stored JPEG (ImageMagick compare)."""
    sys.path.insert(0, here)
    import chromium_pipe
    browser = chromium_pipe.Chromium(work, 400, 300)
    try:
        browser.call("Network.enable", session=True)
        token = base64.b64encode(f"web:{OWNER}".encode()).decode()
        browser.call("Network.setExtraHTTPHeaders", session=True, headers={"Authorization": "Basic " + token})
        browser.open(f"http://127.0.0.1:{port}/QVPro?-db={DB}&-format=-raw&-recid=6&-find")
        state = browser.evaluate("JSON.stringify([document.title, document.querySelectorAll('img').length, "
                                 "document.body.innerText, document.contentType])")
        title, images, text, kind = json.loads(state)
        check(title == "" and images == 0 and HOSTILE in text and kind == "text/plain",
              f"the raw reply in Chromium: title {title!r}, {images} img, {kind}, text {text[:120]!r}")
        browser.open(f"http://127.0.0.1:{port}/picture.htm")
        shot = os.path.join(work, "picture.png")
        browser.screenshot(shot)
        crop = os.path.join(work, "picture-crop.png")
        subprocess.run(["convert", shot, "-crop", "21x13+0+0", "+repage", crop], check=True)
        compared = subprocess.run(["compare", "-metric", "RMSE", crop, jpeg, "null:"], capture_output=True, text=True)
        match = re.search(r"\(([0-9.e-]+)\)", compared.stderr)
        check(match is not None and float(match.group(1)) < 0.03,
              f"the page's picture matches the stored JPEG: {compared.stderr.strip()!r}")
    finally:
        browser.close()


def check_every_type(port, records, work):
    """Every field of every record by the Python reader against `tqdb records` (Macintosh bytes
    there, Windows bytes here); containers by their pictures."""
    reply = read_raw(raw(port, f"-db={DB}&-format=-raw&-normal=false&-findall", f"web:{OWNER}"))
    check(reply.get("names") == NAMES and reply.get("total") == 3 and reply.get("found") == 3,
          f"every field, three records: {reply!r:.300}")
    check(reply.get("letters") == [b"ft2" + b"f" * 8, b"tf" + b"t" * 8, b"ccndtxcxcc", b"e" * 10],
          f"the property letters: {reply.get('letters')!r}")
    check([r["id"] for r in records] == [b"5", b"6", b"7"], f"tqdb's record IDs: {[r['id'] for r in records]}")
    check(reply.get("ids") == [5, 6, 7], f"the reply's record IDs: {reply.get('ids')}")
    for position, (row, stored) in enumerate(zip(reply.get("rows", []), records), 1):
        for name in NAMES:
            if name in ("Photo", "Badge"):
                continue
            if name == "Born":
                # Dates as the file's formats write them: the same day.
                shown = [tuple(int(p) for p in v.split(b"/")) for v in row[name]]
                check(shown == [tuple(int(p) for p in stored[name].split(b"/"))],
                      f"record {stored['id']} Born: {row[name]!r}, tqdb {stored[name]!r}")
                continue
            values = [stored.get(name, b""), stored.get(name + "-2", b"")] if name == "Phone" else \
                [stored[name]] if name in stored else []
            expected = [mac_to_windows(v) for v in values]
            check(row[name] == expected, f"record {stored['id']} {name}: {row[name]!r}, tqdb {expected!r}")
        # A container is its picture's key; the picture by key is the stored JPEG or GIF item.
        photo = row["Photo"]
        items = os.path.join(work, f"items{position}")
        check(len(photo) == 1 and photo[0].isdigit(), f"record {stored['id']} Photo as a key: {photo!r}")
        if len(photo) != 1 or not photo[0].isdigit():
            continue
        path = os.path.join(work, f"img{stored['id'].decode()}")
        got = subprocess.run(["curl", "-s", "--max-time", "20", "-u", f"web:{OWNER}", "-o", path,
                              f"http://127.0.0.1:{port}/QVPro?-db={DB}&key={photo[0].decode()}&-img"])
        kinds = os.listdir(items)
        kind = "JPEG" if "JPEG" in kinds else "GIFf" if "GIFf" in kinds else "PICT"
        if kind != "PICT":
            check(got.returncode == 0 and subprocess.run(["cmp", path, os.path.join(items, kind)]).returncode == 0,
                  f"record {stored['id']}: the {kind} by key equals tqdb's item {kinds}")
        else:
            size = subprocess.run(["identify", "-format", "%m %w %h", path], capture_output=True, text=True).stdout
            check(size == "JPEG 24 16", f"the PICT's picture as a JPEG identify reads: {size!r}")
    # The portal's rows through layout Entry: the Names of each record's team.
    entry = read_raw(raw(port, f"-db={DB}&-lay=Entry&-format=-raw&-findall", f"web:{OWNER}"))
    teams = {}
    for stored in records:
        teams.setdefault(stored.get("Team"), []).append(mac_to_windows(stored["Name"]))
    mates = [row.get("Mates::Name") for row in entry.get("rows", [])]
    check(mates == [teams[r.get("Team")] for r in records], f"the portal rows are the teams' Names: {mates!r}")


def check_normal(port, records):
    """Normalised by default and with -normal: numbers with '.', dates MM/DD/YYYY, times with ':'
    (a time typed without a suffix keeps its hour as typed); with -normal=false as stored."""
    plain = read_raw(raw(port, f"-db={DB}&-format=-raw&-normal=false&-findall", f"web:{OWNER}"))
    amounts = [row["Amount"] for row in plain.get("rows", [])]
    check(amounts == [[b"12,5"], [b"-3,25"], []], f"numbers with -normal=false: {amounts!r}")
    for query in ("-findall", "-findall=&-normal", "-normal=true&-findall", "-normal&-findall"):
        normal = read_raw(raw(port, f"-db={DB}&-format=-raw&{query}", f"web:{OWNER}"))
        rows = normal.get("rows", [])
        amounts = [row["Amount"] for row in rows]
        check(amounts == [[b"12.5"], [b"-3.25"], []], f"numbers with {query}: {amounts!r}")
        dates = [row["Born"] for row in rows]
        check(dates == [[b"03/05/2024"], [b"12/31/1999"], [b"07/04/2001"]], f"dates with {query}: {dates!r}")
        times = [row["At"] for row in rows]
        check(times == [[b"9:30:05"], [b"23:59:59"], [b"0:00:01"]], f"times with {query}: {times!r}")
        names = [row["Name"] for row in rows]
        check(names == [[b"Bob"], [b"Caf\xe9"], [b"Ann"]], f"texts unchanged by {query}, café as 0xE9: {names!r}")


def mac_to_windows(data):
    return data.replace(b"\x8e", b"\xe9")


def owner_view(port):
    return raw(port, f"-db={DB}&-format=-raw&-findall", f"web:{OWNER}")


def check_guards(port, work, beside):
    """The guard table over the file's passwords; the owner's view after each refused request unchanged."""
    before = owner_view(port)
    ann = f"-db={DB}&-format=-raw&-recid=7"
    refused = [
        (None, f"{ann}&-find"), ("web:wrong", f"{ann}&-find"), ("web:", f"-db={DB}&-format=-raw&-findall"),
        (f"web:{BROWSE}", f"{ann}&Name=Changed&-edit"), (f"web:{BROWSE}", f"-db={DB}&-format=-raw&Name=New&Phone=1&-new"),
        (f"web:{BROWSE}", f"{ann}&-delete"), (f"web:{BROWSE}", f"{ann}&-dup"), (f"web:{CLERK}", f"{ann}&-delete"),
    ]
    for credentials, query in refused:
        body = raw(port, query, credentials)
        check(body == b"972" + VT, f"{query} as {credentials}: {body!r}")
        now = owner_view(port)
        check(now == before, f"{query} as {credentials} changed nothing: {now[:80]!r} against {before[:80]!r}")
    # Browse only: finds pass, the hidden fields are empty, their pictures refused.
    view = read_raw(raw(port, f"-db={DB}&-format=-raw&-findall", f"web:{BROWSE}"))
    check(view.get("status") == 0 and [r["Name"] for r in view.get("rows", [])] == [[b"Bob"], [b"Caf\xe9"], [b"Ann"]],
          f"the browse password finds: {view!r:.200}")
    check(all(r["Secret"] == [] and r["Badge"] == [] for r in view.get("rows", [])) and view.get("rows"),
          f"Secret and Badge are BEL for the browse password: {view.get('rows')!r:.300}")
    owner = read_raw(before)
    badge = owner.get("rows", [{}])[0].get("Badge", [b""])[0] if owner.get("rows") else b""
    check(badge.isdigit(), f"the owner sees Badge's key: {badge!r}")
    for query in (f"-db={DB}&key={badge.decode()}&-img", f"-db={DB}&-recid=5&Badge=&-img"):
        status, headers, body = http.curl(port, "/QVPro?" + query, "-u", f"web:{BROWSE}")
        check(not headers.get("content-type", "").startswith("image/") and not body.startswith(b"\xff\xd8"),
              f"{query}: Badge's picture refused to the browse password ({status} {headers.get('content-type')})")
        status, headers, body = http.curl(port, "/QVPro?" + query, "-u", f"web:{OWNER}")
        check(headers.get("content-type") == "image/jpeg" and body.startswith(b"\xff\xd8"),
              f"{query}: Badge's picture for the owner ({status} {headers.get('content-type')})")
    # The clerk may edit, but not the read-only Fixed.
    body = raw(port, f"{ann}&Fixed=forged&Name=Ren%E9&-edit", f"web:{CLERK}")
    check(body[:2] == b"0" + VT, f"the clerk's edit: {body[:40]!r}")
    after = read_raw(owner_view(port))
    rows = after.get("rows", [])
    check(len(rows) == 3 and rows[2]["Fixed"] == [b"f7"] and rows[2]["Name"] == [b"Ren\xe9"],
          f"Fixed unchanged, Name changed: {rows[2] if len(rows) == 3 else rows!r}")
    # A request script runs under the request's password: browse only may not change records.
    amounts = lambda: [r["Amount"] for r in read_raw(raw(port, f"-db={DB}&-format=-raw&-normal=false&-findall",
                                                             f"web:{OWNER}")).get("rows", [])]
    stored = amounts()
    check(stored[:1] == [[b"12,5"]], f"Bob's Amount before the scripts: {stored!r}")
    for credentials, expected in ((f"web:{BROWSE}", stored), (f"web:{OWNER}", [[b"25"]] + stored[1:])):
        body = raw(port, f"-db={DB}&-format=-raw&-script=Double&-findall", credentials)
        now = amounts()
        check(now == expected, f"-script=Double as {credentials} ({body[:12]!r}): Amounts {now!r} against {expected!r}")
    # Through the portal of layout Entry (Mates, which makes no related records): a value for a
    # repeating related field gives 950, one for a new related row 201; the Name sent before it is
    # reverted each time (the closing `tqdb records` holds no "Jo").
    for related, status in (("Mates::Phone=9", b"950"), ("Mates::Name=Zed", b"201")):
        body = raw(port, f"-db={DB}&-lay=Entry&-format=-raw&-recid=7&Name=Jo&{related}&-edit", f"web:{OWNER}")
        check(body in (status, status + VT), f"-edit with {related}: {body!r} (expected {status!r})")
        now = read_raw(owner_view(port))
        check([r["Name"] for r in now.get("rows", [])] == [[b"Bob"], [b"Caf\xe9"], [b"Ren\xe9"]],
              f"-edit with {related}: the Name sent with it reverted: {now.get('rows')!r:.200}")
    # A field that is not on the request's layout.
    body = raw(port, f"-db={DB}&-lay=Example&-format=-raw&-recid=6&Amount=5&-edit", f"web:{OWNER}")
    check(body == b"102" + VT or body == b"102", f"-edit of a field not on -lay: {body!r}")
    # Names climbing out of the Web folder never open the file beside it.
    name = os.path.basename(beside)
    stamp = os.stat(beside).st_mtime_ns, open(beside, "rb").read()
    for climbing in ("../" + name, "..%5c" + name, "%2e%2e/" + name, "%252e%252e%252f" + name,
                     "C:" + name, "Z:" + server.winpath(beside)[2:].replace("\\", "%5c"), "%5c%5clocalhost%5cz%5c" + name):
        for action in ("-dbopen", "-findall"):
            body = raw(port, f"-db={climbing}&-format=-raw&{action}", f"web:{OWNER}")
            check(not body.startswith(b"0"), f"-db={climbing}&{action}: {body!r}")
    body = raw(port, f"-db={name.lower()}&-format=-raw&-findall", f"web:{OWNER}")
    check(body == b"100", f"the file beside the Web folder was not opened: {body!r}")
    check((os.stat(beside).st_mtime_ns, open(beside, "rb").read()) == stamp, "the file beside is untouched")
    # The host's password back after all: none is still refused, the owner still sees everything.
    check(raw(port, f"{ann}&-find") == b"972" + VT, "after the requests a request without a password is refused")
    return after


def ids_and_names(reply):
    return [(i, row["Name"]) for i, row in zip(reply.get("ids", []), reply.get("rows", []))]


def check_actions(port):
    """The curl table of record actions as the clerk (expected by Python from the fixture); the
    record made is returned for the closing `tqdb records`."""
    clerk = f"web:{CLERK}"
    every = f"-db={DB}&-format=-raw&-findall"
    start = read_raw(raw(port, every, f"web:{OWNER}"))
    check(start.get("total") == 3, f"three records before the table: {start.get('total')}")
    # A new record leaving Phone (which may not be empty) empty: 509, and no record left behind.
    body = raw(port, f"-db={DB}&-format=-raw&Name=Dee&Phone=&Team=C&-new", clerk)
    check(body == b"509" + VT or body == b"509", f"-new without Phone: {body!r}")
    check(read_raw(raw(port, every, clerk)).get("total") == 3, "the refused new record is gone")
    # The same when the request does not name Phone at all.
    body = raw(port, f"-db={DB}&-format=-raw&Name=Dee&Team=C&-new", clerk)
    check(body == b"509" + VT or body == b"509", f"-new leaving Phone out: {body!r}")
    check(read_raw(raw(port, every, clerk)).get("total") == 3, "the new record without Phone is gone")
    # A new record with both repetitions.
    made = read_raw(raw(port, f"-db={DB}&-format=-raw&Name=Dee&Phone=42&Phone=43&Team=C&-new", clerk))
    rows = made.get("rows", [])
    check(made.get("status") == 0 and len(rows) == 1 and rows[0]["Phone"] == [b"42", b"43"] and
          rows[0]["Name"] == [b"Dee"] and made.get("total") == 4, f"-new with two repetitions: {made!r:.300}")
    dee = made.get("ids", [0])[0] if made.get("ids") else 0
    # Its duplicate: a new ID, the same values; then deleted: the reply shows it, a find then misses it.
    dup = read_raw(raw(port, f"-db={DB}&-format=-raw&-recid={dee}&-dup", clerk))
    copy = dup.get("ids", [0])[0] if dup.get("ids") else 0
    check(dup.get("status") == 0 and copy not in (0, dee) and dup.get("rows", [{}])[0].get("Phone") == [b"42", b"43"]
          and dup.get("total") == 5, f"-dup: {dup!r:.300}")
    gone = read_raw(raw(port, f"-db={DB}&-format=-raw&-recid={copy}&-delete", f"web:{OWNER}"))
    check(gone.get("status") == 0 and gone.get("ids") == [copy] and gone["rows"][0]["Name"] == [b"Dee"],
          f"-delete shows the copy: {gone!r:.300}")
    check(read_raw(raw(port, every, clerk)).get("total") == 4, "four records after the deletion")
    body = raw(port, f"-db={DB}&-format=-raw&-recid={copy}&-find", clerk)
    check(not body.startswith(b"0"), f"the deleted copy is not found: {body!r}")
    # Paging: one record from the second on.
    page = read_raw(raw(port, f"-db={DB}&-format=-raw&-max=1&-skip=1&-findall", clerk))
    check(page.get("ids") == [6] and page.get("found") == 4 and page.get("total") == 4, f"-max=1&-skip=1: {page!r:.200}")
    # Finds by value: each request's records as Python picks them from the four the file holds (the
    # index compares letters without their accents and case).
    def folded(text):
        return "".join(c for c in unicodedata.normalize("NFD", text) if not unicodedata.combining(c)).lower()
    held = [(5, folded("Bob"), 12.5, "A"), (6, folded("Café"), -3.25, "A"), (7, folded("René"), None, "B"),
            (dee, folded("Dee"), None, "C")]
    finds = [
        ("Name=bob", lambda n, a, t: n.startswith("bob")),
        ("-op=eq&Name=Dee", lambda n, a, t: n == "dee"),
        ("-op=cn&Name=e", lambda n, a, t: "e" in n),
        ("-op=ew&Name=e", lambda n, a, t: n.endswith("e")),
        ("-op=gt&Amount=0", lambda n, a, t: a is not None and a > 0),
        ("-op=lt&Amount=0", lambda n, a, t: a is not None and a < 0),
        ("-op=neq&Team=A", lambda n, a, t: t != "A"),
        ("Team=A&-op=cn&Name=o", lambda n, a, t: t == "A" and "o" in n),
        ("-lop=or&Team=C&Name=bob", lambda n, a, t: t == "C" or n.startswith("bob")),
        ("-lop=and&Team=C&Name=bob", lambda n, a, t: t == "C" and n.startswith("bob")),
    ]
    for query, picks in finds:
        body = raw(port, f"-db={DB}&-format=-raw&{query.replace('é', '%E9')}&-find", clerk)
        expected = [i for i, n, a, t in held if picks(n, a, t)]
        found = read_raw(body).get("ids", []) if body[:1] == b"0" else []
        check(found == expected and (expected or body == b"401"), f"find {query}: {body[:12]!r} {found} against {expected}")
    # Sorted by Name, descending and ascending, as Python sorts the folded Names.
    for order, reverse in (("descend", True), ("ascend", False)):
        listed = read_raw(raw(port, f"-db={DB}&-format=-raw&-sortfield=Name&-sortorder={order}&-findall", clerk))
        ids = listed.get("ids", [])
        expected = [i for i, n, a, t in sorted(held, key=lambda r: r[1], reverse=reverse)]
        check(ids == expected, f"sorted {order}: {ids} against {expected}")
    # The name lists, as plain text.
    check(raw(port, "-format=-raw&-dbnames", clerk) == b"0" + VT + b"guards" + VT, "the database names")
    check(raw(port, f"-db={DB}&-format=-raw&-layoutnames", clerk) == b"0" + VT + b"Example" + VT + b"Entry" + VT,
          "the layout names")
    for credentials in (clerk, f"web:{BROWSE}", f"web:{OWNER}"):
        names = raw(port, f"-db={DB}&-format=-raw&-scriptnames", credentials)
        check(names == b"0" + VT + b"Double" + VT, f"the script names as {credentials}: {names!r}")
    return dee


def main():
    parser = server.host_arguments()
    parser.add_argument("--dde-client", required=True)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="web-plugin-guards-")
    program_dir = os.path.dirname(os.path.abspath(args.program))
    web = os.path.join(program_dir, "Web")
    wine = server.Wine(args, work)
    wine.database = os.path.join(work, "guards.TQ5")
    description = os.path.join(work, "guards.txt")
    beside = os.path.join(program_dir, "Beside.tq5")
    shutil.rmtree(web, ignore_errors=True)
    os.makedirs(web)
    os.makedirs(os.path.join(work, "other"))
    jpeg, gif, pict = make_pictures(work)
    describe(description, jpeg, gif, pict)
    tqdb = lambda *words: subprocess.run([args.wine_run, args.tqdb, *words], env=wine.env, capture_output=True)
    built = tqdb("build", server.winpath(wine.database), server.winpath(description))
    for _ in range(4):
        built = built if built.returncode else tqdb("delete", server.winpath(wine.database), "1")
    if built.returncode != 0:
        sys.stderr.write(built.stdout.decode("latin-1") + built.stderr.decode("latin-1"))
        return 1
    shutil.copy(wine.database, beside)
    with open(os.path.join(web, "picture.htm"), "w") as f:
        f.write(f'<html><body style="margin:0"><img src="/QVPro?-db={DB}&-recid=5&Photo=&-img"></body></html>')
    records = stored_records(wine, args, wine.database)
    # Each record's Photo items as tqdb writes them out, while no host has the file open.
    for position in range(1, 4):
        items = os.path.join(work, f"items{position}")
        os.makedirs(items)
        subprocess.run([args.wine_run, args.tqdb, "items", server.winpath(wine.database), str(position), "Photo",
                        server.winpath(items)], env=wine.env, capture_output=True)
    stop_file = os.path.join(work, "stop")
    process = None
    dee = 0
    try:
        port = http.free_port()
        wine.set_registry(*server.settings(port))
        wine.trace()
        process = wine.start(args, "password", OWNER, "serve", server.winpath(stop_file), "privileges", "shutdown")
        check(server.wait_listening(port, process), f"the plug-in listens on port {port}")
        if not http.failures:
            check_worked_example(port)
            check_every_type(port, records, work)
            check_normal(port, records)
            check_dde(args, wine, work)
            check_guards(port, work, beside)
            dee = check_actions(port)
            check_browser(port, work, jpeg)
        stop(process, stop_file)
        trace = wine.trace()
        check("host script step 0 code 76 result 200" in trace and "host script step 0 code 76 result 0" in trace,
              f"the browse run's Set Field refused with 200, the owner's stored: {trace[-300:]!r}")
        check("host password -> true" in trace and "host privileges 27FF" in trace,
              f"the host's password opened the file and is its password at the end: {trace[-300:]!r}")
        final = stored_records(wine, args, wine.database)
        expected = [dict(r) for r in records]
        expected[2]["Name"] = b"Ren\x8e"
        expected[0]["Amount"] = b"25"
        expected.append({"id": str(dee).encode(), "Name": b"Dee", "Phone": b"42", "Phone-2": b"43", "Team": b"C"})
        check(final == expected, f"tqdb records holds the accepted edit alone:\n{final!r}\nagainst\n{expected!r}")
        # The same file shared with the data access plug-ins only: the web may not touch it.
        os.remove(stop_file)
        unshared = os.path.join(work, "unshared.txt")
        describe(unshared, jpeg, gif, pict, "LDAJ RDAJ")
        built = tqdb("build", server.winpath(os.path.join(work, "other", "guards.TQ5")), server.winpath(unshared))
        check(built.returncode == 0, f"the file not shared to the web is built: {built.stdout[-200:]!r}")
        kept = wine.database
        wine.database = os.path.join(work, "other", "guards.TQ5")
        process = wine.start(args, "password", OWNER, "serve", server.winpath(stop_file), "shutdown")
        check(server.wait_listening(port, process), f"the plug-in listens on port {port} on the file not shared")
        for query in (f"-db={DB}&-format=-raw&-findall", f"-db={DB}&-format=-raw&-recid=1&Name=x&-edit"):
            body = raw(port, query, f"web:{OWNER}")
            check(body == b"973" + VT, f"{query} on a file not shared to the web: {body!r}")
        stop(process, stop_file)
        wine.database = kept
        # The address filter judges the peer, whatever relay headers say.
        os.remove(stop_file)
        wine.set_registry(*server.settings(port), '"FilterEnabled"="1"', '"FilterAddress"="5.5.5.*"')
        process = wine.start(args, "password", OWNER, "serve", server.winpath(stop_file), "shutdown")
        check(server.wait_listening(port, process), f"the plug-in listens on port {port} again")
        for header in ([], ["-H", "X-QVProRelay-RemoteAddr: 5.5.5.5"], ["-H", "X-Forwarded-For: 5.5.5.5"]):
            status, _, body = http.curl(port, f"/QVPro?-db={DB}&-format=-raw&-findall", "-u", f"web:{OWNER}", *header)
            check(status == 403 and body == b"", f"the filter refuses the peer 127.0.0.1 {header}: {status} {body!r}")
        # A local program over DDE has no address the filter admits: 977 from the guard.
        out = os.path.join(work, "dde.txt")
        subprocess.run([args.wine_run, args.dde_client, server.winpath(out), "execute",
                        f"{OWNER}#-db={DB}&-format=-raw&-findall", "request"], env=wine.env, capture_output=True,
                       timeout=60)
        lines = open(out, "rb").read().split(b"\n") if os.path.exists(out) else []
        check(len(lines) >= 2 and lines[1].endswith(b"\\r\\n\\r\\n977\v"), f"QVP_WEB under the filter: {lines!r}")
        stop(process, stop_file)
    finally:
        if process and process.poll() is None:
            process.kill()
        wine.set_registry()
        shutil.rmtree(web, ignore_errors=True)
        if os.path.exists(beside):
            os.remove(beside)
        shutil.rmtree(work, ignore_errors=True)
    if http.failures:
        print(f"{len(http.failures)} failure(s)")
        return 1
    print("the raw reply and the guards answered as the file's passwords say")
    return 0


if __name__ == "__main__":
    sys.exit(main())
