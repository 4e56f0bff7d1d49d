#!/usr/bin/env python3
"""The XML replies of the request path, checked by programs we did not write:
xmllint (every reply well-formed; the "_dtd" forms valid against their own
DTD), iconv (UTF-8 throughout) and Python's ElementTree for the values,
which must equal the database's data decoded with the Macintosh table
assembled here from Python's mac_roman codec and the 19 codes the web
plug-in writes differently (bytes 1-255, "]]>", quotes, '<', '&', NUL and
VT in values; forbidden controls left out). Also: each DTD equal to the
list of pieces joined by TABs built here; the namespace only without a DTD;
a repeating field's empty repetition left out; a container's URL; a field
the client may not view listed without values; name lists and product
facts; a refused request 401 with no rows; style-sheet and content-type
options carrying markup or line breaks, and fragment names climbing out of
the Web folder, changing nothing; a modification count above 32,767
written as the number -modid matches. The data-source-object documents
likewise, with field names made valid XML names, their values read back
with xmllint's XPath. The start links of the style themes read back with
urllib.parse.
"""
import json
import os
import subprocess
import sys
import tempfile
import urllib.parse
import xml.etree.ElementTree as ET

failures = []
passes = []


def check(condition, message):
    if condition:
        passes.append(message)
    else:
        failures.append(message)
        print("FAIL:", message)


def mac_table():
    table = {b: bytes([b]).decode("mac_roman") for b in range(128, 256)}
    table[0xDB] = "\u20ac"
    table.update({0xAD: "\u00a4", 0xB2: "\u0160", 0xB6: "\u00f0", 0xBA: "\u0161", 0xBD: "\u2126",
                  0xC5: "\u00a6", 0xC6: "\u00ad", 0xD7: "\u00b2", 0xDA: "\u00b3", 0xDE: "\u00b9",
                  0xDF: "\u00bc", 0xF0: "\u00bd", 0xF5: "\u00be", 0xF9: "\u00d0", 0xFA: "\u00d7",
                  0xFB: "\u00dd", 0xFD: "\u00de", 0xFE: "\u00fd", 0xFF: "\u00fe"})
    return table


MAC = mac_table()


def decoded(hex_text):
    """The stored bytes as an XML parser reads the written text."""
    text = ""
    for b in bytes.fromhex(hex_text):
        if b >= 128:
            text += MAC[b]
        elif b >= 32 or b in (9, 10, 13):
            text += chr(b)
    return text.replace("\r\n", "\n").replace("\r", "\n")


def shown(name):
    """A stored name (each byte a character of the data file) as XML shows it."""
    return decoded(name.encode("latin-1").hex())


def dtd(pieces):
    return pieces[0][1] + "".join("\t" * tabs + text for tabs, text in pieces[1:])


RESULT_DTD = dtd([
    (0, "<!DOCTYPE QVPXMLRESULT ["), (1, "<!ELEMENT QVPXMLRESULT (ERRORCODE,PRODUCT,DATABASE,METADATA,RESULTSET)>"),
    (2, "<!ELEMENT ERRORCODE (#PCDATA)>"), (2, "<!ELEMENT PRODUCT EMPTY>"), (3, "<!ATTLIST PRODUCT"),
    (4, "NAME CDATA #REQUIRED"), (4, "VERSION CDATA #REQUIRED"), (4, "BUILD CDATA #REQUIRED>"),
    (2, "<!ELEMENT DATABASE EMPTY>"), (3, "<!ATTLIST DATABASE"), (4, "NAME CDATA #REQUIRED"),
    (4, "RECORDS CDATA #REQUIRED"), (4, "DATEFORMAT CDATA #REQUIRED"), (4, "TIMEFORMAT CDATA #REQUIRED"),
    (4, "LAYOUT CDATA #REQUIRED>"), (2, "<!ELEMENT METADATA (FIELD)*>"), (3, "<!ELEMENT FIELD EMPTY>"),
    (4, "<!ATTLIST FIELD"), (5, "NAME CDATA #REQUIRED"), (5, "TYPE (TEXT|NUMBER|DATE|TIME|CONTAINER) #REQUIRED"),
    (5, "EMPTYOK (YES|NO) #REQUIRED"), (5, "MAXREPEAT CDATA #REQUIRED>"), (2, "<!ELEMENT RESULTSET (ROW)*>"),
    (3, "<!ATTLIST RESULTSET"), (4, "FOUND CDATA #REQUIRED>"), (3, "<!ELEMENT ROW (COL)*>"), (4, "<!ATTLIST ROW"),
    (5, "RECORDID CDATA #REQUIRED"), (5, "MODID CDATA #REQUIRED>"), (4, "<!ELEMENT COL (DATA)*>"),
    (5, "<!ELEMENT DATA (#PCDATA)>]>")])

