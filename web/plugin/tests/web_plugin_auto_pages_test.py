#!/usr/bin/env python3
"""Automatic web publishing served by the web plug-in that the program's
plug-in host runs under Wine, on a file `tqdb build` made shared to the web
in the Classic theme (1). From "/" the homepage's start link opens the form
view of record 1; a crawler then fetches every style sheet, script and
image the page names under "/QVRes": each answers 200 with a Content-Length
equal to its bytes, and those bytes are the file as written in web/xml/files
or as made by its scripts at build time (the stored length), in any
capitals of its name. Each style sheet is read by tinycss2 (when installed)
without an error. Each script
passes `node --check`, each image ImageMagick's `identify` at its size, the
style sheet places Data1 at the theme's corner (113, 141). No "[qvp-" tag is
left in a page, every link naming a page names it with the language letter,
html5lib (when installed) reports nothing but the pages' legacy markup (the
HTML 4.01 document type, bare "&" between a link's arguments, a button's
handlers without a blank between them), and
html.parser finds Data1 holding the record's values.

A -db climbing out of the Web folder ("../", "..\\", encoded or not) gives
the database-not-open page with its script from "/QVRes", which in
Chromium says the page's title and message in an alert.

Headless Chromium (driven over its DevTools pipe) shows the start page with
each field's DIV at getBoundingClientRect equal to the field's bounds as
`tqdb layouts` prints them plus Data1's corner; tesseract reads the file's
name and record 1's values on its screenshot. The layout's go-to-layout
button, its layout name (quotes, "<", "&") escaped in its handler, opens
the second layout when clicked, after which the form link names it and the table link still names
the table view's layout. In the browser the page's own script then goes to
the next record, opens its edit page and sends it with
a City holding script, markup and a tag: the redirect page's script brings
it back to the form view, which shows that City as text (no element made,
the title unchanged). The browser then goes to the last record, the table
view (still at the last record, then its first page) and its range 2-3 (records 2 and 3 only), adds a record with "Add and
Confirm" (the confirmation page shows it, it is then the fifth) and deletes
it after its question, the redirect page bringing it back to the form view
of four records. After each of these steps `tqdb records`, reading the file
while the host still serves it, holds the records Python expects then.

Each page's own script is run in node (QVP-KVR.js with the page's values,
as the browser would) and its links are followed with curl: next shows
record 2, the table the four records, the search form sends its selections
and an empty find gives ZErr.htm's no-records page, the sort page has its
form, the help file its anchors. The edit form's hidden -db and -lay are
HTML-encoded and it carries -recid and -modid: posted with another City and
a stale -modid it gives the "Record changed" page (306) and changes nothing;
with the page's -modid the redirect page, whose link shows the change. The
new-record form sent to the confirmation page shows the new record; record 4
reached by its table row's code is deleted after its question. After the
host has closed the file `tqdb records` holds the edit, the new record and
not the deleted one.

Then the same file in themes 2, 3, 4 (the form view in Wheat, Purple and
Neutral), 6 (the search page) and 7 (the new-record page): each start page
links its theme's style sheet and shows, on Chromium's screenshot, the
file's name and a field's name (theme 7: the page's title) as tesseract
reads them (themes 5 and 8: the name and values), whose Data1 stands at the theme's corner,
every asset answers at its stored length, and in the form view themes the
field boxes and the screenshot's words are checked as above. Theme 8's
plain pages carry no script: the table's row link opens record 2's form
view, whose edit link gives the edit form; sent with a -token holding CR LF
it answers 302 with no line added, and its Location ("http:" and the
request), resolved as a browser resolves it, shows the form view; the same
form sent by Chromium is followed through its 302 by the browser itself, and
the file then holds the City it sent; its search, sort, new-record and help
pages are served, record 4 is deleted after its question (302), and the
pages' lettered images are among the assets. Theme 5's text pages: a table
row's link, as the text script follows it in node, opens that record's form
view; its search page sends nothing found to ZErr.htm, its sort page has its
form, an edit saved and a record added go through the text redirect page,
and record 4 is deleted after its question: `tqdb records` then holds them.

A second file holds a layout of every object kind (web_auto_kinds_data.txt):
in Chromium each of its DIVs stands where Python places it from `tqdb
layouts`, a text's own style runs style its SPANs as `tqdb layouts` lists
them, and the screenshot's fills and lines are those of `tqdb picture`
(web_auto_kinds.py says how).
usage: web_plugin_auto_pages_test.py --wine-run W --program P --modules M --build B --tqdb T
       --description D --kinds K --files F --made G [--native-tqdb N]
"""
import argparse
import html.parser
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "server", "tests"))
import web_plugin_server_test as server  # noqa: E402  (the Wine runner and registry helpers)
import web_server_http_test as http  # noqa: E402  (curl and the failure list)
sys.path.insert(0, here)
import web_plugin_dispatch_test as dispatch  # noqa: E402  (the host's stop)
import chromium_pipe  # noqa: E402  (headless Chromium over its pipe)
import web_auto_kinds  # noqa: E402  (the layout of every object kind)

check = http.check
# Each theme's start page, style sheet and data area's corner (top, left).
THEMES = {1: ("ZFormVwCSS.htm", "Classic.css", (113, 141)), 2: ("ZFormVwCSS.htm", "Wheat.css", (73, 132)),
          3: ("ZFormVwCSS.htm", "Purple.css", (73, 132)), 4: ("ZFormVwCSS.htm", "Neutral.css", (73, 132)),
          6: ("ZSearchCSS.htm", "Search.css", (103, 0)), 7: ("ZNewCSS.htm", "Entry.css", (74, 0)),
          5: ("ZTableVwTxt.htm", None, None), 8: ("ZTableVw.htm", None, None)}
# The second layout's name, reached by the first layout's button.
LAYOUT_2 = "W'\"<&"
# What the browser saves as record 2's City: script, markup and a tag, all of which must stay text.
HOSTILE_CITY = "Turin');document.title=1;('<b>[qvp-field: Name]</b>"
# The language letter of the start links' formats; format names come back
# in pages as the request sent them.
LETTER = "Z"

CORNERS = {sheet: corner for _, sheet, corner in THEMES.values() if sheet}
# The served file's records as `tqdb records` reads them while the host serves it (set by main).
STORED = {"read": None}


def check_stored(expected, step):
    """After a browser step, `tqdb records` of the file the host is serving holds exactly `expected`
    ((Name, City, Amount) in record order). The host flushes a change after the pass that answered it,
    so the file is read again until it matches (or ten seconds pass): a change never flushed, a file
    the reader may not open or a wrong value fails."""
    if STORED["read"] is None:
        return
    deadline = time.monotonic() + 10
    while True:
        listed = STORED["read"]()
        if listed == expected or time.monotonic() > deadline:
            break
    check(listed == expected, f"after {step} `tqdb records` holds {listed} against {expected}")


