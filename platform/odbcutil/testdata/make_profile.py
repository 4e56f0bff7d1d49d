#!/usr/bin/env python3
"""Writes profile.ini with Python's configparser and profile_lookups.tsv with
what configparser reads back: the oracle of the profile-file reader. (Its
section names keep their case; the reader ignores it, which the tests check
separately.)"""
import configparser

config = configparser.RawConfigParser()
config["ODBC Data Sources"] = {"Sales": "Tabulo Pro", "Stock": "Tabulo Pro"}
config["Sales"] = {"Driver": "/usr/lib/libqvqvp50.so", "Description": "Sales figures 2026",
                   "ThreadCapability": "ThreadPerConnection", "Empty": "", "Spaced Key": "a value with = sign"}
config["Stock"] = {"Driver": "/usr/lib/libqvqvp50.so", "FetchChunkSize": "100"}
with open("profile.ini", "w") as out:
    out.write("; written by make_profile.py\n")
    config.write(out)
reader = configparser.RawConfigParser()
reader.read("profile.ini")
with open("profile_lookups.tsv", "w") as out:
    out.write("# section\tkey\tvalue read (missing keys give the default \"-\")\n")
    for section, key in [("Sales", "DRIVER"), ("Sales", "description"), ("Sales", "ThreadCapability"),
                         ("Sales", "Empty"), ("Sales", "Spaced Key"), ("Stock", "FETCHCHUNKSIZE"),
                         ("Stock", "Description"), ("Nowhere", "Driver"), ("ODBC Data Sources", "stock")]:
        value = reader.get(section, key, fallback="-") if reader.has_section(section) else "-"
        out.write("%s\t%s\t%s\n" % (section, key, value))