LAYOUT_DTD = dtd([
    (0, "<!DOCTYPE QVPXMLLAYOUT ["), (1, "<!ELEMENT QVPXMLLAYOUT (ERRORCODE,PRODUCT,LAYOUT,VALUELISTS)>"),
    (2, "<!ELEMENT ERRORCODE (#PCDATA)>"), (2, "<!ELEMENT PRODUCT EMPTY>"), (3, "<!ATTLIST PRODUCT"),
    (4, "NAME CDATA #REQUIRED"), (4, "VERSION CDATA #REQUIRED"), (4, "BUILD CDATA #REQUIRED>"),
    (2, "<!ELEMENT LAYOUT (FIELD*)>"), (3, "<!ATTLIST LAYOUT"), (4, "NAME CDATA #REQUIRED"),
    (4, "DATABASE CDATA #REQUIRED>"), (3, "<!ELEMENT FIELD (STYLE)>"), (4, "<!ATTLIST FIELD"),
    (5, "NAME CDATA #REQUIRED>"), (4, "<!ELEMENT STYLE EMPTY>"), (5, "<!ATTLIST STYLE"),
    (6, "TYPE (POPUPLIST|POPUPMENU|CHECKBOX|RADIOBUTTONS|SCROLLTEXT|SELECTIONLIST|EDITTEXT) #IMPLIED"),
    (6, "VALUELIST CDATA #IMPLIED>"), (2, "<!ELEMENT VALUELISTS (VALUELIST)*>"),
    (3, "<!ELEMENT VALUELIST (VALUE)*>"), (4, "<!ATTLIST VALUELIST"), (5, "NAME CDATA #REQUIRED>"),
    (4, "<!ELEMENT VALUE (#PCDATA)>]>")])

TYPES = {1: "TEXT", 2: "NUMBER", 3: "DATE", 4: "TIME", 5: "CONTAINER"}
STYLES = {1: "POPUPLIST", 2: "POPUPMENU", 3: "CHECKBOX", 4: "RADIOBUTTONS", 5: "SCROLLTEXT", 6: "SELECTIONLIST"}


def run_probe(probe, folder, requests):
    os.makedirs(os.path.join(folder, "web", "sub"), exist_ok=True)
    with open(os.path.join(folder, "web", "sub", "part.xml"), "wb") as f:
        f.write(b"<NOTE>inside\r\n</NOTE>")
    with open(os.path.join(folder, "secret.xml"), "wb") as f:
        f.write(b"<SECRET/>")
    text = "".join(f"{password}\t{query}\n" for password, query in requests)
    subprocess.run([probe, folder], input=text.encode(), check=True)
    with open(os.path.join(folder, "data.json")) as f:
        data = json.load(f)
    replies = []
    for n in range(len(requests)):
        with open(os.path.join(folder, f"{n}.http"), "rb") as f:
            raw = f.read()
        head, _, body = raw.partition(b"\r\n\r\n")
        lines = head.decode("latin-1").split("\r\n")
        headers = {}
        for line in lines[1:]:
            name, _, value = line.partition(": ")
            headers[name.lower()] = value
        replies.append((lines[0], headers, body))
    return data, replies


