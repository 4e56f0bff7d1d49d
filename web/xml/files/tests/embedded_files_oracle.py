#!/usr/bin/env python3
"""The embedded web files checked by programs we did not write.

Scripts (node): each passes `node --check`. QVP-KVRVars.js rendered by our
tag templates (web_tags_probe) over requests with hostile values (quotes,
"</script>", backslashes, ');document.title=1;(') runs with QVP-KVR.js and
leaves the title alone; each value read back from the page's link data by
urllib.parse equals what was sent. The link codes against the worked
numbers: with skip 50, maximum 25 and 60 records next stays at 50, last goes
to 35, first to 0, previous from 10 to 0; a page of the letter Z asks for
ZTableVwCSS.htm; a go-to-layout button sets token 1, after which the form
link names the chosen layout and the table link still the table layout,
the name read back whole; the help window's address and anchor; the range
input (5-3 shown again, 7 sends skip 6 and maximum 1, 5-7 skip 4 and 3,
51-60 shown for the last page); kvr.submit's letter in -format and -error;
the browser check (old browsers to the table families, current ones stay);
anim's highlight colours; err.display's target, letter and family; the
redirect script's link for a deletion and for an edit; the text pages'
script following an anchor, opening help and sending a form.

Style sheets (tinycss2, when installed: every rule and declaration read
without an error; headless Chromium, its own CSS parser): every rule of each
sheet is read (as many CSSOM rules as the sheet's rule lines), HColor is the
first rule, and a page of the sheet places Data1's corner at the theme's
top and left (Classic 113/141, Wheat, Purple and Neutral 73/132, Search
103/0, Entry 74/0) and every listed identifier absolutely. Images
(ImageMagick's identify): every GIF the images script makes is a GIF; the
plain pages' lettered images carry their words (tesseract).
usage: embedded_files_oracle.py FILES-FOLDER WEB-TAGS-PROBE
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what)


CORNERS = {"Classic.css": (113, 141), "Wheat.css": (73, 132), "Purple.css": (73, 132), "Neutral.css": (73, 132),
           "Search.css": (103, 0), "Entry.css": (74, 0)}
IDENTIFIERS = (["Btn%d" % i for i in range(1, 24)] + ["BtnH1", "BtnH2", "BtnH3", "BtnN1", "BtnP1", "BtnR1", "BtnCR1",
               "BtnT1", "Data1", "Data2", "Data3", "DB1", "Dlog1"] + ["Fld%d" % i for i in range(1, 9)] +
               ["Lbl%d" % i for i in range(1, 11)] + ["HRule1", "HRule3", "VRule1", "Img1", "Img2", "Img3"] +
               ["Info%d" % i for i in range(1, 13)] + ["Menu1", "Nav1", "Nav2", "NLink1", "PLink1", "RngFld1",
               "RngTxt1"] + ["Tab%d" % i for i in range(1, 6)])
HOSTILE = "');document.title=1;(\"</script>\\x"


def rendered(probe, query, text):
    line = "page 3 %s %s\n" % (query.encode("cp1252").hex(), text.encode("cp1252").hex())
    out = subprocess.run([probe], input=line.encode(), capture_output=True).stdout.decode().strip()
    return bytes.fromhex(out).decode("cp1252")


def run_node(work, script):
    path = os.path.join(work, "run.js")
    with open(path, "w", encoding="utf-8") as f:
        f.write(script)
    result = subprocess.run(["node", path], capture_output=True)
    check(result.returncode == 0, "node runs: " + result.stderr.decode(errors="replace")[-600:])
    return json.loads(result.stdout) if result.returncode == 0 else None


STUBS = """
var opened = [], went = [], alerts = [], back = 0, sent = [];
var window = {location: {href: '', replace: function (u) { went.push(u); }}, open: function (u, n, f) { opened.push([u, f]); }};
var navigator = {appName: NAME, appVersion: VERSION};
var document = {title: 'T', characterSet: 'UTF-8', images: {}, forms: {}};
var history = {back: function () { back++; }};
function alert(text) { alerts.push(text); }
function Form(fields) {
  var form = {elements: [], submitted: 0, submit: function () { sent.push(this.elements.map(function (e) { return [e.name, e.value]; })); }};
  fields.forEach(function (f) { var e = {name: f[0], value: f[1]}; form.elements.push(e); form.elements[f[0]] = e; });
  return form;
}
"""


def page_script(files, vars_text, name="Netscape", version="5.0 (X11)"):
    kvr = open(os.path.join(files, "QVP-KVR.js"), encoding="cp1252").read()
    return STUBS.replace("NAME", json.dumps(name)).replace("VERSION", json.dumps(version)) + kvr + "\n" + vars_text


def query_of(link):
    return urllib.parse.parse_qsl(link.partition("?")[2], keep_blank_values=True, encoding="cp1252")


def check_syntax(files, work):
    for name in sorted(os.listdir(files)):
        if name.lower().endswith(".js"):
            copy = os.path.join(work, "check.js")
            shutil.copy(os.path.join(files, name), copy)
            result = subprocess.run(["node", "--check", copy], capture_output=True)
            check(result.returncode == 0, "%s: node --check: %s" % (name, result.stderr.decode(errors="replace")))


def check_hostile_values(files, probe, work):
    """Values sent with the request come back from the link data as they were sent."""
    vars_template = open(os.path.join(files, "QVP-KVRVars.js"), encoding="cp1252").read()
    query = urllib.parse.urlencode([("-db", "people.tq5"), ("-format", "ZFormVwCSS.htm"), ("-token.1", HOSTILE),
                                    ("-lay", "Form"), ("-op", "cn"), ("name", HOSTILE), ("-find", "")])
    text = rendered(probe, query, vars_template)
    check("[qvp-" not in text.lower(), "every tag of the link data was rendered: " + text[:200])
    out = run_node(work, page_script(files, text) + """
