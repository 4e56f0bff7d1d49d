#!/usr/bin/env python3
"""Automatic web publishing served by the web plug-in that the program's
plug-in host runs under Wine, on a file `tqdb build` made shared to the web
in the Classic theme (1). From "/" the homepage's start link opens the form
view of record 1; a crawler then fetches every style sheet, script and
image the page names under "/QVRes": each answers 200 with a Content-Length
equal to its bytes, and those bytes are the file as written in web/xml/files
or as made by its scripts at build time (the stored length). Each script
passes `node --check`, each image ImageMagick's `identify` at its size, the
style sheet places Data1 at the theme's corner (113, 141). No "[qvp-" tag is
left in a page and html.parser finds Data1 holding the record's values.

The page's own script is run in node (QVP-KVR.js with the page's values, as
the browser would): its "next", "table" and "edit" links, followed with
curl, show record 2, the four records, and an edit form whose hidden -db
and -lay are HTML-encoded and which carries -recid and -modid. That form
posted with another City and a stale -modid gives ZErr.htm's "Record
changed" page (306) and changes nothing; with the page's -modid it gives the
redirect page, whose link shows the record; after the host has closed the
file `tqdb records` holds the new City and the other records as built.
usage: web_plugin_auto_pages_test.py --wine-run W --program P --modules M --build B --tqdb T
       --description D --files F --made G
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
import urllib.parse

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "server", "tests"))
import web_plugin_server_test as server  # noqa: E402  (the Wine runner and registry helpers)
import web_server_http_test as http  # noqa: E402  (curl and the failure list)
sys.path.insert(0, here)
import web_plugin_dispatch_test as dispatch  # noqa: E402  (the host's stop)

check = http.check
DATA1_CORNER = (113, 141)  # the Classic theme's data area: top, left


class PageParts(html.parser.HTMLParser):
    """Links, assets, inline scripts, the text of each identified element
    and the inputs of each form."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.links, self.assets, self.scripts, self.texts, self.forms = [], [], [], {}, {}
        self._open, self._script, self._form, self._textarea = [], None, None, False

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "a" and "href" in a:
            self.links.append(a["href"])
        for name in ("src", "href"):
            if a.get(name) and (tag in ("img", "script", "link") or (tag == "input" and a.get("type") == "image")):
                self.assets.append(a[name])
        if tag == "script" and "src" not in a:
            self._script = ""
        if tag == "form":
            self._form = a.get("name", "")
            self.forms[self._form] = []
        if tag in ("input", "textarea", "select") and self._form is not None and a.get("name"):
            self.forms[self._form].append([a["name"], a.get("value", "") or "", a.get("type", tag)])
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
    status, headers, body = http.curl(port, path, *options)
    text = body.decode("cp1252", errors="replace")
    check(status == 200 and headers.get("content-type", "").startswith("text/html"),
          f"{what}: {status} {headers.get('content-type')} {text[:200]!r}")
    check("[qvp-" not in text.lower(), f"{what}: every tag was rendered: {text[text.lower().find('[qvp-'):][:80]!r}")
    parts = PageParts()
    parts.feed(text)
    return parts, text


def stored_bytes(name, files, made):
    for folder in (files, made):
        for entry in os.listdir(folder):
            if entry.lower() == name.lower():
                return open(os.path.join(folder, entry), "rb").read()
    return None


