#!/usr/bin/env python3
"""The HTML reports in a real browser: headless Chromium loads each page
with no console message and no request leaving the file, its screenshot
shows the bars in the projects' colours (the light ones, and the dark ones
when the reader prefers dark), its print has the expected page count, and
a parser finds every element closed in order.

    browser_check.py CHROMIUM PAGE:PAGES...

Exits 77 (skipped) when CHROMIUM cannot be found."""

import html.parser
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update",
         "--disable-sync", "--hide-scrollbars", "--window-size=1200,1600",
         # Nothing resolves: a request that leaves the file fails at once.
         "--host-resolver-rules=MAP * ~NOTFOUND"]
VOID = {"meta", "br", "hr", "img", "input", "link"}


def chromium(browser, work, url, *action):
    profile = tempfile.mkdtemp(dir=work)
    command = [browser, *FLAGS, "--user-data-dir=" + profile, *action, url]
    # Chromium will not start as root inside its sandbox.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    run = subprocess.run(command, capture_output=True, text=True, timeout=120,
                         stdin=subprocess.DEVNULL)
    if run.returncode != 0:
        raise SystemExit("chromium failed: " + run.stderr[-2000:])
    return run.stderr


def png_pixels(path):
    """The RGB pixels of an 8-bit RGB or RGBA PNG, as a set of colours
    with their counts."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, chunks, width = 8, b"", 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), (depth, colour)
            step = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            chunks += body
        at += 12 + length
    raw = zlib.decompress(chunks)
    stride = width * step
    counts, previous, at = {}, bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else
                                      up if pb <= pc else corner)) & 255
        for i in range(0, stride, step):
            colour = bytes(line[i:i + 3])
            counts[colour] = counts.get(colour, 0) + 1
        previous = line
    return counts


class Structure(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.open, self.faults = [], []

    def handle_starttag(self, tag, attrs):
        if tag in ("script", "img", "link", "iframe", "object", "embed"):
            self.faults.append("element <%s>" % tag)
        for name, value in attrs:
            if name.startswith("on") or name in ("src", "href"):
                self.faults.append("attribute %s in <%s>" % (name, tag))
        if tag not in VOID:
            self.open.append(tag)

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in VOID:
            self.open.pop()

    def handle_endtag(self, tag):
        if not self.open or self.open[-1] != tag:
            self.faults.append("</%s> closes %s" % (tag, self.open[-1:] or "nothing"))
        else:
            self.open.pop()

    def handle_comment(self, data):
        self.faults.append("comment")


def colour_classes(page):
    """The light and dark colour of every palette class a bar is drawn in."""
    used = set(re.findall(r'<rect class="(c\d+)"', page))
    palette = r"\.(c\d+)\{fill:#([0-9a-f]{6})"
    dark_at = page.index("@media (prefers-color-scheme:dark){.c")
    light = dict(re.findall(palette, page[:dark_at]))
    dark = dict(re.findall(palette, page[dark_at:].split("}@media")[0]))
    return [(c, bytes.fromhex(light[c]), bytes.fromhex(dark[c])) for c in sorted(used)]


def check(browser, work, path, pages):
    page = open(path, encoding="utf-8").read()
    faults = []
    structure = Structure()
    structure.feed(page)
    structure.close()
    faults += structure.faults
    if structure.open:
        faults.append("left open: %s" % structure.open)
    if re.search(r"https?:|url\(|@import", page.replace('lang="en"', "")):
        faults.append("a reference to elsewhere")
    url = "file://" + os.path.abspath(path)
    net = os.path.join(work, "net.json")
    shot = os.path.join(work, "light.png")
    log = chromium(browser, work, url, "--enable-logging=stderr", "--v=0",
                   "--log-net-log=" + net, "--screenshot=" + shot)
    faults += ["console: " + line for line in log.splitlines() if ":CONSOLE" in line]
    for event in json.load(open(net))["events"]:
        params = event.get("params", {})
        target = params.get("url", "")
        if target and not target.startswith("file:") and \
                "file://" in params.get("network_isolation_key", ""):
            faults.append("request to " + target)
    light = png_pixels(shot)
    dark_shot = os.path.join(work, "dark.png")
    chromium(browser, work, url, "--force-dark-mode",
             "--blink-settings=preferredColorScheme=0", "--screenshot=" + dark_shot)
    dark = png_pixels(dark_shot)
    for name, light_colour, dark_colour in colour_classes(page):
        if light.get(light_colour, 0) < 40:
            faults.append("no bar in %s #%s" % (name, light_colour.hex()))
        if dark.get(dark_colour, 0) < 40:
            faults.append("no dark bar in %s #%s" % (name, dark_colour.hex()))
    pdf = os.path.join(work, "print.pdf")
    chromium(browser, work, url, "--no-pdf-header-footer", "--print-to-pdf=" + pdf)
    count = len(re.findall(rb"/Type\s*/Page(?![s\w])", open(pdf, "rb").read()))
    if count != pages:
        faults.append("printed on %d pages, not %d" % (count, pages))
    return faults


def main():
    browser = shutil.which(sys.argv[1]) if len(sys.argv) > 1 else None
    if not browser:
        print("chromium not found: skipped")
        return 77
    failed = False
    with tempfile.TemporaryDirectory() as work:
        for argument in sys.argv[2:]:
            path, pages = argument.rsplit(":", 1)
            for fault in check(browser, work, path, int(pages)):
                print("%s: %s" % (os.path.basename(path), fault))
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