class PageParts(html.parser.HTMLParser):
    """Links, assets, inline scripts, the text of each identified element
    and the inputs of each form."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.links, self.assets, self.scripts, self.texts, self.forms = [], [], [], {}, {}
        self._open, self._script, self._form, self._textarea, self._chosen = [], None, None, False, False

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "a" and "href" in a:
            self.links.append(a["href"])
        for name in ("src", "href"):
            if a.get(name) and (tag in ("img", "script", "link") or (tag == "input" and a.get("type") == "image")):
                self.assets.append(a[name])
        if a.get("background"):
            self.assets.append(a["background"])
        if tag == "script" and "src" not in a:
            self._script = ""
        if tag == "form":
            self._form = a.get("name", "")
            self.forms[self._form] = []
        if tag == "option" and self._form is not None and self.forms[self._form] and \
                self.forms[self._form][-1][2] == "select" and ("selected" in a or not self._chosen):
            self.forms[self._form][-1][1] = a.get("value", "")
            self._chosen = True
        if tag in ("input", "textarea", "select") and self._form is not None and a.get("name"):
            self._chosen = False
            self.forms[self._form].append([a["name"], a.get("value", "") or "", "select" if tag == "select" else
                                           a.get("type", tag)])
            self._textarea = tag == "textarea"
        if tag == "div":
            self._open.append(a.get("id"))
        if a.get("id"):
            self.texts.setdefault(a["id"], "")

    def handle_endtag(self, tag):
        if tag == "script" and self._script is not None:
            self.scripts.append(self._script)
            self._script = None
        if tag == "form":
            self._form = None
        if tag == "textarea":
            self._textarea = False
        if tag == "div" and self._open:
            self._open.pop()

    def handle_data(self, data):
        if self._script is not None:
            self._script += data
        for ident in self._open:
            if ident:
                self.texts[ident] += data
        if self._textarea and self._form is not None:
            self.forms[self._form][-1][1] += data


def page(port, path, what, *options):
    """A page's parts and text: 200 as HTML, every tag rendered, no markup error beyond the legacy ones."""
    status, headers, body = http.curl(port, path, *options)
    text = body.decode("cp1252", errors="replace")
    check(status == 200 and headers.get("content-type", "").startswith("text/html"),
          f"{what}: {status} {headers.get('content-type')} {text[:200]!r}")
    rest = text.replace("[qvp-field: Name]", "")  # the saved value, shown as text
    check("[qvp-" not in rest.lower(), f"{what}: every tag was rendered: {rest[rest.lower().find('[qvp-'):][:80]!r}")
    if headers.get("content-type", "").startswith("text/html"):
        errors = markup_errors(text)
        check(errors <= LEGACY_MARKUP, f"{what}: html5lib finds {sorted(errors - LEGACY_MARKUP)}")
        page.legacy |= errors
    parts = PageParts()
    parts.feed(text)
    return parts, text


# What html5lib says of the legacy markup the pages keep: their HTML 4.01 document type, the bare "&"
# between a link's arguments in attribute values, and a go-to-layout button's onMouseOver written right
# after its onClick's quote. Anything else it reports is a fault of a page.
LEGACY_MARKUP = {"unknown-doctype", "expected-named-entity", "unexpected-character-after-attribute-value"}
try:
    import html5lib
except ImportError:
    html5lib = None
try:
    import tinycss2
except ImportError:
    tinycss2 = None


def markup_errors(text):
    if html5lib is None:
        return set()
    parser = html5lib.HTMLParser(strict=False)
    parser.parse(text)
    return {code for _, code, _ in parser.errors}


page.legacy = set()


def stored_bytes(name, files, made):
    for folder in (files, made):
        for entry in os.listdir(folder):
            if entry.lower() == name.lower():
                return open(os.path.join(folder, entry), "rb").read()
    return None


class Crawl:
    """Pages fetched and every asset they name checked once: 200 at its
    stored length, its bytes the stored file's, and its own checker."""

    def __init__(self, port, files, made, work):
        self.port, self.files, self.made, self.work = port, files, made, work
        self.checked = set()
        self.kvr = open(os.path.join(files, "QVP-KVR.js"), encoding="cp1252").read()

    def visit(self, path, what, *options):
        parts, text = page(self.port, path, what, *options)
        # Every link that names a page names it with the language letter (or "~" for the script to fill in).
        for link in parts.links:
            formats = [v for k, v in urllib.parse.parse_qsl(link.partition("?")[2]) if k.lower() == "-format"]
            check(all(f[:1] in ("z", "Z", "~") for f in formats), f"{what}: a link without the letter: {link!r}")
        folder = path.partition("?")[0].rpartition("/")[0] + "/"
        for asset in sorted({urllib.parse.urljoin(folder, asset) for asset in parts.assets} - self.checked):
            self.checked.add(asset)
            self.check_asset(asset)
        return parts, text

    def post(self, fields, what, *options):
        body = urllib.parse.urlencode([tuple(field) for field in fields], encoding="cp1252")
        return self.visit("/QVRes/QVPro", what, "--data-binary", body, "-H",
                          "Content-Type: application/x-www-form-urlencoded", *options)

    def check_asset(self, path):
        status, headers, body = http.curl(self.port, path)
        stored = stored_bytes(os.path.basename(path), self.files, self.made)
        check(status == 200, f"{path}: status {status}")
        check(stored is not None and body == stored and headers.get("content-length") == str(len(stored)),
              f"{path}: {len(body)} bytes, length {headers.get('content-length')}, stored "
              f"{None if stored is None else len(stored)}")
        kind = os.path.splitext(path)[1].lower()
        copy = os.path.join(self.work, "asset" + kind)
        with open(copy, "wb") as f:
            f.write(body)
        if kind == ".js" and shutil.which("node"):
            result = subprocess.run(["node", "--check", copy], capture_output=True)
            check(result.returncode == 0, f"{path}: node --check: {result.stderr.decode(errors='replace')}")
        elif kind == ".gif":
            result = subprocess.run(["identify", "-format", "%m %w %h", copy], capture_output=True)
            check(result.returncode == 0 and result.stdout.decode().startswith("GIF "),
                  f"{path}: identify {result.stdout!r} {result.stderr!r}")
        elif kind == ".css":
            text = body.decode("cp1252")
            corner = re.search(r"#Data1 \{ position: absolute; top: (\d+)px; left: (\d+)px;", text)
            check(corner is not None and (int(corner.group(1)), int(corner.group(2))) == CORNERS.get(
                      os.path.basename(path)),
                  f"{path}: Data1 at {corner and corner.groups()}")
            check(text.lstrip().split("*/", 1)[-1].lstrip().startswith("#HColor"), f"{path}: HColor comes first")
            if tinycss2:
                rules = tinycss2.parse_stylesheet(text, skip_whitespace=True, skip_comments=True)
                errors = [r.message for r in rules if r.type == "error"] + [
                    d.message for r in rules if r.type == "qualified-rule"
                    for d in tinycss2.parse_declaration_list(r.content, skip_whitespace=True, skip_comments=True)
                    if d.type == "error"]
                check(len(rules) > 50 and not errors, f"{path}: tinycss2 reads {len(rules)} rules, errors {errors[:3]}")

    def links(self, parts, codes):
        """The links of the page's script for the codes, as the browser's script makes them."""
        harness = ("var window = {location: {href: ''}}, navigator = {appName: 'Netscape', appVersion: '5.0'};\n"
                   "var document = {characterSet: 'UTF-8'};\n" + self.kvr + "\n" + "\n".join(parts.scripts) +
                   "\nconsole.log(JSON.stringify(" + json.dumps(codes) +
                   ".map(function (c) { return c === 'help' ? kvr.helpLink(kvr.helpCode()) : kvr.link(c); })));\n")
        path = os.path.join(self.work, "page.js")
        with open(path, "w") as f:
            f.write(harness)
        result = subprocess.run(["node", path], capture_output=True)
        check(result.returncode == 0, f"the page's script runs: {result.stderr.decode(errors='replace')}")
        found = dict(zip(codes, json.loads(result.stdout))) if result.returncode == 0 else {}
        for code, link in found.items():
            check(link.startswith("QVPro?" if code != "help" else LETTER) and "~" not in link, f"the {code} link: {link!r}")
        return {code: "/QVRes/" + link for code, link in found.items()}