def xmllint(body, *options):
    return subprocess.run(["xmllint", "--noout", *options, "-"], input=body, capture_output=True)


def parse(body):
    root = ET.fromstring(body)
    # Names without the namespace, whichever form the root has.
    for element in root.iter():
        element.tag = element.tag.split("}")[-1]
    return root


def check_document(n, status, headers, body, dtd_text=None):
    check(status == "HTTP/1.0 200 OK", f"{n}: status {status}")
    check(headers.get("content-type") == "text/xml; charset=utf-8", f"{n}: content type {headers.get('content-type')}")
    check(headers.get("expires") == "Tue, 12 Nov 1963 00:36:00 GMT", f"{n}: Expires line")
    lint = xmllint(body)
    check(lint.returncode == 0, f"{n}: xmllint: {lint.stderr.decode(errors='replace')}")
    check(subprocess.run(["iconv", "-f", "UTF-8", "-t", "UTF-8"], input=body, capture_output=True).returncode == 0,
          f"{n}: UTF-8 throughout")
    check(body.startswith(b'<?xml version="1.0" encoding="UTF-8"?>'), f"{n}: declaration {body[:60]!r}")
    if dtd_text is not None:
        check(dtd_text.encode() in body, f"{n}: the DTD as assembled here")
        valid = xmllint(body, "--valid")
        check(valid.returncode == 0, f"{n}: valid against its DTD: {valid.stderr.decode(errors='replace')}")
    return parse(body)


def check_result(n, root, data, records, layout=""):
    check(root.tag == "QVPXMLRESULT", f"{n}: root {root.tag}")
    check(root.findtext("ERRORCODE") == "0", f"{n}: error code {root.findtext('ERRORCODE')}")
    product = root.find("PRODUCT").attrib
    check(product == {"BUILD": "9/3/99", "NAME": "Tabulo Pro Web Adjunct", "VERSION": "5.0v1"}, f"{n}: {product}")
    database = root.find("DATABASE").attrib
    date_sep, time_sep = chr(data["dateSeparator"]), chr(data["timeSeparator"])
    expected_date = (f"M{date_sep}d{date_sep}yyyy" if data["dateOrder"] == 0 else f"d{date_sep}M{date_sep}yyyy")
    expected_time = (f"h{time_sep}mm{time_sep}ss a" if data["twelveHour"] else f"k{time_sep}mm{time_sep}ss")
    check(database == {"NAME": "sales.tq5", "RECORDS": str(len(data["records"])), "LAYOUT": layout,
                                 "DATEFORMAT": expected_date, "TIMEFORMAT": expected_time}, f"{n}: {database}")
    fields = root.find("METADATA").findall("FIELD")
    check([f.attrib for f in fields] == [
        {"NAME": shown(f["name"]), "TYPE": TYPES[f["type"]], "EMPTYOK": "YES" if f["emptyOk"] else "NO",
         "MAXREPEAT": str(f["repetitions"])} for f in data["fields"]], f"{n}: METADATA {[f.attrib for f in fields]}")
    result_set = root.find("RESULTSET")
    check(result_set.get("FOUND") == str(len(data["records"])), f"{n}: FOUND {result_set.get('FOUND')}")
    rows = result_set.findall("ROW")
    check(len(rows) == len(records), f"{n}: {len(rows)} rows")
    for row, index in zip(rows, records):
        record = data["records"][index]
        check(row.get("MODID") == str(record["modCount"] + 1), f"{n}: MODID {row.get('MODID')} of record {index}")
        columns = row.findall("COL")
        check(len(columns) == len(data["fields"]), f"{n}: {len(columns)} columns")
        for field, column in zip(data["fields"], columns):
            got = [d.text or "" for d in column.findall("DATA")]
            if field["hidden"]:
                expected = []
            elif field["type"] == 5:
                # The picture's URL, read back as a browser reads its query.
                got = [urllib.parse.parse_qsl(url.partition("?")[2], keep_blank_values=True) for url in got]
                expected = [[("-DB", "sales.tq5"), ("-RecID", row.get("RECORDID")), (field["name"], ""), ("-Img", "")]]
            else:
                expected = [decoded(v) for v in record["values"].get(field["name"], []) if v]
            check(got == expected, f"{n}: record {index} {field['name']}: {got!r} != {expected!r}")
    return rows


