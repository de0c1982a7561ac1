#!/usr/bin/env python3
"""Enters the intervals of a Timewarrior export JSON into Timewarrior
through its own commands (track, start, annotate), as a user would; the
installed Timewarrior has no import command.

Usage: timew_replay.py EXPORT.json
"""
import json
import subprocess
import sys


def timew(*args):
    subprocess.run(["timew", *args], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=30)


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        intervals = json.load(f)
    for interval in intervals:
        tags = interval.get("tags", [])
        if "end" in interval:
            timew("track", interval["start"], "-", interval["end"], *tags)
        else:
            timew("start", interval["start"], *tags)
        if "annotation" in interval:
            timew("annotate", "@1", interval["annotation"])
    return 0


if __name__ == "__main__":
    sys.exit(main())