def form_fields(parts, name, changes):
    """A form's inputs as kvr.submit sends them ("~" the page's letter), with some values changed."""
    sent = []
    for field, value, _ in parts.forms.get(name, []):
        if field in ("-format", "-error"):
            value = value.replace("~", LETTER)
        sent.append([field, changes.get(field, value)])
    return sent


def check_views(crawl, start, name):
    """The form view from the start link, its neighbours, the table, search, sort, help and new-record pages."""
    form, text = crawl.visit("/" + start, "the start page")
    check(form.texts.get("DB1", "").strip().lower() == name.lower(), f"DB1 names the file: {form.texts.get('DB1')!r}")
    check(all(value in form.texts.get("Data1", "") for value in ("Ada", "Paris", "10")),
          f"Data1 shows record 1: {text[text.find('Data1'):][:300]!r}")
    check("Record 1 of 4" in form.texts.get("Info1", ""), f"Info1: {form.texts.get('Info1')!r}")
    for asked in ("/QVRes/qvp-kvr.js", "/QVRes/QVP-KVR.JS"):
        _, _, body = http.curl(crawl.port, asked)
        check(body == stored_bytes("QVP-KVR.js", crawl.files, crawl.made), f"{asked} is the same file in any capitals")
    check({"/QVRes/Classic.css", "/QVRes/QVP-KVR.js", "/QVRes/BtnN_up.gif", "/QVRes/BtnP_up.gif"} <= crawl.checked,
          f"the page names its style sheet, script and images: {form.assets}")
    links = crawl.links(form, ["next", "table", "edit", "search", "sort", "newRec", "help"])
    if http.failures:
        return form, links
    second, _ = crawl.visit(links["next"], "next")
    check("Turin" in second.texts.get("Data1", "") and "Record 2 of 4" in second.texts.get("Info1", ""),
          f"next shows record 2: {second.texts.get('Data1')!r} {second.texts.get('Info1')!r}")
    table, _ = crawl.visit(links["table"], "table")
    rows = table.texts.get("Data1", "")
    check(all(n in rows for n in ("Ada", "Grace", "Alan", "Edsger")), f"the table lists the records: {rows!r}")
    search, _ = crawl.visit(links["search"], "search")
    names = [f[0] for f in search.forms.get("searchForm", [])]
    check(names[:6] == ["-db", "-lay", "-format", "-error", "-token", "-max"] and "Name" in names and
          "-lop" in names and names[-1] == "-find", f"the search form's inputs: {names}")
    fields = form_fields(search, "searchForm", {"Name": "Nobody"})
    # (The plug-in host runs no finds by value: the program's window does; the error page is what counts here.)
    empty, _ = crawl.post(fields, "a search that finds nothing")
    check("No records match" in empty.texts.get("Info2", ""), f"ZErr.htm says no records: {empty.texts}")
    check(("-op", "bw") in [tuple(f) for f in fields] and ("-lop", "and") in [tuple(f) for f in fields],
          f"the search form sends its selections: {fields}")
    sort, _ = crawl.visit(links["sort"], "sort")
    check("sortForm" in sort.forms, f"the sort page's form: {list(sort.forms)}")
    help_page, help_text = crawl.visit(links["help"].partition("#")[0], "help")
    check('NAME="form"' in help_text and 'NAME="deleting"' in help_text, "the help page's anchors")
    return form, links


def check_changes(crawl, form, links):
    """An edit (stale, then saved), a record added with its confirmation, one deleted after its question."""
    edit, edit_text = crawl.visit(links["edit"], "edit")
    fields = edit.forms.get("editForm", [])
    names = [f[0] for f in fields]
    check(names[:8] == ["-db", "-lay", "-format", "-error", "-token", "-max", "-recid", "-modid"] and
          names[-1] == "-edit" and "City" in names, f"the edit form's inputs: {names}")
    check(re.search(r'NAME="-db" VALUE="[^"<>]*"', edit_text) is not None, "-db is an encoded attribute value")
    values = {f[0]: f[1] for f in fields}
    check(values.get("City") == "Paris" and values.get("-modid", "").isdigit(), f"the edit form's values: {values}")
    if http.failures:
        return
    stale = form_fields(edit, "editForm", {"City": "Lyon", "-modid": str(int(values["-modid"]) - 1)})
    refused, refused_text = crawl.post(stale, "a stale edit")
    check("Record changed" in refused_text and "changed by another user" in refused.texts.get("Info2", ""),
          f"the stale edit gives the 306 page: {refused.texts}")
    saved, saved_text = crawl.post(form_fields(edit, "editForm", {"City": "Lyon"}), "the edit")
    redirect = re.search(r'kvr\.otherLink = "([^"]*)"', saved_text)
    check("The change was saved" in saved.texts.get("Info1", "") and redirect is not None,
          f"the edit gives the redirect page: {saved_text[-400:]!r}")
    if redirect:
        shown, _ = crawl.visit("/QVRes/" + redirect.group(1).replace("~", LETTER), "after the edit")
        check("Lyon" in shown.texts.get("Data1", ""), f"the redirect shows the change: {shown.texts.get('Data1')!r}")
    new, _ = crawl.visit(links["newRec"], "new record")
    names = [f[0] for f in new.forms.get("newForm", [])]
    check(names[:6] == ["-db", "-lay", "-format", "-error", "-token", "-max"] and names[-1] == "-new",
          f"the new form's inputs: {names}")
    added, _ = crawl.post(form_fields(new, "newForm", {"-format": "zGBConfCSS.htm", "Name": "Hopper", "City": "Oslo",
                                                       "Amount": "50"}), "a new record")
    check("Hopper" in added.texts.get("Data1", "") and "added" in added.texts.get("Info1", ""),
          f"the confirmation shows the new record: {added.texts.get('Info1')!r} {added.texts.get('Data1')!r}")
    # Record 4 (Edsger) deleted after its question.
    table, _ = crawl.visit(links["table"], "table after the changes")
    fourth = crawl.links(form, ["recLink"])  # the row button's code, with the row's skip below
    record, _ = crawl.visit(fourth["recLink"].replace("-skip=!", "-skip=3"), "record 4")
    check("Edsger" in record.texts.get("Data1", ""), f"record 4: {record.texts.get('Data1')!r}")
    question, _ = crawl.visit(crawl.links(record, ["delRec"])["delRec"], "the delete question")
    check("Delete record" in question.texts.get("Info1", "") and "Edsger" in question.texts.get("Data1", ""),
          f"the question names the record: {question.texts.get('Info1')!r}")
    gone, gone_text = crawl.visit(crawl.links(question, ["delRec2"])["delRec2"], "the deletion")
    check(re.search(r'kvr\.deleteLink = "QVPro\?[^"]*-find"', gone_text) is not None, "the deletion's redirect page")