# The element each seeded field name becomes: valid XML names, told apart
# when two come out alike or one repeats an element of the grammar.
DSO_NAMES = {"Name": "Name", "Notes": "Notes", "Phone": "Phone", "Amount": "Amount", "Photo & co": "Photo___co",
             "Secret": "Secret", "1st": "_1st", "a b": "a_b", "a_b": "a_b2", "Rel::x": "Rel.x", "DATA": "DATA2",
             "Caf\u008e": "Caf\u00e9"}


def dso_dtd(fields):
    """The DTD of QVPDSORESULT for (element name, written as a list) pairs."""
    text = ("<!DOCTYPE QVPDSORESULT [<!ELEMENT QVPDSORESULT (ERRORCODE, DATABASE, LAYOUT, ROW*)>"
            "<!ELEMENT ERRORCODE (#PCDATA)><!ELEMENT DATABASE (#PCDATA)><!ELEMENT LAYOUT (#PCDATA)>")
    text += f"<!ELEMENT ROW ({','.join(n for n, _ in fields)})>" if fields else "<!ELEMENT ROW EMPTY>"
    text += "<!ATTLIST ROW RECORDID CDATA #REQUIRED MODID CDATA #REQUIRED>"
    text += "".join(f"<!ELEMENT {n} {'(DATA*)' if listed else '(#PCDATA)'}>" for n, listed in fields)
    if any(listed for _, listed in fields):
        text += "<!ELEMENT DATA (#PCDATA)>"
    return text + "]>"


def xpath(body, expression):
    result = subprocess.run(["xmllint", "--xpath", expression, "-"], input=body, capture_output=True)
    text = result.stdout.decode()
    return text[:-1] if text.endswith("\n") else text


