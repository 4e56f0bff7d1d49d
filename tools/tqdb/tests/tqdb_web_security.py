#!/usr/bin/env python3
"""The Web Security set as `tqdb build` makes it from the three descriptions
beside this script: "Web Users_.tq5" and "Web Fields_.tq5", then
"Web Security.tq5" with the relationships "Web Users" and "Web Fields"
(names, match fields and files holding spaces, written "%20" in the
description) and layout Main. Checked: `tqdb related` of each database
record through each relationship lists exactly the rows of the related
description whose Database Name is the record's, in their order, with
every value; `tqdb layouts` shows layout Main with its two portals and
seven fields."""
import os
import shutil
import subprocess
import sys
import tempfile

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "web_security")


def records(description):
    fields, rows = [], []
    for line in open(os.path.join(here, description)):
        if line.startswith("field "):
            fields.append(" ".join(line.split()[1:-1]))
        elif line.startswith("record "):
            rows.append(dict(zip(fields, line[7:].rstrip("\n").split("|"))))
    return rows


def main():
    tqdb = sys.argv[1]
    work = tempfile.mkdtemp(prefix="tqdb-web-security-")
    failures = []
    try:
        for name, description in (("Web Users_.tq5", "web_users.txt"), ("Web Fields_.tq5", "web_fields.txt"),
                                  ("Web Security.tq5", "web_security.txt")):
            built = subprocess.run([tqdb, "build", os.path.join(work, name), os.path.join(here, description)],
                                   capture_output=True, text=True)
            if built.returncode != 0:
                print(f"building {name} failed: {built.stdout[-400:]} {built.stderr[-400:]}")
                return 1
        security = os.path.join(work, "Web Security.tq5")
        for position, database in enumerate(records("web_security.txt"), 1):
            for relationship, description, columns in (
                    ("Web Users", "web_users.txt", ["User Name", "Password", "Permissions"]),
                    ("Web Fields", "web_fields.txt", ["Field Name", "Restrictions"])):
                listed = subprocess.run([tqdb, "related", security, str(position), relationship, *columns],
                                        capture_output=True, text=True).stdout.splitlines()
                rows = [line.split("|")[1:] for line in listed if "|" in line]
                expected = [[row[c] for c in columns] for row in records(description)
                            if row["Database Name"] == database["Database Name"]]
                if rows != expected:
                    failures.append(f"{database['Database Name']} through {relationship}: {rows} against {expected}")
        layouts = subprocess.run([tqdb, "layouts", security], capture_output=True, text=True).stdout
        if "name Main" not in layouts or "objects 9 fields 7" not in layouts or layouts.count("portal rows 4") != 2:
            failures.append(f"layout Main: {layouts[:600]}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