console.log(JSON.stringify({title: document.title, token1: kvr.page.token1, find: kvr.page.find,
                            form: kvr.link('form'), next: kvr.link('next')}));""")
    if not out:
        return
    check(out["title"] == "T", "the values did not run as script: title %r" % out["title"])
    check(urllib.parse.unquote(out["token1"][:-1], encoding="cp1252") == HOSTILE, "token 1 read back: %r" % out["token1"])
    check(("name", HOSTILE) in query_of("?" + out["find"]), "the find item read back: %r" % out["find"])
    form = dict(query_of(out["form"]))
    check(form.get("-token.1") == HOSTILE and form.get("-lay") == HOSTILE,
          "the form link carries token 1 as its layout: %r" % out["form"])
    check(("name", HOSTILE) in query_of(out["next"]), "the next link repeats the find: %r" % out["next"])


def page_values(skip, max_, count, fmt="ZFormVwCSS.htm", token1=""):
    values = {"action": "-find", "recCount": "%d&" % count, "db": "people.tq5&", "format": fmt + "&",
              "found": "%d&" % count, "recid": "7&", "lay": "Form&", "formLay": "Form&", "searchLay": "Find&",
              "tableLay": "List&", "lop": "and&", "max": "%d&" % max_, "recNum": "%d&" % (skip + 1),
              "skip": "%d&" % skip, "token0": "25&", "token1": token1 + "&", "tokmax": "25&", "find": "",
              "sort": "-sortfield=name&-sortorder=ascend&"}
    return "".join("kvr.page.%s = %s;\n" % (k, json.dumps(v)) for k, v in values.items()) + \
        "var anim = new KvrAnim(1); var range = new KvrRange(%d, %d, %d, %d, %d);\n" % (count, count, max_, skip + 1, skip)


def skip_of(link):
    return dict(query_of(link)).get("-skip")


def check_links(files, work):
    cases = [  # skip, maximum, count, code, expected skip
        (50, 25, 60, "next", "50"), (50, 25, 60, "last", "35"), (50, 25, 60, "first", "0"),
        (10, 25, 60, "previous", "0"), (0, 25, 60, "next", "25"), (30, 25, 60, "previous", "5"),
    ]
    for skip, max_, count, code, expected in cases:
        out = run_node(work, page_script(files, page_values(skip, max_, count)) +
                       "console.log(JSON.stringify(kvr.link(%s)));" % json.dumps(code))
        check(out is not None and skip_of(out) == expected, "%s from skip %d: %r" % (code, skip, out))
    out = run_node(work, page_script(files, page_values(0, 1, 4)) + """
