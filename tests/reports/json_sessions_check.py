#!/usr/bin/env python3
"""Parses hrreport's JSON sessions and checks them against the sessions of
the detailed CSV report of the same range (24-hour clock).

Usage: json_sessions_check.py SESSIONS.json DETAILED.csv
"""
import csv
import json
import re
import sys

UNASSIGNED = {0x81, 0x8D, 0x8F, 0x90, 0x9D}


def decoded(field):
    """A CSV field's bytes as the JSON form gives them: UTF-8, else Windows-1252."""
    raw = field.encode("latin-1")
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return "".join(chr(b) if b in UNASSIGNED else bytes([b]).decode("cp1252") for b in raw)


def iso(date, time):
    month, day, year = date.split("/")
    century = "19" if int(year) >= 70 else "20"
    return f"{century}{year}-{month}-{day}T{time.strip()}"


def seconds(total):
    """The CSV report's H:M:S total as seconds."""
    hours, minutes, secs = (int(part) for part in total.split(":"))
    return (hours * 60 + minutes) * 60 + secs


def csv_sessions(path):
    with open(path, encoding="latin-1", newline="") as f:
        rows = list(csv.reader(f))[1:]
    sessions, pending = [], None
    for row in rows:
        if row[1] == "In":
            if pending:
                sessions.append(dict(pending, end=None, open=False, comment=None, duration=None))
            pending = {"project": decoded(row[0]), "start": iso(row[2], row[3])}
        elif row[1] == "Out":
            if pending and row[4]:
                sessions.append(
                    dict(pending, end=iso(row[2], row[3]), open=False, comment=decoded(row[5]),
                         duration=seconds(row[4])))
                pending = None
        else:
            sessions.append(
                dict(pending, end=None, open=True, comment=decoded(row[5]), duration=None))
            pending = None
    return sessions


def main():
    with open(sys.argv[1], "rb") as f:
        sessions = json.loads(f.read().decode("utf-8"))  # strict UTF-8
    expected = csv_sessions(sys.argv[2])
    zone = re.compile(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d$")
    problems = []
    if len(sessions) != len(expected):
        problems.append(f"{len(sessions)} sessions, the CSV report has {len(expected)}")
    for got, want in zip(sessions, expected):
        if set(got) != {"project", "start", "end", "duration", "comment", "open"}:
            problems.append(f"fields {sorted(got)}")
        for time in (got["start"], got["end"]):
            if time is not None and not zone.match(time):
                problems.append(f"time {time!r}")
        checks = {
            "project": got["project"] == want["project"],
            "start": got["start"][:19] == want["start"],
            "end": (got["end"] and got["end"][:19]) == want["end"],
            "open": got["open"] is want["open"],
            "duration": got["duration"] == want["duration"],
            "comment": want["comment"] is None or got["comment"] == want["comment"],
        }
        for name, ok in checks.items():
            if not ok:
                problems.append(f"{name}: {got!r} against {want!r}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
