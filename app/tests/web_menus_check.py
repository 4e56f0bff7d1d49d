#!/usr/bin/env python3
"""The web side of web_menus_test.sh: what tools/run's program serves once
its user has switched the web and remote data access plug-ins on, marked
them in File > Sharing and chosen the view setup (style 2, the table and
search views over the list layout "Order", sorting by City and Amount).
Every value is
checked against what `tqdb records` lists of the same copy of the sample
(read before the program started; the test reads it again after the end).

  expected RECORDS             record 1's Order Date and Order Time as
                               layout Orders shows them (date kind 7:
                               month/day/year filled with zeros; time flags
                               7: hours, minutes, seconds, 12 hours, " AM"
                               or " PM"), one a line, written by Python
  web PORT RECORDS WORK FORMAT the homepage, the format page, XML, Chromium
  remote RECORDS [DRIVER]      the remote data access plug-in on 2399
"""
import datetime
import json
import os
import re
import shutil
import subprocess
import sys
import urllib.parse

here = os.path.dirname(os.path.abspath(__file__))
web_tests = os.path.join(here, "..", "..", "web")
for folder in ("server/tests", "plugin/tests", "dataaccess/tests"):
    sys.path.insert(0, os.path.join(web_tests, folder))
import web_server_http_test as http  # noqa: E402  (curl and the failure list)
import chromium_pipe  # noqa: E402  (headless Chromium over its pipe)
import web_plugin_auto_pages_test as auto  # noqa: E402  (the page reader)
import qvrdaj_test as remote  # noqa: E402  (the raw reply's reader, the POST to 2399)
sys.path.insert(0, here)
import tqdb_records  # noqa: E402

check = http.check
# The theme of style code 2 (the style page's third item): the style-sheet
# family's form view with the Wheat sheet.
START_PAGE, STYLE_SHEET = "ZFormVwCSS.htm", "Wheat.css"
# The sample's two layouts by the names the file gives them.
FORM_LAYOUT, LIST_LAYOUT = "Orders", "Order"
SORT_FIELDS = ["City", "Amount"]


def shown_date(stored):
    """A stored date (month/day/year) in date kind 7: month/day/year, month and day filled with zeros."""
    month, day, year = map(int, stored.split("/"))
    shown = datetime.date(year, month, day)
    return f"{shown.month:02d}/{shown.day:02d}/{shown.year:04d}"


def shown_time(stored):
    """A stored time in flags 7 (hours, minutes, seconds, 12 hours): each filled to two digits, then AM or PM."""
    hours, minutes, seconds = map(int, stored.split(":"))
    return datetime.time(hours, minutes, seconds).strftime("%I:%M:%S ") + ("AM" if hours < 12 else "PM")


def first_shown(records):
    return shown_date(records[0]["Order Date"]), shown_time(records[0]["Order Time"])


def query_of(link):
    return dict(urllib.parse.parse_qsl(link.partition("?")[2], keep_blank_values=True))


def check_home(port):
    """"/" lists the sample once, its start link to the chosen theme's start page over the form layout."""
    home = auto.page(port, "/", "the homepage")[0]
    starts = [link for link in home.links if "QVPro?" in link]
    check(len(starts) == 1, f"the homepage has one start link: {home.links}")
    if len(starts) != 1:
        return None
    query = {k.lower(): v for k, v in query_of(starts[0]).items()}
    check(query.get("-db", "").lower() == "sample.tq5" and query.get("-format") == START_PAGE and
          query.get("-lay") == FORM_LAYOUT, f"the start link names the sample, its theme and form layout: {query}")
    return starts[0]


def check_start(port, start, records):
    """The start page: the chosen style sheet, record 1, and links carrying the view layouts."""
    form, text = auto.page(port, "/" + start.lstrip("/"), "the start page")
    check(any(a.rsplit("/", 1)[-1] == STYLE_SHEET for a in form.assets),
          f"the start page takes the chosen style sheet: {form.assets}")
    check(records[0]["Customer"] in form.texts.get("Data1", ""), f"record 1 on the start page: {form.texts}")
    return form, text