def layout_fields(tqdb_run, database):
    """The field objects of the first layout as `tqdb layouts` lists them: (top, left, bottom, right) each."""
    listed = subprocess.run(tqdb_run + ["layouts", database], capture_output=True).stdout.decode("latin-1")
    listed = listed.split("\nlayout 2 ")[0]
    return [tuple(int(n) for n in m.groups()) for m in
            re.finditer(r"object \d+ type 0 bounds (\d+) (\d+) (\d+) (\d+)\r?\n    pen 1 ", listed)]


def shown_start(port, start, work, expressions, then=None):
    """The start page in headless Chromium at 1000 by 500: the expressions' values on it and its
    screenshot's path, after which `then` (when given) goes on with the browser."""
    shot = os.path.join(work, "start.png")
    browser = chromium_pipe.Chromium(work, 1000, 500)
    try:
        browser.open(f"http://127.0.0.1:{port}/{start}")
        values = [browser.evaluate(expression) for expression in expressions]
        browser.screenshot(shot)
        if then:
            then(browser)
    finally:
        browser.close()
    return shot, values


def check_browser(port, start, fields, work, corner=THEMES[1][2], cycle=False):
    """Headless Chromium shows the start page: each field's DIV where the layout puts it plus Data1's
    corner, and tesseract reads the file's name and a value on its screenshot. With `cycle`, the page's
    own script in the browser goes to the next record, opens its edit page and sends it."""
    if not shutil.which("chromium"):
        print("chromium is not installed: the pages were not shown in a browser")
        return
    shot, (boxes, title) = shown_start(port, start, work, [
        """Array.prototype.map.call(document.getElementById('Data1').getElementsByTagName('div'),
            function (d) { var r = d.getBoundingClientRect();
                           return [r.top, r.left, r.bottom, r.right, d.textContent.trim()]; })""", "document.title"],
        (lambda browser: browser_cycle(browser, f"http://127.0.0.1:{port}/{start}")) if cycle else None)
    top, left = corner
    expected = [(t + top, l + left, b + top, r + left) for t, l, b, r in fields]
    shown = [tuple(round(n) for n in box[:4]) for box in boxes if box[4] in ("Ada", "Paris", "10")]
    check(len(fields) == 3 and shown == expected, f"the field boxes {shown} are the layout's {expected}")
    check(title.lower().startswith("people.tq5"), f"the page's title: {title!r}")
    if shutil.which("tesseract"):
        # The name's line and the data area read apart, so that the theme's tabs and colours do not mislead.
        name = ocr(shot, "420x30+0+0", work)
        data = ocr(shot, f"300x110+{left}+{top}", work)
        check("people" in name.lower(), f"tesseract reads the file's name: {name!r}")
        check("Ada" in data and "Paris" in data, f"tesseract reads record 1's values: {data!r}")


def browser_cycle(browser, start_url):
    """The go-to-layout button, then next, edit and save as the browser runs the pages' scripts; after
    each step the file as `tqdb records` reads it while the host serves it."""
    data = "document.getElementById('Data1').textContent"
    stored = [("Ada", "Paris", "10"), ("Grace", "Rome", "20"), ("Alan", "Paris", "30"), ("Edsger", "Nuenen", "40")]
    check_stored(stored, "the start page")
    handler = browser.evaluate("document.querySelector('[onclick*=gotolay]').getAttribute('onclick')")
    check(handler == "kvr.gotolay('W\\x27\\x22\\x3C\\x26')", f"the button's handler: {handler!r}")
    browser.follow("document.querySelector('[onclick*=gotolay]').click()")
    wide = browser.evaluate("""Array.prototype.map.call(document.getElementById('Data1').getElementsByTagName('div'),
        function (d) { return [d.textContent.trim(), d.getBoundingClientRect().width]; })""")
    check(["Ada", 290] in wide, f"the button opens the second layout (Name 290 wide): {wide}")
    check(browser.evaluate("document.title").lower().startswith("people.tq5"), "the layout's name changed nothing")
    check_stored(stored, "the go-to-layout button")
    form = dict(urllib.parse.parse_qsl(browser.evaluate("kvr.link('form')").partition("?")[2]))
    table = dict(urllib.parse.parse_qsl(browser.evaluate("kvr.link('table')").partition("?")[2]))
    check(form.get("-lay", "").lower() == LAYOUT_2.lower() and table.get("-lay", "").lower() == "entry",
          f"after the button the form link names it, the table link still Entry: {form} {table}")
    browser.open(start_url)
    browser.follow("kvr.go('next')")
    check("Grace" in browser.evaluate(data), "the browser's next shows record 2")
    check_stored(stored, "next")
    browser.follow("kvr.go('edit')")
    check(browser.evaluate("document.forms.editForm.elements['-modid'].value") != "", "the edit page's -modid")
    check_stored(stored, "the edit page")
    browser.evaluate("document.forms.editForm.elements['City'].value = %s" % json.dumps(HOSTILE_CITY))
    # The form goes to the redirect page, whose script goes on to the record.
    browser.follow("kvr.submit(document.forms.editForm)", loads=2)
    shown = browser.evaluate(data)
    check(HOSTILE_CITY in shown and "Grace" in shown, f"after saving in the browser: {shown!r}")
    check(browser.evaluate("document.getElementById('Data1').getElementsByTagName('b').length") == 0 and
          browser.evaluate("document.title").lower().startswith("people.tq5"),
          "the saved value stays text: no markup, the title unchanged")
    check(browser.evaluate("location.href").lower().find("formvwcss.htm") >= 0, "the browser is back on the form view")
    stored[1] = ("Grace", HOSTILE_CITY, "20")
    check_stored(stored, "the edit saved")
    info = "document.getElementById('Info1').textContent"
    browser.follow("kvr.go('last')")
    check("Edsger" in browser.evaluate(data) and "Record 4 of 4" in browser.evaluate(info),
          f"the browser's last: {browser.evaluate(info)!r}")
    check_stored(stored, "last")
    # The table view keeps the place (skip 3: the last record alone); its first page lists all four.
    browser.follow("kvr.go('table')")
    rows = browser.evaluate(data)
    check("Edsger" in rows and "Alan" not in rows, f"the browser's table view from the last record: {rows!r}")
    browser.follow("kvr.go('first')")
    rows = browser.evaluate(data)
    check(all(name in rows for name in ("Ada", "Grace", "Alan", "Edsger")), f"the browser's table view: {rows!r}")
    check_stored(stored, "the table view")
    # The range input sends its records as the page's script reads it (four records here: 2-3).
    browser.evaluate("document.forms.rangeInput.elements.range.value = '2-3'")
    browser.follow("range.show(document.forms.rangeForm, document.forms.rangeInput.elements.range, true)")
    rows = browser.evaluate(data)
    check("Grace" in rows and "Alan" in rows and "Ada" not in rows and "Edsger" not in rows,
          f"the range 2-3 shows records 2 and 3: {rows!r}")
    check_stored(stored, "the range")
    browser_search_and_sort(browser, start_url, info)
    check_stored(stored, "the search and the sorts")
    browser.follow("kvr.go('newRec')")
    for name, value in (("Name", "Knuth"), ("City", "Stanford"), ("Amount", "60")):
        browser.evaluate("document.forms.newForm.elements[%s].value = %s" % (json.dumps(name), json.dumps(value)))
    # "Add and Confirm": the form's format becomes the confirmation page's.
    browser.follow("document.getElementById('Btn8').click()")
    check("added" in browser.evaluate(info) and "Knuth" in browser.evaluate(data),
          f"the confirmation page shows the added record: {browser.evaluate(info)!r} {browser.evaluate(data)!r}")
    check_stored(stored + [("Knuth", "Stanford", "60")], "the record added")
    browser.open(start_url)
    browser.follow("kvr.go('last')")
    check("Knuth" in browser.evaluate(data) and "Record 5 of 5" in browser.evaluate(info),
          f"the added record is the last: {browser.evaluate(info)!r}")
    browser.follow("kvr.go('delRec')")
    check("Delete record" in browser.evaluate(info) and "Knuth" in browser.evaluate(data), "the deletion's question")
    check_stored(stored + [("Knuth", "Stanford", "60")], "the deletion's question")
    # The deletion, then the redirect page's script back to the form view.
    browser.follow("kvr.go('delRec2')", loads=2)
    check("Knuth" not in browser.evaluate(data) and "of 4" in browser.evaluate(info) and
          browser.evaluate("location.href").lower().find("formvwcss.htm") >= 0,
          f"after the deletion the form view of 4 records: {browser.evaluate(info)!r} {browser.evaluate(data)!r}")
    check_stored(stored, "the deletion")