var before = {table: kvr.link('table'), form: kvr.link('form'), toggle: kvr.link('toggle')};
kvr.go = function (code) { went.push(kvr.link(code)); return false; };
kvr.gotolay(NAME);
console.log(JSON.stringify({before: before, went: went, table: kvr.link('table'), form: kvr.link('form'),
  help: (kvr.help('edit'), opened), rec: kvr.link('recLink', 3), delRec2: kvr.link('delRec2'),
  classic: kvr.link('classic'), home: kvr.link('home')}));""".replace("NAME", json.dumps(HOSTILE)))
    if not out:
        return
    table = dict(query_of(out["before"]["table"]))
    check(table.get("-format") == "ZTableVwCSS.htm" and table.get("-lay") == "list" or table.get("-lay") == "List",
          "the table link of a Z page: %r" % out["before"]["table"])
    check(out["before"]["toggle"] == out["before"]["table"], "toggle from the form view is the table link")
    chosen = dict(query_of(out["went"][0]))
    check(chosen.get("-lay") == HOSTILE and chosen.get("-token.1") == HOSTILE and "-find" in chosen,
          "a go-to-layout button's link: %r" % out["went"])
    check(dict(query_of(out["form"])).get("-lay") == HOSTILE, "later form links keep the chosen layout")
    check(dict(query_of(out["table"])).get("-lay") == "List", "the table link keeps the table layout: %r" % out["table"])
    url, features = out["help"][0]
    check(url == "ZHelpCSS.htm#editing" and "width=620" in features and "height=460" in features and
          "toolbar=no" in features and "scrollbars=yes" in features, "the help window: %r" % out["help"])
    rec = dict(query_of(out["rec"]))
    check(rec.get("-skip") == "3" and rec.get("-max") == "1" and rec.get("-format") == "ZFormVwCSS.htm",
          "a table row's record link: %r" % out["rec"])
    deletion = query_of(out["delRec2"])
    check(deletion[-2:] == [("-recid", "7"), ("-delete", "")] and ("-format", "ZRedirFormCSS.htm") in deletion and
          ("-error", "ZErr.htm") in deletion, "the deletion link: %r" % out["delRec2"])
    check(dict(query_of(out["classic"])).get("-format") == "ZTableVw.htm" and out["classic"].endswith("-find"),
          "the classic link: %r" % out["classic"])
    check(out["home"] == "/", "home: %r" % out["home"])


def check_range_and_forms(files, work):
    out = run_node(work, page_script(files, page_values(50, 25, 60, "ZTableVwCSS.htm")) + """