def check_format_page(port, name, records, work):
    """The Web folder's format file over layout Orders shows record 1's date and time as Python writes them."""
    date, time_ = first_shown(records)
    status, headers, body = http.curl(port, f"/QVPro?-db=Sample.tq5&-lay={urllib.parse.quote(FORM_LAYOUT)}"
                                      f"&-format={name}&-max=1&-findall")
    text = body.decode("cp1252")
    # Each value in its object's font (a FONT tag around it): the text inside.
    shown = [(tag, re.sub(r"<[^>]*>", "", inner)) for tag, inner in re.findall(r"<(date|time)>(.*?)</\1>", text)]
    check(status == 200 and shown == [("date", date), ("time", time_)],
          f"the format page shows {date!r} and {time_!r}: {status} {text[:300]!r}")


def check_xml(port, records, work):
    """XML of the open file: well formed (xmllint), one ROW per record, Customer values as tqdb lists them."""
    status, headers, body = http.curl(port, "/QVPro?-db=Sample.tq5&-lay=Orders&-format=-qvp_xml&-max=all&-findall")
    path = os.path.join(work, "result.xml")
    with open(path, "wb") as f:
        f.write(body)
    lint = subprocess.run(["xmllint", "--noout", path], capture_output=True)
    check(status == 200 and headers.get("content-type", "").startswith("text/xml") and lint.returncode == 0,
          f"the XML of the open file: {status} {headers.get('content-type')} {lint.stderr[-300:]!r}")
    count = subprocess.run(["xmllint", "--xpath", "count(//*[local-name()='ROW'])", path], capture_output=True)
    check(count.stdout.strip() == str(len(records)).encode(), f"{count.stdout!r} rows for {len(records)} records")
    firsts = subprocess.run(["xmllint", "--xpath", "//*[local-name()='ROW'][1]//*[local-name()='DATA']/text()", path],
                            capture_output=True).stdout.decode("utf-8")
    check(records[0]["Customer"] in firsts and records[0]["City"] in firsts, f"the first row's values: {firsts!r}")


def data_text(browser):
    return browser.evaluate("document.getElementById('Data1') ? document.getElementById('Data1').textContent : ''")


def in_order(text, names):
    """Whether the names occur in the text in this order."""
    at = -1
    for name in names:
        at = text.find(name, at + 1)
        if at < 0:
            return False
    return True


def browser_cycle(port, start, format_name, records, work):
    """Headless Chromium as the user's browser: "/" and the format page load; from "/" the start link,
    next, a search by City and a sort of what it found by the first web sort field, each page's values as
    Python expects them from `tqdb records`."""
    if not shutil.which("chromium"):
        check(False, "chromium is not installed")
        return
    browser = chromium_pipe.Chromium(work, 1000, 700)
    try:
        browser.open(f"http://127.0.0.1:{port}/")
        hrefs = browser.evaluate("Array.prototype.map.call(document.links, function (a) { return a.href; })")
        check(any(START_PAGE in h for h in hrefs), f"Chromium's homepage links the start page: {hrefs}")
        date, time_ = first_shown(records)
        browser.open(f"http://127.0.0.1:{port}/QVPro?-db=Sample.tq5&-lay=Orders&-format={format_name}&-max=1&-findall")
        shown = browser.evaluate("document.body.textContent")
        check(date in shown and time_ in shown, f"Chromium shows the format page's {date} {time_}: {shown!r}")
        browser.open(f"http://127.0.0.1:{port}/")
        browser.follow("document.querySelector('a[href*=\"%s\"]').click()" % START_PAGE)
        check(records[0]["Customer"] in data_text(browser), f"the start page in Chromium: {data_text(browser)!r}")
        sheets = browser.evaluate("Array.prototype.map.call(document.styleSheets, function (s) { return s.href; })")
        check(any(STYLE_SHEET in (s or "") for s in sheets), f"Chromium loads the chosen style sheet: {sheets}")
        browser.follow("kvr.go('next')")
        check(records[1]["Customer"] in data_text(browser), f"next shows record 2: {data_text(browser)!r}")
        table = query_of(browser.evaluate("kvr.link('table')"))
        check(table.get("-lay") == LIST_LAYOUT, f"the table link takes the table view's layout: {table}")
        # A search by City: the table view of the found records, over the search view's layout.
        city = "B"  # begins with: Boston twice and Berkeley
        found = [r["Customer"] for r in records if r.get("City", "").lower().startswith(city.lower())]
        browser.follow("kvr.go('search')")
        names = browser.evaluate("Array.prototype.map.call(document.forms.searchForm.elements, "
                                 "function (e) { return e.name; })")
        check("City" in names, f"the search form over the search view's layout: {names}")
        browser.evaluate("document.forms.searchForm.elements['City'].value = %s" % json.dumps(city))
        browser.follow("kvr.submit(document.forms.searchForm)")
        rows = data_text(browser)
        check(len(found) == 3 and all(n in rows for n in found) and
              not any(r["Customer"] in rows for r in records if r["Customer"] not in found),
              f"the search for {city} finds {found}: {rows!r}")
        # The sort page offers the web sort fields; the found records sorted by City descending
        # come in the order Python gives them, no longer in the order of the file.
        browser.follow("kvr.go('sort')")
        offered = browser.evaluate("Array.prototype.map.call(document.forms.sortForm.elements['-sortfield'].options, "
                                   "function (o) { return o.text; })")
        check(offered == SORT_FIELDS, f"the sort page offers the view setup's sort fields: {offered}")
        browser.evaluate("document.forms.sortForm.elements['-sortorder'].value = 'descend'")
        browser.follow("kvr.submit(document.forms.sortForm)")
        rows = data_text(browser)
        # Every record of a later city comes before each of an earlier one (records of one city in any order).
        found_records = [r for r in records if r["Customer"] in found]
        pairs = [(a["Customer"], b["Customer"]) for a in found_records for b in found_records if a["City"] > b["City"]]
        check(pairs and all(in_order(rows, pair) for pair in pairs) and not in_order(rows, found),
              f"the table sorted by City descending puts {pairs} in order: {rows!r}")
        browser.screenshot(os.path.join(work, "sorted.png"))
    finally:
        browser.close()


