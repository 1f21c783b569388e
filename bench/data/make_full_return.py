#!/usr/bin/env python3
"""Writes full100.json: a resident return of 100 instances on the forms list beside this script.

Fifteen, ten and ten copies of the income schedules, the single worksheets, and 59 itemised
lists of ten rows, one on each main-form and schedule line that takes one; run it again after changing the mix."""
import json
import os


def amount(cents):
    return "%s%d.%02d" % ("-" if cents < 0 else "", abs(cents) // 100, abs(cents) % 100)


def itemised(parent, copy, line, n):
    rows = {"ldesc": "Detail %d" % n}
    for k in range(10):
        rows["lbuffer[%d]" % k] = "ITEM %d-%d" % (n, k)
        rows["lamt[%d]" % k] = amount(60000 + 1370 * n + 110 * k)
    return {"form": "LIST", "parent": {"form": parent, "copy": copy, "line": line}, "fields": rows}


forms = [
    {"form": "MA1", "fields": {"yname": "FULL RETURN", "filstat": "2", "line2": "61000.00",
                               "line3": "5000.00", "int1": "1500.00", "line13": "2500.00",
                               "line14": "1000.00", "line26dep": 3, "line27you": "X",
                               "line51": "3000.00", "estpay1": "200.00", "estpay2": "200.00"}},
    {"form": "MABD", "fields": {"bline1": "3000.00", "dline1a": "1000.00", "dline2a": "1600.00",
                                "dline1b": "2000.00", "dline2b": "1500.00"}},
    {"form": "MAF625", "fields": {"line1": "5000.00", "line6": "200.00"}},
    {"form": "MAEBED", "fields": {"linea": "4000.00", "lineb": "1000.00", "linec": "300.00"}},
    {"form": "MAES", "fields": {"inc625": "60000.00", "inc12": "3000.00", "line4": "200.00"}},
    {"form": "MA2210", "fields": {"line5": "3000.00", "dt1": "04-15-91", "dt2": "07-20-91"}},
]
schedules = [("MAE1", {"line1a": "1000.00", "line1b": "500.00"}),
             ("MAE2", {"line1": "9000.00", "line2": "1000.00", "line4": "3000.00"}),
             ("MAE3", {"line1": "4000.00", "line2": "500.00", "line4": "1000.00"})]
copies = {"MAE1": 15, "MAE2": 10, "MAE3": 10}
for code, fields in schedules:
    for copy in range(1, copies[code] + 1):
        forms.append({"form": code, "copy": copy, "fields": fields})
lines = [("MA1", 1, l) for l in ("line2", "line3", "line5", "line10", "excessint", "line13",
                                 "line14", "line15", "line17a", "line51")]
lines += [("MABD", 1, "bline1"), ("MABD", 1, "bline2"), ("MAF625", 1, "line1"), ("MAF625", 1, "line6")]
for c in range(1, 16):
    lines += [("MAE1", c, "line1a"), ("MAE1", c, "line1b")]
lines += [("MAE2", c, "line1") for c in range(1, 11)] + [("MAE3", c, "line1") for c in range(1, 11)]
n = 0
while len(forms) < 100:
    parent, copy, line = lines[n]
    forms.append(itemised(parent, copy, line, n))
    n += 1
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "full100.json")
with open(out, "w") as f:
    json.dump({"description": "FULL 100 FORMS", "forms": forms}, f, indent=1)
    f.write("\n")
