#!/usr/bin/env python3
"""The access guards of automatic web publishing, under Wine with the real
web plug-in, on a file with passwords (web_auto_guards_data.txt) that the
plug-in host opens under its owner's password, in the Classic theme (1).

- Without a password the start page is the security page (972): neither
  curl's bytes nor Chromium's DOM hold a record's value.
- With the browse-only password the form view shows the records, but the
  edit and new-record pages come in browse mode: Chromium's DOM holds no
  control for a field (with the owner's password the same pages hold them,
  so the check can fail); an edit, a new record and a deletion crafted with
  curl from the owner's edit form answer the security page (972).
- With the password whose group has no access to Secret, the field is absent
  from the DOM of the form view and the edit page (no value, no name, no
  input), while the owner's pages show it.
- Amount, marked "no entry" on the layout, has no control on the owner's
  edit page, and an edit crafted with curl under the owner's password that
  sends it a value is saved with the City it sends, Amount left as it was
  (`tqdb records`).
- `tqdb records` after the host has closed the file holds the records as
  they were, but for that City: nothing the browse-only client sent was
  stored.
usage: web_plugin_auto_guards_test.py --wine-run W --program P --modules M --build B --tqdb T
       --description D --files F --made G
"""
import argparse
import base64
import os
import shutil
import sys
import tempfile
import urllib.parse

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import web_plugin_auto_pages_test as pages  # noqa: E402  (the host, crawler and page readers)
import chromium_pipe  # noqa: E402

http, check = pages.http, pages.check
# The values of the fixture's records, and Secret's, which "limited" may not see.
VALUES = ("Ada", "Paris", "Grace", "Rome")
SECRETS = ("Vault-A1", "Vault-G2")
# What a field's control is in Chromium's DOM: any input that is not hidden, a select or a text area in Data1.
CONTROLS = "document.querySelectorAll('#Data1 input:not([type=hidden]), #Data1 select, #Data1 textarea').length"


def auth(password):
    return ["-u", f"web:{password}"] if password is not None else []


def shown(port, path, password, expressions, work):
    """The expressions' values on the page as Chromium shows it, sending the password as the browser would
    after its user typed it (basic authorisation on every request)."""
    browser = chromium_pipe.Chromium(work)
    try:
        if password is not None:
            browser.call("Network.enable", session=True)
            token = base64.b64encode(f"web:{password}".encode()).decode()
            browser.call("Network.setExtraHTTPHeaders", session=True, headers={"Authorization": "Basic " + token})
        browser.open(f"http://127.0.0.1:{port}{path}")
        return [browser.evaluate(expression) for expression in expressions]
    finally:
        browser.close()


def refused(port, path, what, *options):
    """The reply is the security page: no value of a record in it."""
    status, headers, body = http.curl(port, path, *options)
    text = body.decode("cp1252", errors="replace")
    check("<TITLE>Database security violation</TITLE>" in text and not any(v in text for v in VALUES + SECRETS),
          f"{what}: the security page (972) without data: {status} {text[:300]!r}")
    return text