# The file's records when the browser searches and sorts (record 2's City saved by the browser before).
RECORDS = [("Ada", "Paris", 10), ("Grace", HOSTILE_CITY, 20), ("Alan", "Paris", 30), ("Edsger", "Nuenen", 40)]


def shown_rows(browser):
    """Each row's values in the table view (after the row's button), top to bottom; rows without a value
    (the layout's other rows) left out."""
    return browser.evaluate("""Array.prototype.filter.call(document.querySelectorAll('#Data1 tr'),
            function (r) { return r.getElementsByTagName('td').length > 0; })
        .map(function (r) { return Array.prototype.slice.call(r.cells, 1).map(function (c) {
            return c.textContent.trim(); }); })
        .filter(function (cells) { return cells.join('') !== ''; })""")


def browser_search_and_sort(browser, start_url, info):
    """The search page sent from the browser finds by value (City begins with "Par", Amount greater than 15)
    and the table view lists exactly the records Python picks; its sort page (offering the web setup's sort
    fields) then orders them by Name descending, then ascending again, as Python's sort does, the found set
    kept."""
    browser.open(start_url)  # the range left its maximum of 2 in the pages' links
    browser.follow("kvr.go('search')")
    form = "document.forms.searchForm"
    # Each field's operator is the select just before its input, as the page lays them out.
    fill = """(function (name, op, value) { var f = %s, ops = f.elements['-op'], inputs = f.elements[name];
        var input = inputs.length && !inputs.tagName ? inputs[0] : inputs;
        var all = Array.prototype.slice.call(f.elements), at = all.indexOf(input), o;
        for (o = at; o >= 0 && all[o].name !== '-op'; --o) {}
        all[o].value = op; input.value = value; return [all[o].value, input.value]; })(%s, %s, %s)"""
    for name, op, value in (("City", "bw", "Par"), ("Amount", "gt", "15")):
        check(browser.evaluate(fill % (form, json.dumps(name), json.dumps(op), json.dumps(value))) == [op, value],
              f"the search form takes {name} {op} {value}")
    browser.follow("kvr.submit(%s)" % form)
    expected = [r for r in RECORDS if r[1].startswith("Par") and r[2] > 15]
    rows = shown_rows(browser)
    check(rows == [[r[0], r[1], str(r[2])] for r in expected] and
          f"of {len(expected)} found" in browser.evaluate(info), f"the search finds {expected}: {rows} "
          f"{browser.evaluate(info)!r}")
    # A wider search for the sorts: City begins with "Par" or Amount greater than 35.
    browser.follow("kvr.go('search')")
    for name, op, value in (("City", "bw", "Par"), ("Amount", "gt", "35")):
        browser.evaluate(fill % (form, json.dumps(name), json.dumps(op), json.dumps(value)))
    browser.evaluate("%s.elements['-lop'].value = 'or'" % form)
    browser.follow("kvr.submit(%s)" % form)
    found = [r for r in RECORDS if r[1].startswith("Par") or r[2] > 35]
    rows = shown_rows(browser)
    check([row[0] for row in rows] == [r[0] for r in found] and "sorted" not in browser.evaluate(info),
          f"the search with 'any request' finds {[r[0] for r in found]}: {rows}")
    for field, order, key, reverse in (("Name", "descend", lambda r: r[0], True),
                                       ("Name", "ascend", lambda r: r[0], False)):
        browser.follow("kvr.go('sort')")
        browser.evaluate("document.forms.sortForm.elements['-sortfield'].value = %s" % json.dumps(field))
        browser.evaluate("document.forms.sortForm.elements['-sortorder'].value = %s" % json.dumps(order))
        browser.follow("kvr.submit(document.forms.sortForm)")
        want = [r[0] for r in sorted(found, key=key, reverse=reverse)]
        rows = shown_rows(browser)
        check([row[0] for row in rows] == want and f"of {len(found)} found" in browser.evaluate(info) and
              ", sorted" in browser.evaluate(info),
              f"sorted by {field} {order}: {rows} for {want} {browser.evaluate(info)!r}")


def ocr(shot, area, work):
    part = os.path.join(work, "part.png")
    subprocess.run(["convert", shot, "-crop", area, "+repage", "-resize", "300%", "-colorspace", "Gray",
                    "-normalize", part], check=True)
    return subprocess.run(["tesseract", part, "-", "--psm", "6"], capture_output=True).stdout.decode(errors="replace")


def check_start_shot(port, start, words, work, value=None):
    """Headless Chromium shows a theme's start page; tesseract finds the words (the file's name and, on the
    search and new-record pages, which show no value, a field's name or the title) on its screenshot, and
    a value in the screenshot's part where the page's cell holding it stands (inside its borders)."""
    if not shutil.which("chromium") or not shutil.which("tesseract"):
        print("chromium or tesseract is not installed: the start page was not read on a screenshot")
        return
    shot, (cell,) = shown_start(port, start, work, ["""(function (text) {
        var cells = Array.prototype.filter.call(document.querySelectorAll('td'),
            function (c) { return c.textContent.trim() === text; });
        if (!cells.length) return null;
        var r = cells[0].getBoundingClientRect();
        return [Math.round(r.left), Math.round(r.top), Math.round(r.width), Math.round(r.height)]; })(%s)"""
        % json.dumps(value or "")])
    read = ocr(shot, "1000x500+0+0", work).lower()
    check(all(word.lower() in read for word in words), f"tesseract reads {words} on {start[:60]}: {read!r}")
    if value:
        check(cell is not None, f"a cell holds {value!r}")
        if cell:
            left, top, width, height = cell
            inside = ocr(shot, f"{width - 4}x{height - 4}+{left + 2}+{top + 2}", work)
            check(value in inside, f"tesseract reads {value!r} in its cell: {inside!r}")