def crawl_assets(port, parts, files, made, work):
    """Every asset the page names: 200 at its stored length, its bytes the stored file's."""
    seen = 0
    for asset in sorted(set(parts.assets)):
        path = asset if asset.startswith("/") else "/QVRes/" + asset
        status, headers, body = http.curl(port, path)
        stored = stored_bytes(os.path.basename(asset), files, made)
        check(status == 200, f"{path}: status {status}")
        check(stored is not None and body == stored and headers.get("content-length") == str(len(stored)),
              f"{path}: {len(body)} bytes, length {headers.get('content-length')}, stored "
              f"{None if stored is None else len(stored)}")
        kind = os.path.splitext(asset)[1].lower()
        copy = os.path.join(work, "asset" + kind)
        with open(copy, "wb") as f:
            f.write(body)
        if kind == ".js":
            if shutil.which("node"):
                result = subprocess.run(["node", "--check", copy], capture_output=True)
                check(result.returncode == 0, f"{path}: node --check: {result.stderr.decode(errors='replace')}")
        elif kind == ".gif":
            result = subprocess.run(["identify", "-format", "%m %w %h", copy], capture_output=True)
            check(result.returncode == 0 and result.stdout.decode().startswith("GIF "), f"{path}: identify "
                  f"{result.stdout!r} {result.stderr!r}")
        elif kind == ".css":
            text = body.decode("cp1252")
            corner = re.search(r"#Data1 \{ position: absolute; top: (\d+)px; left: (\d+)px;", text)
            check(corner is not None and (int(corner.group(1)), int(corner.group(2))) == DATA1_CORNER,
                  f"{path}: Data1 at {corner and corner.groups()}")
            check(text.lstrip().split("*/", 1)[-1].lstrip().startswith("#HColor"), f"{path}: HColor comes first")
        seen += 1
    return seen


def page_links(parts, kvr_script, work):
    """The links of the page's script for the codes, as the browser's script makes them."""
    codes = ["next", "table", "edit", "form"]
    harness = ("var window = {location: {href: ''}}, navigator = {appName: 'Netscape', appVersion: '5.0 (X11)'};\n"
               "var document = {characterSet: 'UTF-8'};\n" + kvr_script + "\n" + "\n".join(parts.scripts) +
               "\nconsole.log(JSON.stringify(" + json.dumps(codes) + ".map(function (c) { return kvr.link(c); })));\n")
    path = os.path.join(work, "page.js")
    with open(path, "w") as f:
        f.write(harness)
    result = subprocess.run(["node", path], capture_output=True)
    check(result.returncode == 0, f"the page's script runs: {result.stderr.decode(errors='replace')}")
    return dict(zip(codes, json.loads(result.stdout))) if result.returncode == 0 else {}


def post_form(port, fields, what):
    body = urllib.parse.urlencode([tuple(field) for field in fields], encoding="cp1252")
    return page(port, "/QVRes/QVPro", what, "--data-binary", body, "-H",
                "Content-Type: application/x-www-form-urlencoded")