def check_guards(port, files, made, work):
    crawl = pages.Crawl(port, files, made, work)
    start = pages.start_link(crawl, 1)
    if not start:
        return
    start = "/" + start
    # Without a password: the security page, in curl's bytes and in the browser.
    refused(port, start, "the start page without a password")
    if shutil.which("chromium"):
        text, = shown(port, start, None, ["document.documentElement.outerHTML"], work)
        check(not any(v in text for v in VALUES + SECRETS), f"Chromium shows no record without a password: {text[:300]!r}")
    # The owner's pages, to compare with.
    owner_form, owner_text = crawl.visit(start, "the owner's form view", *auth("owner"))
    check(all(v in owner_form.texts.get("Data1", "") for v in ("Ada", "Paris", "Vault-A1")),
          f"the owner sees record 1 and its Secret: {owner_form.texts.get('Data1')!r}")
    links = crawl.links(owner_form, ["edit", "newRec", "delRec2"])
    edit_path, new_path = links.get("edit"), links.get("newRec")
    if not edit_path or not new_path:
        return
    owner_edit, _ = crawl.visit(edit_path, "the owner's edit page", *auth("owner"))
    edit_fields = [tuple(field) for field in pages.form_fields(owner_edit, "editForm", {"City": "Hacked"})]
    names = [name for name, _ in edit_fields]
    check("City" in names and "Amount" not in names, f"the owner's edit form has City, not Amount: {names}")
    browse_form, browse_text = crawl.visit(start, "the browse-only form view", *auth("browse"))
    check("Ada" in browse_form.texts.get("Data1", "") and "Record 1 of 2" in browse_form.texts.get("Info1", ""),
          f"the browse-only password browses: {browse_form.texts.get('Info1')!r} {browse_form.texts.get('Data1')!r}")
    for what, path in (("edit", edit_path), ("new-record", new_path)):
        parts, _ = crawl.visit(path, f"the browse-only {what} page", *auth("browse"))
        names = [name for form in parts.forms.values() for name, _, kind in form if kind != "hidden"]
        check(not ({"Name", "City", "Amount"} & set(names)), f"the browse-only {what} page has no field input: {names}")
        if shutil.which("chromium"):
            browse, = shown(port, path, "browse", [CONTROLS], work)
            owner, = shown(port, path, "owner", [CONTROLS], work)
            check(browse == 0 and owner >= 3, f"the {what} page's controls: browse-only {browse}, owner {owner}")
    # Changes crafted from the owner's forms, sent with the browse-only password.
    body = urllib.parse.urlencode(edit_fields, encoding="cp1252")
    form = ["-H", "Content-Type: application/x-www-form-urlencoded", *auth("browse")]
    refused(port, "/QVRes/QVPro", "an edit crafted with the browse-only password", "--data-binary", body, *form)
    new_fields = [(n, v) for n, v in edit_fields if n not in ("-recid", "-modid", "-edit")] + [("-new", "")]
    refused(port, "/QVRes/QVPro", "a new record crafted with the browse-only password", "--data-binary",
            urllib.parse.urlencode(new_fields, encoding="cp1252"), *form)
    recid = dict(edit_fields).get("-recid", "")
    refused(port, f"/QVRes/QVPro?-db=Guarded.TQ5&-lay=Entry&-format=ZFormVwCSS.htm&-error=ZErr.htm&-recid={recid}"
                  "&-delete", "a deletion crafted with the browse-only password", *auth("browse"))
    # A change crafted for the field marked "no entry", with the owner's password: only City is stored.
    crafted = [(n, "Lisbon" if n == "City" else v) for n, v in edit_fields] + [("Amount", "999")]
    crafted.append(crafted.pop([n for n, _ in crafted].index("-edit")))
    _, saved_text = crawl.post(crafted, "an edit crafted for the no-entry field", *auth("owner"))
    check("The change was saved" in saved_text, f"the crafted edit's redirect page: {saved_text[-300:]!r}")
    # The field the password's group may not see: absent from the page and the DOM.
    for what, path in (("form view", start), ("edit page", edit_path)):
        _, text = crawl.visit(path, f"the limited {what}", *auth("limited"))
        check("Ada" in text and not any(s in text for s in SECRETS) and 'NAME="Secret"' not in text,
              f"the limited {what} holds no Secret")
        if shutil.which("chromium"):
            dom, names = shown(port, path, "limited", ["document.documentElement.outerHTML", """
                Array.prototype.map.call(document.querySelectorAll('[name]'), function (e) { return e.name; })"""], work)
            check("Ada" in dom and "Vault" not in dom and "Secret" not in names,
                  f"Chromium's DOM of the limited {what} has no Secret: {names}")


def main():
    parser = argparse.ArgumentParser()
    for option in ("--wine-run", "--program", "--modules", "--build", "--tqdb", "--description", "--files", "--made"):
        parser.add_argument(option, required=True)
    parser.add_argument("--native-tqdb", help="the native build's tqdb, read instead of the Wine one's records")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="web-auto-guards-")
    host = None
    try:
        host = pages.Host(args, work, 1, args.description, "Guarded.TQ5", steps=("password", "owner"))
        if not http.failures:
            check_guards(host.port, args.files, args.made, work)
        listed = host.stop()
        check("2 records" in listed and "Hacked" not in listed and "Amount = 10\n" in listed and "999" not in listed
              and "City = Lisbon" in listed and all(v in listed for v in ("Grace", "Rome") + SECRETS),
              f"tqdb records holds the records as they were: {listed!r}")
    finally:
        if host:
            host.kill()
            host.wine.set_registry()
        shutil.rmtree(work, ignore_errors=True)
    if http.failures:
        print(f"{len(http.failures)} failure(s)")
        return 1
    print("the guards refused what the passwords do not allow, in curl and in the browser")
    return 0


if __name__ == "__main__":
    sys.exit(main())