def check_pages(port, database, files, made, work, fields=()):
    crawl = Crawl(port, files, made, work)
    start = start_link(crawl, 1)
    check({"/QVRes/KVRFolder.gif", "/QVRes/KVRLogo.gif", "/QVRes/KVRPower.gif"} <= crawl.checked,
          f"the homepage's images: {sorted(crawl.checked)}")
    if not start:
        return
    if not shutil.which("node"):
        print("node is not installed: the pages' links cannot be followed")
        check(False, "node runs the pages' script")
        return
    check_browser(port, start, fields, work, cycle=True)
    check_outside_names(crawl)
    form, links = check_views(crawl, start, os.path.basename(database))
    if not http.failures:
        check_changes(crawl, form, links)
    print(f"theme 1: {len(crawl.checked)} assets checked: {sorted(crawl.checked)}", flush=True)


def check_outside_names(crawl):
    """A start link whose -db climbs out of the Web folder ("../", "..\\", encoded or not) gives the
    database-not-open page, whose error script is served from "/QVRes" at its stored length and, in
    Chromium, says the page's title and message."""
    for name in ("../People.TQ5", "..%2FPeople.TQ5", "..\\People.TQ5", "sub/..%5C..%5CPeople.TQ5"):
        status, _, body = http.curl(crawl.port, f"/QVRes/QVPro?-db={name}&-Lay=Entry&-Token=25&-Max=1"
                                                "&-Format=ZFormVwCSS.htm&-Error=ZErr.htm&-Findall")
        text = body.decode("cp1252", errors="replace")
        check("<TITLE>Database not open" in text and "Ada" not in text, f"-db={name}: {status} {text[:200]!r}")
        if 'SRC="/QVRes/QVP-KVRErr.js"' in text and "/QVRes/QVP-KVRErr.js" not in crawl.checked:
            crawl.checked.add("/QVRes/QVP-KVRErr.js")
            crawl.check_asset("/QVRes/QVP-KVRErr.js")
    check("/QVRes/QVP-KVRErr.js" in crawl.checked, "the error page names its script under /QVRes")
    if shutil.which("chromium"):
        # In the browser the page's script says its title and message (an alert, answered as a user would).
        browser = chromium_pipe.Chromium(crawl.work)
        try:
            browser.events.clear()
            browser.call("Page.navigate", session=True, url=f"http://127.0.0.1:{crawl.port}/QVRes/QVPro?-db=../People.TQ5"
                                                            "&-Format=ZFormVwCSS.htm&-Findall")
            said = browser.wait_event("Page.javascriptDialogOpening")["params"]["message"]
        finally:
            browser.close()
        check(said == "Database not open:\n\nThe database asked for is not open, or is not shared on the web.",
              f"the error page's alert: {said!r}")


def start_link(crawl, theme):
    """The homepage's one start link, to the theme's start page over layout Entry."""
    home, _ = crawl.visit("/", "the homepage")
    start = [link for link in home.links if link.startswith("QVRes/QVPro?")]
    check(len(start) == 1, f"one start link: {home.links}")
    if not start:
        return None
    query = dict(urllib.parse.parse_qsl(start[0].partition("?")[2], keep_blank_values=True))
    check(query.get("-Format") == THEMES[theme][0] and query.get("-Lay") == "Entry", f"theme {theme}'s start: {query}")
    return start[0]


def check_theme(port, theme, files, made, work, fields):
    """Another theme's start page and every page its script links (form, table, search, sort, edit, new
    record, help): its style sheet linked, every asset at its stored length, and in the form view themes
    the field boxes at the layout's bounds plus the theme's corner."""
    crawl = Crawl(port, files, made, work)
    start = start_link(crawl, theme)
    if not start:
        return
    shown, _ = crawl.visit("/" + start, f"theme {theme}'s start page")
    if shutil.which("node"):
        for code, link in crawl.links(shown, ["form", "table", "search", "sort", "edit", "newRec", "help"]).items():
            crawl.visit(link.partition("#")[0], f"theme {theme}'s {code} page")
    sheet = "/QVRes/" + THEMES[theme][1]
    check(sheet in crawl.checked and "/QVRes/QVP-KVR.js" in crawl.checked, f"theme {theme}: {sorted(crawl.checked)}")
    if THEMES[theme][0] == "ZFormVwCSS.htm":
        check_browser(port, start, fields, work, THEMES[theme][2])
    else:
        # The search page shows the fields' names; the new-record page empty boxes under its title.
        check_start_shot(port, start, ["people", "City" if theme == 6 else "New Record"], work)
    print(f"theme {theme}: {len(crawl.checked)} assets checked", flush=True)


def check_plain(port, files, made, work):
    """Theme 8's plain pages: the table, a record's form view by its row's link, its edit form sent with a
    token holding CR LF: the 302 keeps to its own lines and its Location, resolved as a browser does,
    shows the changed record."""
    crawl = Crawl(port, files, made, work)
    start = start_link(crawl, 8)
    if not start:
        return
    table, _ = crawl.visit("/" + start, "theme 8's table view")
    check_start_shot(port, start, ["people"], work, "Nuenen")
    check(not table.scripts, "no script on the plain pages")
    rows = [link for link in table.links if "zformvw.htm" in link.lower()]
    check(len(rows) == 4, f"a form view link for each record: {table.links}")
    if len(rows) < 2:
        return
    record, record_text = crawl.visit(urllib.parse.urljoin("/QVRes/", rows[1]), "theme 8's form view of record 2")
    check("Grace" in record_text and "Rome" in record_text, "the form view shows record 2")
    edit_links = [link for link in record.links if "zedit.htm" in link.lower()]
    check(len(edit_links) == 1, f"the form view's edit link: {record.links}")
    if not edit_links:
        return
    edit, _ = crawl.visit(urllib.parse.urljoin("/QVRes/", edit_links[0]), "theme 8's edit form")
    fields = form_fields(edit, "", {"City": "Madrid", "-token": "x\r\nX-Injected: 1"})
    names = [name for name, _ in fields]
    check({"-db", "-lay", "-format", "-recid", "-modid", "-edit", "City"} <= set(names), f"the edit form: {names}")
    body = urllib.parse.urlencode([tuple(field) for field in fields], encoding="cp1252")
    status, headers, _ = http.curl(port, "/QVRes/QVPro", "--data-binary", body, "-H",
                                   "Content-Type: application/x-www-form-urlencoded")
    location = headers.get("location", "")
    check(status == 302 and location.startswith("http:QVPro?") and "x-injected" not in headers,
          f"the edit's 302: {status} {headers}")
    # As a browser resolves it against the address the form was sent to.
    followed = urllib.parse.urlsplit(urllib.parse.urljoin(f"http://127.0.0.1:{port}/QVRes/QVPro", location))
    shown, shown_text = crawl.visit(followed.path + "?" + followed.query, "after the plain edit")
    check("[qvp-" not in shown_text.lower() and "Record" in shown_text, "the 302 leads to the form view")
    if shutil.which("chromium"):
        # The browser follows the 302 itself after sending the form.
        browser = chromium_pipe.Chromium(work)
        try:
            browser.open(f"http://127.0.0.1:{port}" + urllib.parse.urljoin("/QVRes/", edit_links[0]))
            browser.evaluate("document.forms[0].elements['City'].value = 'Bilbao'")
            browser.follow("document.forms[0].querySelector('input[type=submit]').click()")
            address, body = browser.evaluate("location.href"), browser.evaluate("document.body.textContent")
        finally:
            browser.close()
        check("zformvw.htm" in address.lower() and "Record" in body and "Bilbao" not in address,
              f"the browser followed the 302 to the form view: {address!r} {body[:120]!r}")
    check_plain_pages(crawl, table, rows)