def check_data_source_objects(data, replies):
    """The data-source-object replies: valid against the DTD assembled here,
    values read back by xmllint's XPath equal to the data decoded here."""
    fields = [(DSO_NAMES[f["name"]], f["repetitions"] > 1 or f["related"]) for f in data["fields"]]
    status, headers, body = replies[16]
    check_document(16, status, headers, body, dso_dtd(fields))
    check(b"<QVPDSORESULT><ERRORCODE>0</ERRORCODE><DATABASE>sales.tq5</DATABASE><LAYOUT></LAYOUT><ROW" in body,
          f"16: the root without namespace after the DTD: {body[-200:]!r}")
    check(xpath(body, "count(/QVPDSORESULT/ROW)") == str(len(data["records"])), "16: one ROW per record")
    check(b"hidden" not in body, "16: a field the client may not view has no value")
    for r, record in enumerate(data["records"], 1):
        row = f"/QVPDSORESULT/ROW[{r}]"
        check(xpath(body, f"string({row}/@MODID)") == str(record["modCount"] + 1), f"16: MODID of row {r}")
        check(xpath(body, f"count({row}/*)") == str(len(fields)), f"16: row {r} has an element per field")
        record_id = xpath(body, f"string({row}/@RECORDID)")
        for field, (element, listed) in zip(data["fields"], fields):
            path = f"{row}/{element}"
            if field["hidden"]:
                expected = []
            elif field["type"] == 5:
                # The picture's URL, read back as a browser reads its query.
                url = xpath(body, f"string({path})")
                got = urllib.parse.parse_qsl(url.partition("?")[2], keep_blank_values=True)
                expected = [("-DB", "sales.tq5"), ("-RecID", record_id), (field["name"], ""), ("-Img", "")]
                check(url.startswith("QVPro?") and got == expected, f"16: row {r} {element}: {url!r}")
                continue
            else:
                expected = [decoded(v) for v in record["values"].get(field["name"], []) if v]
            if listed:
                got = [xpath(body, f"string({path}/DATA[{k}])")
                       for k in range(1, int(xpath(body, f"count({path}/DATA)") or 0) + 1)]
            else:
                got = xpath(body, f"string({path})")
                expected = expected[0] if expected else ""
            check(got == expected, f"16: row {r} {element}: {got!r} != {expected!r}")

    status, headers, body = replies[17]
    root = check_document(17, status, headers, body)
    check(b'<QVPDSORESULT xmlns="' in body, "17: the root carries its namespace without a DTD")
    with_dtd = parse(replies[16][2])
    check([[(e.tag, e.text, [d.text for d in e]) for e in row] for row in root.iter("ROW")] ==
          [[(e.tag, e.text, [d.text for d in e]) for e in row] for row in with_dtd.iter("ROW")],
          "17: the same rows as with the DTD")

    status, headers, body = replies[18]
    check_document(18, status, headers, body, dso_dtd(fields))
    for n, field in ((19, "DATABASE_NAME"), (20, "LAYOUT_NAME")):
        status, headers, body = replies[n]
        root = check_document(n, status, headers, body, dso_dtd([(field, False)]))
        expected = {19: ["Sales.tq5"], 20: ["Form", "List"]}[n]
        check([row.findtext(field) for row in root.iter("ROW")] == expected, f"{n}: the names")
    product = ["PRODUCT_NAME", "PRODUCT_VERSION", "PRODUCT_BUILD", "MAX_COLUMN_NAME_LENGTH", "MAX_COLUMNS_IN_TABLE",
               "MAX_CHAR_LITERAL_LENGTH", "MAX_SCRIPT_NAME_LENGTH", "MAX_ROW_SIZE", "MAX_TABLE_NAME_LENGTH",
               "MAX_USER_NAME_LENGTH", "MAX_CONNECTIONS"]
    status, headers, body = replies[21]
    root = check_document(21, status, headers, body, dso_dtd([(p, False) for p in product]))
    check(xpath(body, "string(/QVPDSORESULT/ROW/MAX_ROW_SIZE)") == "2147483647", "21: the product facts")

    status, headers, body = replies[22]
    check(status == "HTTP/1.0 401 Unauthorized" and
          headers.get("www-authenticate") == 'Basic realm="Database sales.tq5"', f"22: refused {status} {headers}")
    check(xmllint(body, "--valid").returncode == 0, "22: the refusal is valid against its DTD")
    check(xpath(body, "string(/QVPDSORESULT/ERRORCODE)") == "972" and b"<ROW " not in body, "22: 972, no rows")

    body = replies[23][2]
    check(b"<!DOCTYPE" not in body and b"<QVPCUSTOMXML><NOTE>inside\n</NOTE><QVPDSORESULT xmlns=" in body,
          "23: a fragment and no DTD")
    check_document(23, *replies[23])

    for n in (24, 25):
        status, headers, body = replies[n]
        check("x-injected" not in headers and b"X-Injected" not in body.split(b"<QVPDSORESULT")[0],
              f"{n}: a line break in an option adds no header nor instruction: {headers}")
        check(xmllint(body).returncode == 0, f"{n}: well-formed")
    check(headers.get("content-type") == "text/xml; charset=utf-8", "24: the content type is the plain one")
    check(xpath(replies[24][2], "count(/QVPDSORESULT/ROW)") == "3", "24: the request otherwise answered")

    status, headers, body = replies[26]
    check_document(26, status, headers, body, dso_dtd([]))
    check(xpath(body, "count(/QVPDSORESULT/ROW[@RECORDID])") == "1" and xpath(body, "count(//ROW/*)") == "0",
          "26: a new record's ROW carries only its attributes")


THEMES = {1: ("FormVwCSS.htm", True), 2: ("FormVwCSS.htm", True), 3: ("FormVwCSS.htm", True),
          4: ("FormVwCSS.htm", True), 5: ("TableVwTxt.htm", False), 6: ("SearchCSS.htm", True),
          7: ("NewCSS.htm", True), 8: ("TableVw.htm", False)}


