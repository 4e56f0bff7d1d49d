"""The fixture of the Copy as text checks and the text Python expects of it.

Three records (Name, Notes, Tags with three repetitions, a container,
Region, Amount) and a layout showing Name, Tags, the container, a portal of
three rows over the records of the same region (their Name and Amount),
then Notes. The expected text is built from the fixture's own values: values
separated by tabs in the layout's order, a return inside a value as
character 11 and a tab as a space, repetitions joined by character 29,
containers empty, every further related record of the portal on a line of
its own whose own fields are left empty (tabs only).
"""
RECORD_END, TAB, LINE_BREAK, REPETITION = "\r", "\t", "\x0b", "\x1d"

# The records: Name, Notes, Tags (three repetitions), Region, Amount.
RECORDS = [
    {"Name": "Ada", "Notes": "two\rlines", "Tags": ["x", "", "z"], "Region": "North", "Amount": "10"},
    {"Name": "Bob", "Notes": "a\ttab", "Tags": ["p", "q"], "Region": "South", "Amount": "20"},
    {"Name": "Cy", "Notes": "plain", "Tags": [], "Region": "North", "Amount": "5"},
]
PORTAL_ROWS = 3


def description():
    """The tqdb build description; the Notes are set afterwards as stored bytes."""
    lines = ["field Name text", "field Notes text", "field Tags text reps 3", "field Photo container",
             "field Region text", "field Amount number"]
    for r in RECORDS:
        lines.append("record %s||%s|TEXT:picture|%s|%s" % (r["Name"], ";".join(r["Tags"]), r["Region"], r["Amount"]))
    lines += ["relate Same Region - Region", "layout Copy", "part body 200",
              "field Name 10 10 26 100", "field Tags 10 110 26 200 reps 3", "field Photo 10 210 26 260",
              "portal 40 10 100 300 rows %d relation Same" % PORTAL_ROWS,
              "field Name 42 12 58 100 portal 3 relation Same", "field Amount 42 110 58 200 portal 3 relation Same",
              "field Notes 120 10 136 100"]
    return "\n".join(lines) + "\n"


def value(text):
    return text.replace(RECORD_END, LINE_BREAK).replace(TAB, " ")


def expected_lines(r):
    """The lines one record copies into: its own, then one per further related record."""
    related = [o for o in RECORDS if o["Region"] == r["Region"]]
    tags = (r["Tags"] + ["", "", ""])[:3]
    first = [value(r["Name"]), REPETITION.join(value(t) for t in tags), "",
             related[0]["Name"], related[0]["Amount"], value(r["Notes"])]
    out = [TAB.join(first)]
    for row in range(1, min(PORTAL_ROWS, len(related))):
        out.append(TAB.join(["", "", "", related[row]["Name"], related[row]["Amount"], ""]))
    return out


def expected_record(r):
    return RECORD_END.join(expected_lines(r))