def check_plain_pages(crawl, table, rows):
    """The plain family's other pages: search, sort, new record and help, record 4 deleted after its question
    (a 302 to the form view), and every lettered image the pages name served at its stored length."""
    def link_to(parts, page_name):
        found = [link for link in parts.links if page_name.lower() in link.lower()]
        check(len(found) >= 1, f"a link to {page_name}: {parts.links}")
        return urllib.parse.urljoin("/QVRes/", found[0]) if found else "/QVRes/"
    search, _ = crawl.visit(link_to(table, "ZSearch.htm"), "theme 8's search page")
    check("-find" in [f[0] for f in search.forms.get("", [])], f"the plain search form: {search.forms}")
    sort, _ = crawl.visit(link_to(table, "ZSort.htm"), "theme 8's sort page")
    check([f[0] for f in sort.forms.get("", [])][-3:] == ["-sortfield", "-sortorder", "-find"],
          f"the plain sort form: {sort.forms}")
    new, _ = crawl.visit(link_to(table, "ZNew.htm"), "theme 8's new-record page")
    check([f[0] for f in new.forms.get("", [])][-1:] == ["-new"], f"the plain new form: {new.forms}")
    status, headers, body = http.curl(crawl.port, link_to(table, "ZHelp.htm").partition("#")[0])
    check(status == 200 and b'NAME="sorting"' in body, f"the plain help page: {status}")
    fourth, _ = crawl.visit(urllib.parse.urljoin("/QVRes/", rows[3]), "theme 8's record 4")
    question, question_text = crawl.visit(link_to(fourth, "ZDelete.htm"), "theme 8's delete question")
    check("Edsger" in question_text, "the plain delete question names the record")
    status, headers, _ = http.curl(crawl.port, link_to(question, "ZDeleteConf.htm"))
    check(status == 302 and "zformvw.htm" in headers.get("location", "").lower(), f"the plain deletion: {status} {headers}")
    lettered = {"/QVRes/" + name for name in ("ZTableLab.gif", "ZFormLab.gif", "ZEditHrd.gif", "ZSrchLab.gif",
                                              "ZSortHdr.gif", "ZNwRcdHdr.gif", "ZDeletHdr.gif", "ZBkToHome.gif",
                                              "ZEditBtn.gif", "ZDeltBtn2.gif", "ZCanclBtn.gif")}
    check(lettered <= crawl.checked, f"the plain pages' lettered images: {sorted(lettered - crawl.checked)}")


def check_text(port, files, made, work):
    """Theme 5's text pages: the table, and a row's link as the text script follows it (node) opening
    that record's form view."""
    crawl = Crawl(port, files, made, work)
    start = start_link(crawl, 5)
    if not start:
        return
    table, _ = crawl.visit("/" + start, "theme 5's table view")
    check_start_shot(port, start, ["people"], work, "Nuenen")
    check("/QVRes/QVP-KVRTxt.js" in crawl.checked, f"the text script: {sorted(crawl.checked)}")
    rows = [link for link in table.links if "~FormVwTxt.htm" in link]
    check(len(rows) == 4, f"a form view link for each record: {table.links}")
    if len(rows) < 3 or not shutil.which("node"):
        return
    script = open(os.path.join(files, "QVP-KVRTxt.js"), encoding="cp1252").read()
    harness = ("var window = {location: {href: ''}, open: function () {}};\n" + script + "\n" +
               "\n".join(table.scripts) + "\nkvr.go({getAttribute: function () { return %s; }});\n"
               "console.log(JSON.stringify(window.location.href));\n" % json.dumps(rows[2]))
    path = os.path.join(work, "text.js")
    with open(path, "w") as f:
        f.write(harness)
    result = subprocess.run(["node", path], capture_output=True)
    check(result.returncode == 0, f"the text script runs: {result.stderr.decode(errors='replace')}")
    if result.returncode == 0:
        address = json.loads(result.stdout)
        check("~" not in address and f"-format={LETTER}FormVwTxt.htm" in address, f"the row's address: {address!r}")
        record, record_text = crawl.visit(urllib.parse.urljoin("/QVRes/", address), "theme 5's form view")
        check("Alan" in record_text and " of 1 found" in record_text and "Grace" not in record_text,
              f"the row's link shows record 3 alone: {record_text[record_text.find('<P>'):][:300]!r}")
        check_text_pages(crawl, table, record, rows)


def text_link(parts, page_name):
    """The page's anchor to another text page, "~" filled in as the text script does (shown above)."""
    found = [link for link in parts.links if "-format=~" + page_name in link]
    check(len(found) >= 1, f"a link to {page_name}: {parts.links}")
    return urllib.parse.urljoin("/QVRes/", found[0].replace("~", LETTER)) if found else None