var shown = {value: ''}; range.update(shown, true); var last = shown.value;
function ask(text, isRange) {
  var form = Form([['-skip', '0'], ['-max', '1']]), input = {value: text};
  sent = []; var answer = range.show(form, input, isRange);
  return [answer, sent.length ? sent[0] : null, input.value];
}
var form = Form([['-db', 'x'], ['-format', 'a~RedirFormCSS.htm'], ['-error', '~Err.htm'], ['-token', '~25']]);
sent = []; var answer = kvr.submit(form);
var submitted = [answer, sent[0]];
anim.on(window.el = {style: {backgroundColor: 'red'}}); var lit = window.el.style.backgroundColor;
anim.off(window.el);
console.log(JSON.stringify({last: last, a: ask('5-3', true), b: ask('7', true), c: ask('5-7', true),
  d: ask('x', false), e: ask('12', false), submitted: submitted, lit: lit, off: window.el.style.backgroundColor,
  colours: [1, 2, 3, 4, 6, 7, 5].map(function (s) { return new KvrAnim(s).highlight; })}));""")
    if not out:
        return
    check(out["last"] == "51-60", "the last page's range: %r" % out["last"])
    check(out["a"][0] is False and out["a"][1] is None and out["a"][2] == "51-60", "5-3 shows the range again: %r" % out["a"])
    check(out["b"][1] == [["-skip", "6"], ["-max", "1"]], "7 sends skip 6 and maximum 1: %r" % out["b"])
    check(out["c"][1] == [["-skip", "4"], ["-max", "3"]], "5-7 sends skip 4 and maximum 3: %r" % out["c"])
    check(out["d"][1] is None and out["d"][2] == "51", "a word shows the record number again: %r" % out["d"])
    check(out["e"][1] == [["-skip", "11"], ["-max", "1"]], "record 12: %r" % out["e"])
    check(out["submitted"] == [False, [["-db", "x"], ["-format", "ZRedirFormCSS.htm"], ["-error", "ZErr.htm"],
                                       ["-token", "~25"]]], "kvr.submit: %r" % out["submitted"])
    check(out["lit"] == "#FFCC66" and out["off"] == "red", "anim.on and off: %r %r" % (out["lit"], out["off"]))
    check(out["colours"] == ["#FFCC66", "#333300", "#9999CC", "#999999", "#FFCC66", "#C1C185", "#FFFFFF"],
          "the highlight colours: %r" % out["colours"])
    for name, version, code in (("Netscape", "4.7 [en]", "textonly"), ("Netscape", "2.0", "classic"),
                                ("Microsoft Internet Explorer", "3.5", "textonly"), ("Netscape", "5.0 (X11)", None),
                                ("Microsoft Internet Explorer", "4.0 (compatible)", None)):
        out = run_node(work, page_script(files, page_values(0, 1, 4), name, version).replace(
            "var anim = new KvrAnim(1)", "kvr.check(); var anim = new KvrAnim(1)") +
            "console.log(JSON.stringify(window.location.href));")
        fmt = dict(query_of(out)).get("-format") if out else None
        expected = {"textonly": "ZTableVwTxt.htm", "classic": "ZTableVw.htm", None: None}[code]
        check((out == "" and code is None) or fmt == expected, "%s %s goes to %s: %r" % (name, version, code, out))


def check_error_and_redirect(files, work):
    err = open(os.path.join(files, "QVP-KVRErr.js"), encoding="cp1252").read()
    cases = [("ZFormVwCSS.htm", "/QVRes/QVPro?-db=x&-format=~New~htm&-view", "/QVRes/QVPro?-db=x&-format=ZNewcss.htm&-view"),
             ("ZTableVwTxt.htm", "~New~htm", "ZNewtxt.htm"), ("ZTableVw.htm", "~New~htm", "ZNew.htm"),
             ("ZFormVwCSS.htm", "", None), ("ZFormVwCSS.htm", "stop", "")]
    for fmt, target, expected in cases:
        out = run_node(work, page_script(files, "") + err + """
err.format = %s; err.title = 'No records found'; err.message = 'None match.'; err.target = %s; err.display();
console.log(JSON.stringify([alerts, window.location.href, back]));""" % (json.dumps(fmt), json.dumps(target)))
        if not out:
            continue
        check(out[0] == ["No records found:\n\nNone match."], "the alert: %r" % out[0])
        check((out[2] == 1 and out[1] == "") if expected is None else (out[1] == expected and out[2] == 0),
              "err.display with target %r on %s: %r" % (target, fmt, out))
    redirect = open(os.path.join(files, "QVP-KVRRedir.js"), encoding="cp1252").read()
    for action, expected in (("delete", "QVPro?-db=x&-format=ZFormVwCSS.htm&-Error=ZErr.htm&-find"),
                             ("edit", "QVPro?-db=x&-format=ZFormVwCSS.htm&-findall")):
        out = run_node(work, STUBS.replace("NAME", '""').replace("VERSION", '""') + redirect + """