def check_pages(port, database, files, made, work):
    name = os.path.basename(database)
    home, _ = page(port, "/", "the homepage")
    start = [link for link in home.links if link.startswith("QVRes/QVPro?")]
    check(len(start) == 1, f"one start link: {home.links}")
    if not start:
        return
    query = dict(urllib.parse.parse_qsl(start[0].partition("?")[2], keep_blank_values=True))
    check(query.get("-Format") == "ZFormVwCSS.htm" and query.get("-Lay") == "Entry", f"theme 1's start: {query}")
    form, text = page(port, "/" + start[0], "the start page")
    check(form.texts.get("DB1", "").strip().lower() == name.lower(), f"DB1 names the file: {form.texts.get('DB1')!r}")
    data = form.texts.get("Data1", "")
    check(all(value in data for value in ("Ada", "Paris", "10")),
          f"Data1 shows record 1: {text[text.find('Data1'):][:300]!r}")
    check("Record 1 of 4" in form.texts.get("Info1", ""), f"Info1: {form.texts.get('Info1')!r}")
    count = crawl_assets(port, form, files, made, work)
    check({"Classic.css", "QVP-KVR.js", "BtnN_up.gif", "BtnP_up.gif"} <= set(form.assets),
          f"the page names its style sheet, script and images: {form.assets}")
    print(f"{count} assets of the form view checked", flush=True)
    if not shutil.which("node"):
        print("node is not installed: the page's links were not followed")
        return
    links = page_links(form, open(os.path.join(files, "QVP-KVR.js"), encoding="cp1252").read(), work)
    for code, link in links.items():
        check(link.startswith("QVPro?") and "~" not in link, f"the {code} link: {link!r}")
    if http.failures:
        return
    second, _ = page(port, "/QVRes/" + links["next"], "next")
    check("Grace" in second.texts.get("Data1", "") and "Record 2 of 4" in second.texts.get("Info1", ""),
          f"next shows record 2: {second.texts.get('Data1')!r} {second.texts.get('Info1')!r}")
    table, _ = page(port, "/QVRes/" + links["table"], "table")
    rows = table.texts.get("Data1", "")
    check(all(n in rows for n in ("Ada", "Grace", "Alan", "Edsger")), f"the table lists the records: {rows!r}")
    edit, edit_text = page(port, "/QVRes/" + links["edit"], "edit")
    fields = edit.forms.get("editForm", [])
    names = [f[0] for f in fields]
    check(names[:8] == ["-db", "-lay", "-format", "-error", "-token", "-max", "-recid", "-modid"] and
          names[-1] == "-edit" and "City" in names, f"the edit form's inputs: {names}")
    check(re.search(r'NAME="-db" VALUE="[^"<>]*"', edit_text) is not None, "-db is an encoded attribute value")
    values = {f[0]: f[1] for f in fields}
    check(values.get("City") == "Paris" and values.get("-modid", "").isdigit(), f"the edit form's values: {values}")
    if http.failures:
        return
    letter = values["-format"]  # as kvr.submit sends it: the language letter for "~"
    sent = [[f[0], f[1].replace("~", "Z") if f[0] in ("-format", "-error") else f[1]] for f in fields]
    for item in sent:
        if item[0] == "City":
            item[1] = "Lyon"
    stale = [[n, str(int(v) - 1) if n == "-modid" else v] for n, v in sent]
    refused, refused_text = post_form(port, stale, "a stale edit")
    check("Record changed" in refused_text and "changed by another user" in refused.texts.get("Info2", ""),
          f"the stale edit gives the 306 page: {refused.texts}")
    saved, saved_text = post_form(port, sent, "the edit")
    redirect = re.search(r'kvr\.otherLink = "([^"]*)"', saved_text)
    check("The change was saved" in saved.texts.get("Info1", "") and redirect is not None,
          f"the edit gives the redirect page ({letter}): {saved_text[-400:]!r}")
    if redirect:
        shown, _ = page(port, "/QVRes/" + redirect.group(1).replace("~", "Z"), "after the edit")
        check("Lyon" in shown.texts.get("Data1", ""), f"the redirect shows the change: {shown.texts.get('Data1')!r}")


def main():
    parser = argparse.ArgumentParser()
    for option in ("--wine-run", "--program", "--modules", "--build", "--tqdb", "--description", "--files", "--made"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="web-auto-pages-")
    wine = server.Wine(args, work)
    wine.database = os.path.join(work, "People.TQ5")
    builder = os.path.join(here, "..", "..", "..", "app", "hosts", "tests", "build_test_database.sh")
    subprocess.run([builder, args.wine_run, args.tqdb, wine.database, args.description], env=wine.env, check=True)
    stop_file = os.path.join(work, "stop")
    process = None
    try:
        port = http.free_port()
        wine.set_registry(*server.settings(port), '"AutoPages"="1"')
        process = wine.start(args, "serve", server.winpath(stop_file), "shutdown")
        check(server.wait_listening(port, process), f"the plug-in listens on port {port}")
        if not http.failures:
            check_pages(port, wine.database, args.files, args.made, work)
        dispatch.stop(process, stop_file)
        listed = subprocess.run([args.wine_run, args.tqdb, "records", server.winpath(wine.database)], env=wine.env,
                                capture_output=True).stdout.decode("latin-1")
        check("Lyon" in listed and "Rome" in listed and "Nuenen" in listed and listed.count("Paris") == 1,
              f"tqdb records holds the edit alone: {listed!r}")
    finally:
        if process and process.poll() is None:
            process.kill()
        wine.set_registry()
        shutil.rmtree(work, ignore_errors=True)
    if http.failures:
        print(f"{len(http.failures)} failure(s)")
        return 1
    print("the automatic pages were served, followed and saved as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