def check_text_pages(crawl, table, record, rows):
    """The text family's other pages: the search form sends its selections (nothing found: ZErr.htm's page),
    the sort page has its form, record 3's edit saved through the text redirect page, a record added, and
    record 4 deleted after its question."""
    search, _ = crawl.visit(text_link(table, "SearchTxt.htm"), "theme 5's search page")
    names = [f[0] for f in search.forms.get("searchForm", [])]
    check(names[:6] == ["-db", "-lay", "-format", "-error", "-token", "-max"] and "Name" in names and
          "-lop" in names and names[-1] == "-find", f"the text search form's inputs: {names}")
    _, empty_text = crawl.post(form_fields(search, "searchForm", {"Name": "Nobody"}), "a text search that finds nothing")
    check("No records match" in empty_text, "the text search's no-records page")
    sort, _ = crawl.visit(text_link(table, "SortTxt.htm"), "theme 5's sort page")
    check([f[0] for f in sort.forms.get("sortForm", [])][-3:] == ["-sortfield", "-sortorder", "-find"],
          f"the text sort form: {sort.forms}")
    edit, _ = crawl.visit(text_link(record, "EditTxt.htm"), "theme 5's edit page")
    fields = edit.forms.get("editForm", [])
    names = [f[0] for f in fields]
    check(names[:8] == ["-db", "-lay", "-format", "-error", "-token", "-max", "-recid", "-modid"] and
          names[-1] == "-edit" and dict((f[0], f[1]) for f in fields).get("City") == "Paris",
          f"the text edit form: {fields}")
    _, saved_text = crawl.post(form_fields(edit, "editForm", {"City": "Bergen"}), "the text edit")
    back = re.search(r'kvr\.otherLink = "([^"]*)"', saved_text)
    check("The change was saved" in saved_text and back is not None and "~FormVwTxt.htm" in back.group(1),
          f"the text edit's redirect page: {saved_text[-400:]!r}")
    if back:
        _, shown = crawl.visit("/QVRes/" + back.group(1).replace("~", LETTER), "after the text edit")
        check("Bergen" in shown, "the text redirect shows the change")
    new, _ = crawl.visit(text_link(table, "NewTxt.htm"), "theme 5's new-record page")
    check([f[0] for f in new.forms.get("newForm", [])][-1:] == ["-new"], f"the text new form: {new.forms}")
    _, added_text = crawl.post(form_fields(new, "newForm", {"Name": "Lovelace", "City": "London", "Amount": "70"}),
                               "a text new record")
    check("The change was saved" in added_text, "the new record's redirect page")
    fourth, _ = crawl.visit(urllib.parse.urljoin("/QVRes/", rows[3].replace("~", LETTER)), "theme 5's record 4")
    question, question_text = crawl.visit(text_link(fourth, "DeleteTxt.htm"), "theme 5's delete question")
    check("Delete record" in question_text and "Edsger" in question_text, "the text delete question names the record")
    _, gone_text = crawl.visit(text_link(question, "RedirFormTxt.htm"), "the text deletion")
    check(re.search(r'kvr\.deleteLink = "QVPro\?[^"]*~FormVwTxt\.htm[^"]*-find"', gone_text) is not None,
          f"the text deletion's redirect page: {gone_text[-300:]!r}")


class Host:
    """The plug-in host serving one database built from the description with the theme's web setup (after
    the host's steps, such as "password TEXT")."""

    def __init__(self, args, work, theme, source_description=None, name="People.TQ5", steps=()):
        self.args, self.work = args, work
        self.wine = server.Wine(args, work)
        self.wine.database = os.path.join(work, name)
        description = os.path.join(work, "description.txt")
        with open(source_description or args.description) as source, open(description, "w") as out:
            out.write(re.sub(r"^websetup 1 ", f"websetup {theme} ", source.read(), flags=re.M))
        builder = os.path.join(here, "..", "..", "..", "app", "hosts", "tests", "build_test_database.sh")
        subprocess.run([builder, args.wine_run, args.tqdb, self.wine.database, description], env=self.wine.env,
                       check=True)
        self.fields = layout_fields([args.wine_run, args.tqdb], server.winpath(self.wine.database))
        self.stop_file = os.path.join(work, "stop")
        if os.path.exists(self.stop_file):
            os.remove(self.stop_file)
        self.port = http.free_port()
        self.wine.set_registry(*server.settings(self.port), '"AutoPages"="1"')
        self.process = self.wine.start(args, *steps, "serve", server.winpath(self.stop_file), "shutdown")
        check(server.wait_listening(self.port, self.process), f"the plug-in listens on port {self.port}")

    def records(self):
        """`tqdb records` of the file. The native build's tqdb, when there is one, reads the same file in a
        fraction of the Wine one's start-up; its sharing marks are its own, so it reads while the host
        keeps the file open under Windows sharing."""
        if getattr(self.args, "native_tqdb", None):
            command = [self.args.native_tqdb, "records", self.wine.database]
        else:
            command = [self.args.wine_run, self.args.tqdb, "records", server.winpath(self.wine.database)]
        # Lines as the native tqdb ends them (the Wine one ends them with CR LF).
        return subprocess.run(command, env=self.wine.env, capture_output=True).stdout.decode("latin-1").replace("\r", "")

    def stop(self):
        dispatch.stop(self.process, self.stop_file)
        return self.records()

    def stored(self):
        """(Name, City, Amount) of each record as `tqdb records` prints them, in record order."""
        listed = self.records()
        records = []
        for line in listed.split("\n"):
            if line.startswith("record "):
                records.append({})
            elif line.startswith("  ") and " = " in line and records:
                name, _, shown = line[2:].partition(" = ")
                records[-1][name] = shown
        return [(r.get("Name", ""), r.get("City", ""), r.get("Amount", "")) for r in records]

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()


def kinds_host(args, work):
    """The host over the layout of every object kind, its picture a red PICT of its frame's size."""
    subprocess.run(["convert", "-size", "60x40", "xc:#C82828", os.path.join(work, "kinds.ppm")], check=True)
    with open(os.path.join(work, "kinds.pict"), "wb") as out:
        pict = subprocess.run(["ppmtopict", os.path.join(work, "kinds.ppm")], capture_output=True, check=True).stdout
        out.write(pict[512:])  # without the file header, as a stored picture holds it
    return Host(args, work, 1, args.kinds, "Kinds.TQ5")


def main():
    parser = argparse.ArgumentParser()
    for option in ("--wine-run", "--program", "--modules", "--build", "--tqdb", "--description", "--kinds", "--files",
                   "--made"):
        parser.add_argument(option, required=True)
    parser.add_argument("--native-tqdb", help="the native build's tqdb, read instead of the Wine one's records")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="web-auto-pages-")
    host = None
    try:
        host = Host(args, work, 1)
        STORED["read"] = host.stored
        if not http.failures:
            check_pages(host.port, host.wine.database, args.files, args.made, work, host.fields)
        STORED["read"] = None
        listed = host.stop()
        check("Knuth" not in listed and "Lyon" in listed and "Turin" in listed and "Rome" not in listed and "Hopper" in listed and "Oslo" in listed and
              "Edsger" not in listed and listed.count("Paris") == 1 and "4 records" in listed,
              f"tqdb records holds the edit, the new record and not the deleted one: {listed!r}")
        host = kinds_host(args, work)
        shown = web_auto_kinds.show(host.port, host.wine.database, work) if not http.failures else None
        host.stop()
        web_auto_kinds.check(shown, [args.wine_run, args.tqdb], host.wine.database, args.kinds,
                             os.path.join(work, "kinds.ppm"), work, check, server.winpath)
        for theme in (2, 3, 4, 6, 7):
            host = Host(args, work, theme)
            if not http.failures:
                check_theme(host.port, theme, args.files, args.made, work, host.fields)
            host.stop()
        host = Host(args, work, 5)
        if not http.failures:
            check_text(host.port, args.files, args.made, work)
        listed = host.stop()
        check("Bergen" in listed and "Lovelace" in listed and "Edsger" not in listed,
              f"the text pages' edit, new record and deletion are in the file: {listed!r}")
        host = Host(args, work, 8)
        if not http.failures:
            check_plain(host.port, args.files, args.made, work)
        listed = host.stop()
        check("Bilbao" in listed and "Rome" not in listed and "Edsger" not in listed,
              f"the plain edit and deletion are in the file: {listed!r}")
    finally:
        if host:
            host.kill()
            host.wine.set_registry()
        shutil.rmtree(work, ignore_errors=True)
    print("html5lib: " + (f"reported {sorted(page.legacy)}" if html5lib else "not installed"))
    if http.failures:
        print(f"{len(http.failures)} failure(s)")
        return 1
    print("the automatic pages were served, followed and saved as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