kvr.action = %s; kvr.format = 'ZRedirFormCSS.htm';
kvr.deleteLink = 'QVPro?-db=x&-format=~FormVwCSS.htm&-Error=~Err.htm&-find';
kvr.otherLink = 'QVPro?-db=x&-format=~FormVwCSS.htm&-findall'; kvr.go();
console.log(JSON.stringify(went));""" % json.dumps(action))
        check(out == [expected], "the redirect after %s: %r" % (action, out))


def check_text_script(files, probe, work):
    """The text pages' kvr: "~" in an anchor's address becomes the letter of the current format, a help
    address opens a window, and submit localises -format and -error; the format comes from our tags."""
    vars_text = rendered(probe, "-db=people.tq5&-format=ZTableVwTxt.htm&-findall",
                         open(os.path.join(files, "QVP-KVRTxtVars.js"), encoding="cp1252").read())
    script = open(os.path.join(files, "QVP-KVRTxt.js"), encoding="cp1252").read()
    out = run_node(work, STUBS.replace("NAME", '""').replace("VERSION", '""') + script + vars_text + """
function anchor(address) { return {getAttribute: function () { return address; }}; }
var followed = kvr.go(anchor('QVPro?-db=x&-format=~FormVwTxt.htm&-find'));
var helped = kvr.go(anchor('~HelpCSS.htm#table'));
var form = Form([['-format', '~RedirFormTxt.htm'], ['-error', 'a~Err.htm'], ['Name', '~x']]);
var submitted = kvr.submit(form);
console.log(JSON.stringify([followed, helped, window.location.href, opened, submitted, sent]));""")
    if out:
        letter = "Z"  # the request's format as the page's tags give it back: as sent
        check(out[:3] == [False, False, "QVPro?-db=x&-format=%sFormVwTxt.htm&-find" % letter],
              "the text link followed: %r" % out[:3])
        check(out[3][0][0] == letter + "HelpCSS.htm#table" and "width=620" in out[3][0][1], "the help: %r" % out[3])
        check(out[4] is False and out[5] == [[["-format", letter + "RedirFormTxt.htm"], ["-error", letter + "Err.htm"],
                                              ["Name", "~x"]]], "the text form sent: %r" % out[4:])


def check_css_syntax(sheets):
    """tinycss2 (when installed) reads every rule and declaration of each sheet without an error."""
    try:
        import tinycss2
    except ImportError:
        print("tinycss2 is not installed: the style sheets' syntax was not read by it")
        return
    for name in CORNERS:
        rules = tinycss2.parse_stylesheet(open(os.path.join(sheets, name), encoding="cp1252").read(),
                                          skip_whitespace=True, skip_comments=True)
        errors = [r.message for r in rules if r.type == "error"]
        for rule in rules:
            if rule.type == "qualified-rule":
                errors += [d.message for d in tinycss2.parse_declaration_list(rule.content, skip_whitespace=True,
                                                                              skip_comments=True) if d.type == "error"]
        check(not errors and len(rules) > len(IDENTIFIERS), "%s: tinycss2 reads %d rules, errors %r" %
              (name, len(rules), errors[:3]))


def check_style_sheets(sheets, work):
    if not shutil.which("chromium"):
        print("chromium is not installed: the style sheets were not read by a browser")
        return
    for name, (top, left) in CORNERS.items():
        text = open(os.path.join(sheets, name), encoding="cp1252", newline="").read()
        lines = [line for line in text.split("\r\n") if line and not line.startswith("/*")]
        rule_count = sum(line.count("{") for line in lines)
        shutil.copy(os.path.join(sheets, name), os.path.join(work, name))
        divs = "".join('<div id="%s">x</div>' % ident for ident in IDENTIFIERS)
        probe = """<html><head><link rel="stylesheet" href="%s"></head><body>%s<pre id="out"></pre><script>