def check_start_links(probe):
    """The database index page's start link of each style code, read back as
    a browser sends its query (Windows text): the database, the layout of
    the theme's view, the page size, "-Max" for the single-record themes,
    the start and error pages, the sort fields and the find."""
    lines = subprocess.run([probe, "--start-links"], capture_output=True, check=True).stdout.decode().splitlines()
    links = dict(line.split("\t", 1) for line in lines)
    layouts = {5: "Table & List", 6: "Search=1#"}
    for code in range(12):
        link = links[str(code)]
        theme = 8 if code == 10 else 6 if code == 11 else code if 1 <= code <= 8 else 1
        page, single = THEMES[theme]
        layout = [] if code == 11 else [("-Lay", layouts.get(theme, "Caf\u00e9 Form"))]
        expected = ([("-DB", "My & Co.tq5")] + layout + [("-Token", "25")] + ([("-Max", "1")] if single else []) +
                    [("-Format", "Z" + page), ("-Error", "ZErr.htm"), ("-SortField", "Last Name"),
                     ("-SortOrder", "Descend"), ("-SortField", "Kind+"), ("-SortOrder", "Custom=Kinds & more"),
                     ("-Findall", "")])
        path, _, query = link.partition("?")
        got = urllib.parse.parse_qsl(query, keep_blank_values=True, encoding="cp1252")
        check(path == "QVRes/QVPro" and got == expected, f"start link of style {code}: {link} gives {got}")


