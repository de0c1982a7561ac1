#!/usr/bin/env python3
"""Parses hrreport's JSON project and daily summaries and checks them against
the CSV reports of the same range (durations as H:M:S).

Usage: json_totals_check.py SUMMARY.json SUMMARY.csv DAILY.json DAILY.csv
"""
import csv
import json
import re
import sys


def seconds(total):
    hours, minutes, secs = (int(part) for part in total.split(":"))
    return (hours * 60 + minutes) * 60 + secs


def rows(path):
    with open(path, encoding="latin-1", newline="") as f:
        return list(csv.reader(f))


def load(path):
    with open(path, "rb") as f:
        return json.loads(f.read().decode("utf-8"))  # strict UTF-8


def main():
    problems = []
    zone = re.compile(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d$")
    summary = load(sys.argv[1])
    if set(summary) != {"start", "end", "projects", "seconds"}:
        problems.append(f"summary fields {sorted(summary)}")
    want = [(r[0], seconds(r[1])) for r in rows(sys.argv[2])[4:] if len(r) == 2 and r[0] not in ("", "Total Time:")]
    got = [(p["project"], p["seconds"]) for p in summary["projects"]]
    if [s for _, s in got] != [s for _, s in want] or len(got) != len(want):
        problems.append(f"summary projects {got} against {want}")
    if summary["seconds"] != sum(s for _, s in want):
        problems.append(f"summary total {summary['seconds']}")

    daily = load(sys.argv[3])
    if set(daily) != {"start", "end", "days"}:
        problems.append(f"daily fields {sorted(daily)}")
    for key in ("start", "end"):
        for doc in (summary, daily):
            if not zone.match(doc[key]):
                problems.append(f"{key} {doc[key]!r}")
    days, day = [], None
    for r in rows(sys.argv[4])[5:]:
        if len(r) != 3:
            continue
        if r[0]:
            month, d, year = r[0].split("/")
            day = {"date": f"{'19' if int(year) >= 70 else '20'}{year}-{month}-{d}", "projects": []}
            days.append(day)
        if r[1] == "Total Time:":
            day["seconds"] = seconds(r[2])
        elif r[2] and r[2] != "----------":
            day["projects"].append(seconds(r[2]))
    got_days = [{"date": d["date"], "projects": [p["seconds"] for p in d["projects"]],
                 "seconds": d["seconds"]} for d in daily["days"]]
    if got_days != days:
        problems.append(f"days {got_days} against {days}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