window.onload = function () {
  var sheet = document.styleSheets[0], out = {rules: sheet.cssRules.length, first: sheet.cssRules[0].selectorText,
      ids: {}};
  %s.forEach(function (id) { var e = document.getElementById(id), r = e.getBoundingClientRect();
    out.ids[id] = [getComputedStyle(e).position, Math.round(r.top), Math.round(r.left)]; });
  document.getElementById('out').textContent = JSON.stringify(out);
};</script></body></html>""" % (name, divs, json.dumps(IDENTIFIERS))
        page = os.path.join(work, "sheet.html")
        with open(page, "w") as f:
            f.write(probe)
        dom = subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--allow-file-access-from-files",
                              "--user-data-dir=" + os.path.join(work, "chromium"), "--virtual-time-budget=3000",
                              "--dump-dom", "file://" + page], capture_output=True, timeout=120).stdout.decode()
        found = re.search(r'<pre id="out">(.*?)</pre>', dom, re.S)
        check(found is not None, "%s: chromium wrote the rules it read: %s" % (name, dom[-300:]))
        if not found:
            continue
        out = json.loads(found.group(1).replace("&quot;", '"').replace("&amp;", "&"))
        check(out["rules"] == rule_count, "%s: chromium read %d rules of %d" % (name, out["rules"], rule_count))
        check(out["first"] == "#HColor", "%s: the first rule is %r" % (name, out["first"]))
        check(out["ids"]["Data1"] == ["absolute", top, left], "%s: Data1 at %r" % (name, out["ids"]["Data1"]))
        loose = [ident for ident, (position, _, _) in out["ids"].items() if position != "absolute"]
        check(not loose, "%s: identifiers not placed absolutely: %r" % (name, loose))


def check_images(files, images):
    names = [n for n in os.listdir(images) if n.endswith(".gif")]
    check(len(names) >= 30, "the images script made its images: %d" % len(names))
    for name in names:
        result = subprocess.run(["identify", "-format", "%m", os.path.join(images, name)], capture_output=True)
        check(result.returncode == 0 and result.stdout == b"GIF", "%s: identify %r %r" % (name, result.stdout,
                                                                                        result.stderr[-200:]))
    check_lettered_images(files, images)


def check_lettered_images(files, images):
    """The plain pages' 28 tabs, labels, headers and buttons are made, named with the letter Z, and
    tesseract reads each one's word on it (the frame shaved, light words turned dark, punctuation it adds
    ignored)."""
    sys.path.insert(0, files)
    import make_images
    words = make_images.LETTERED
    check(len(words) == 28 and all(name.startswith("Z") and os.path.exists(os.path.join(images, name))
                                   for name in words), "the lettered images: %r" % sorted(words))
    if not shutil.which("tesseract"):
        print("tesseract is not installed: the lettered images' words were not read")
        return
    for name, word in words.items():
        source, page = os.path.join(images, name), os.path.join(images, "read.png")
        dark = subprocess.run(["convert", source, "-colorspace", "Gray", "-format", "%[fx:mean<0.5?1:0]", "info:"],
                              capture_output=True).stdout == b"1"
        subprocess.run(["convert", source, "-shave", "1x1", "-colorspace", "Gray"] + (["-negate"] if dark else []) +
                       ["-bordercolor", "white", "-border", "10", "-resize", "200%", "-blur", "0x1", "-normalize",
                        page], check=True)
        read = subprocess.run(["tesseract", page, "-", "--psm", "7"], capture_output=True).stdout.decode(errors="replace")
        check(re.sub(r"[^A-Z ]", "", read.strip()) == word, "%s: tesseract reads %r, not %r" % (name, read, word))


def main():
    files, probe = sys.argv[1], sys.argv[2]
    if not shutil.which("node"):
        print("node is not installed: the scripts cannot be run")
        return 77
    work = tempfile.mkdtemp(prefix="embedded-files-")
    try:
        made = os.path.join(work, "made")
        for maker in ("make_style_sheets.py", "make_images.py"):
            subprocess.run([sys.executable, os.path.join(files, maker), made], check=True)
        check_syntax(files, work)
        check_hostile_values(files, probe, work)
        check_links(files, work)
        check_range_and_forms(files, work)
        check_error_and_redirect(files, work)
        check_text_script(files, probe, work)
        check_css_syntax(made)
        check_style_sheets(made, work)
        check_images(files, made)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("%d failure(s)" % len(failures))
        return 1
    print("the embedded scripts, style sheets and images behave as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