def main():
    probe = sys.argv[1]
    folder = tempfile.mkdtemp(prefix="web-xml-")
    db = "-db=sales.tq5"
    requests = [
        ("", f"{db}&-format=-qvp_xml&-findall"),                                   # 0
        ("", f"{db}&-format=-qvp_xml_dtd&-lay=Form&-max=2&-skip=1&-findall"),      # 1
        ("", f"{db}&-format=-qvp_xml_dtd&-dbnames"),                               # 2
        ("", f"{db}&-format=-qvp_xml_dtd&-layoutnames"),                           # 3
        ("", f"{db}&-format=-qvp_xml&-scriptnames"),                               # 4
        ("", f"{db}&-format=-qvp_xml_dtd&-productinfo"),                           # 5
        ("", f"{db}&-format=-qvp_xml_dtd&-view"),                                  # 6
        ("wrong", f"{db}&-format=-qvp_xml&-layoutnames"),                          # 7
        ("", f"{db}&-format=-qvp_xml&Name=nobody&-find"),                          # 8
        ("", f"{db}&-format=-qvp_xml&-stylehref=Style.XSL&-styletype=text/xsl&-findall"),       # 9
        ("", f"{db}&-format=-qvp_xml&-stylehref=a%22%3F%3E%3Cx/%3E&-styletype=text/xsl&-findall"),  # 10
        ("", f"{db}&-format=-qvp_xml&-contenttype=text/html%0d%0aSet-Cookie:%20a=b&-findall"),     # 11
        ("", f"{db}&-format=-qvp_xml_dtd&-xmlfragment=/sub/part.xml&-findall"),                    # 12
        ("", f"{db}&-format=-qvp_xml&-xmlfragment=../secret.xml&-findall"),                         # 13
        ("", f"{db}&-format=-qvp_xml&-xmlfragment=sub\\..\\..\\secret.xml&-findall"),               # 14
        ("", f"{db}&-format=-qvp_xml&-contenttype=application/xml&-findall"),                       # 15
        ("", f"{db}&-format=-dso_xml_dtd&-findall"),                                                # 16
        ("", f"{db}&-format=-dso_xml&-findall"),                                                    # 17
        ("", f"{db}&-format=-dso_xml_dtd&-view"),                                                   # 18
        ("", f"{db}&-format=-dso_xml_dtd&-dbnames"),                                                # 19
        ("", f"{db}&-format=-dso_xml_dtd&-layoutnames"),                                            # 20
        ("", f"{db}&-format=-dso_xml_dtd&-productinfo"),                                            # 21
        ("wrong", f"{db}&-format=-dso_xml_dtd&-findall"),                                           # 22
        ("", f"{db}&-format=-dso_xml_dtd&-xmlfragment=/sub/part.xml&-findall"),                     # 23
        ("", f"{db}&-format=-dso_xml_dtd&-stylehref=a.xsl%0d%0aX-Injected:%201&-styletype=text/xsl"
             "&-contenttype=text/xml%0d%0aX-Injected:%201&-findall"),                                # 24
        ("", "-db=sales.tq5%0d%0aX-Injected:%201&-format=-dso_xml&-findall"),                        # 25
        ("", f"{db}&-format=-dso_xml_dtd&Name=Fresh&-new"),                                         # 26, last: adds a record
    ]
    data, replies = run_probe(probe, folder, requests)

    status, headers, body = replies[0]
    root = check_document(0, status, headers, body)
    check(b'<QVPXMLRESULT xmlns="' in body, "0: the root carries its namespace without a DTD")
    rows = check_result(0, root, data, [0, 1, 2])
    check(b"]]&gt;" in body and b"&lt;img src=x" in body and b"&quot;&amp;&apos;\r\n" in body,
          "0: markup in values is escaped, CR LF kept")
    check(b"\x00" not in body and b"\x0b" not in body and b"\x01" not in body, "0: NUL, VT and SOH left out")
    check(b"\xe2\x82\xac \xe2\x84\xa6 \xe2\x80\xa2" in body, "0: 0xDB, 0xBD and 0xA5 as the euro, ohm and bullet")
    check([r.get("MODID") for r in rows] == ["1", "40001", "3"], "0: a count above 32,767 stays positive")
    ids = [r.get("RECORDID") for r in rows]

    status, headers, body = replies[1]
    root = check_document(1, status, headers, body, RESULT_DTD)
    check(b"<QVPXMLRESULT>" in body, "1: no namespace after the DTD")
    check_result(1, root, data, [1, 2], "Form")  # the layout name as the request sent it

    for n, database, field in ((2, "DBNAMES", "DATABASE_NAME"), (3, "LAYOUTNAMES", "LAYOUT_NAME"),
                               (4, "SCRIPTNAMES", "SCRIPT_NAME")):
        status, headers, body = replies[n]
        root = check_document(n, status, headers, body, RESULT_DTD if n != 4 else None)
        expected = {2: ["Sales.tq5"], 3: ["Form", "List"], 4: ["Mark", "Tidy"]}[n]
        check(root.find("DATABASE").get("NAME") == database, f"{n}: database {root.find('DATABASE').attrib}")
        check(root.find("DATABASE").get("DATEFORMAT") == "", f"{n}: no date format for a list")
        check([f.attrib for f in root.iter("FIELD")] ==
              [{"NAME": field, "TYPE": "TEXT", "EMPTYOK": "NO", "MAXREPEAT": "1"}], f"{n}: one text field")
        check(root.find("RESULTSET").get("FOUND") == str(len(expected)), f"{n}: found")
        check([[d.text for d in row.iter("DATA")] for row in root.iter("ROW")] == [[e] for e in expected],
              f"{n}: names {[[d.text for d in row.iter('DATA')] for row in root.iter('ROW')]}")
        check(all(row.get("RECORDID") == "0" and row.get("MODID") == "0" for row in root.iter("ROW")), f"{n}: ids")

    status, headers, body = replies[5]
    root = check_document(5, status, headers, body, RESULT_DTD)
    fields = root.find("METADATA").findall("FIELD")
    check([f.get("TYPE") for f in fields] == ["TEXT"] * 3 + ["NUMBER"] * 8, "5: three texts and eight numbers")
    values = [c.findtext("DATA") for c in root.iter("COL")]
    check(values[:3] == ["Tabulo Pro Web Adjunct", "5.0v1", "9/3/99"] and values[7] == "2147483647",
          f"5: product facts {values}")

    status, headers, body = replies[6]
    root = check_document(6, status, headers, body, LAYOUT_DTD)
    check(root.tag == "QVPXMLLAYOUT", "6: the layout grammar for -view")
    layout = root.find("LAYOUT")
    check(layout.attrib == {"DATABASE": "sales.tq5", "NAME": ""}, f"6: {layout.attrib}")
    check([(f.get("NAME"), f.find("STYLE").attrib) for f in layout.findall("FIELD")] ==
          [(shown(f["name"]), {"TYPE": STYLES.get(f["style"], "EDITTEXT"), "VALUELIST": f["valueList"]})
           for f in data["fields"]], "6: fields with their styles and lists")
    lists = root.find("VALUELISTS").findall("VALUELIST")
    check([(l.get("NAME"), [v.text for v in l]) for l in lists] == [(data["fields"][0]["valueList"], ["Home", "Work"])],
          "6: a shared value list written once")

    status, headers, body = replies[7]
    check(status == "HTTP/1.0 401 Unauthorized", f"7: refused {status}")
    check(headers.get("www-authenticate") == 'Basic realm="Database sales.tq5"', f"7: realm {headers}")
    check(xmllint(body).returncode == 0, "7: the refusal is a well-formed document")
    root = parse(body)
    check(root.findtext("ERRORCODE") == "972", f"7: error code {root.findtext('ERRORCODE')}")
    check(b"Form" not in body and root.find("RESULTSET").find("ROW") is None, "7: no names, no rows")

    status, headers, body = replies[8]
    root = check_document(8, status, headers, body)
    check(root.findtext("ERRORCODE") == "401" and root.find("RESULTSET").find("ROW") is None,
          "8: nothing found: its status and no rows")

    check(replies[9][2].startswith(b'<?xml version="1.0" encoding="UTF-8"?><?xml-stylesheet type="text/xsl" '
                                   b'href="style.xsl"?>'), f"9: the style sheet: {replies[9][2][:120]!r}")
    check(b"xml-stylesheet" not in replies[10][2] and b"<x/>" not in replies[10][2],
          "10: a style sheet reference with markup writes no instruction")
    check_document(10, *replies[10])
    check(replies[11][1].get("content-type") == "text/xml; charset=utf-8" and "set-cookie" not in replies[11][1],
          f"11: a content type with a line break is not taken: {replies[11][1]}")
    check(replies[15][1].get("content-type") == "application/xml; charset=utf-8",
          f"15: a plain content type is taken: {replies[15][1]}")

    status, headers, body = replies[12]
    check(b"<QVPCUSTOMXML><NOTE>inside\n</NOTE><QVPXMLRESULT xmlns=" in body,
          "12: the fragment, CR LF read as LF, then the body with its namespace and no DTD")
    check(b"<!DOCTYPE" not in body, "12: no DTD with a fragment")
    check_document(12, status, headers, body)
    for n in (13, 14):
        body = replies[n][2]
        check(b"<QVPCUSTOMXML><QVPXMLRESULT" in body and b"SECRET" not in body,
              f"{n}: a fragment name climbing out of the Web folder is not read")

    check_data_source_objects(data, replies)
    check_start_links(probe)

    # A record changed 40,000 times is edited with the count its row showed.
    edits = [("", f"{db}&-format=-raw&-recid={ids[1]}&-modid=40001&Name=Changed&-edit"),
             ("", f"{db}&-format=-raw&-recid={ids[1]}&-modid=7473&Name=Stale&-edit")]
    _, edited = run_probe(probe, tempfile.mkdtemp(prefix="web-xml-"), edits)
    check(edited[0][2].startswith(b"0\x0b"), f"the edit with the shown count succeeds: {edited[0][2][:20]!r}")
    check(edited[1][2] == b"306", f"the edit with a 16-bit wrapped count is stale: {edited[1][2][:20]!r}")

    print(f"{len(passes)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