def check_remote(records, driver):
    """A POST to /QVDAC on 2399 as the driver sends it: the raw reply read by Python equals tqdb's records."""
    code, body = remote.post("/QVDAC", "-db=Sample&-lay=Orders&-format=-raw&-max=all&-findall")
    status, names, rows = remote.read_raw(body)
    check(code == 0 and status == 0 and "Customer" in names and "City" in names,
          f"/QVDAC answers a raw reply of layout Orders: {code} {body[:200]!r}")
    got = [(r.get("Customer"), r.get("City")) for r in rows]
    want = [(r.get("Customer", ""), r.get("City", "")) for r in records]
    check(got == want, f"the remote rows equal tqdb's: {got[:3]} against {want[:3]}")
    code, body = remote.post("/QVDAC", "-dbnames")
    check(body == b"0\x0bSample\x0b", f"the remote name list: {body!r}")
    if driver:
        query = ("import json, sys, pyodbc\n"
                 "c = pyodbc.connect(f'DRIVER={sys.argv[1]};URC=1;SA=127.0.0.1:2399', autocommit=True)\n"
                 "print(json.dumps([list(r) for r in c.cursor().execute('SELECT Customer, City FROM Sample')"
                 ".fetchall()]))\n")
        result = subprocess.run([sys.executable, "-c", query, driver], capture_output=True, text=True, timeout=60,
                                env=remote.driver_environment(driver))
        check(result.returncode == 0 and [tuple(r) for r in json.loads(result.stdout or "[]")] == want,
              f"pyodbc through the native driver: {result.stdout[:200]!r} {result.stderr[-300:]!r}")


def main():
    command, args = sys.argv[1], sys.argv[2:]
    if command == "expected":
        print("\n".join(first_shown(tqdb_records.records(args[0]))))
        return 0
    if command == "web":
        port, records, work, name = int(args[0]), tqdb_records.records(args[1]), args[2], args[3]
        start = check_home(port)
        if start:
            check_start(port, start, records)
        check_format_page(port, name, records, work)
        check_xml(port, records, work)
        if start:
            browser_cycle(port, start, name, records, work)
    elif command == "remote":
        check_remote(tqdb_records.records(args[0]), args[1] if len(args) > 1 else "")
    if http.failures:
        print(f"{len(http.failures)} failure(s)")
        return 1
    print(f"web_menus_check {command}: as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
