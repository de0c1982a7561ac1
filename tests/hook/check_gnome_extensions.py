#!/usr/bin/env python3
"""Checks the installed GNOME Shell extensions, one directory per uuid: the
script form (imports.*, init()) declares exactly Shell 43 and 44, the
module form (import/export) 45 and later only, and both are there; each
with the top bar's two symbolic icons, its settings schema, compiled, and
the menu's translations for its gettext domain in locale/.

  check_gnome_extensions.py EXTENSIONS_DIR
"""
import json
import pathlib
import re
import sys

PO_DIR = pathlib.Path(__file__).resolve().parents[2] / "hook/dbus/gnome-shell/po"
FORMS = {
    "chronotallyware@chronotallyware.org": "script",
    "chronotallyware-module@chronotallyware.org": "module",
}


def check(directory):
    faults = []
    found = sorted(p.name for p in directory.iterdir() if p.is_dir())
    if found != sorted(FORMS):
        faults.append(f"extensions {found}, expected {sorted(FORMS)}")
    for uuid, form in FORMS.items():
        where = directory / uuid
        if not (where / "metadata.json").is_file() or not (where / "extension.js").is_file():
            faults.append(f"{uuid}: metadata.json or extension.js missing")
            continue
        metadata = json.loads((where / "metadata.json").read_text())
        code = (where / "extension.js").read_text()
        for icon in ("chronotallyware-in-symbolic.svg", "chronotallyware-out-symbolic.svg"):
            if not (where / "icons" / icon).is_file():
                faults.append(f"{uuid}: icons/{icon} missing")
        schema = metadata.get("settings-schema", "")
        if not (where / "schemas" / "gschemas.compiled").is_file():
            faults.append(f"{uuid}: schemas/gschemas.compiled missing")
        if not (where / "schemas" / f"{schema}.gschema.xml").is_file():
            faults.append(f"{uuid}: the schema {schema!r} of its metadata is not in schemas/")
        domain = metadata.get("gettext-domain", "")
        if not domain:
            faults.append(f"{uuid}: metadata names no gettext-domain")
        for po in sorted(PO_DIR.glob("*.po")):
            if not (where / "locale" / po.stem / "LC_MESSAGES" / f"{domain}.mo").is_file():
                faults.append(f"{uuid}: locale/{po.stem}/LC_MESSAGES/{domain}.mo missing")
        versions = metadata.get("shell-version", [])
        if metadata.get("uuid") != uuid:
            faults.append(f"{uuid}: metadata names uuid {metadata.get('uuid')}")
        if not versions or not all(re.fullmatch(r"\d+", v) for v in versions):
            faults.append(f"{uuid}: shell-version {versions} is not a list of major versions")
            continue
        module = bool(re.search(r"^export default class ", code, re.M))
        script = bool(re.search(r"^function init\(", code, re.M)) and "imports.gi" in code
        if form == "module":
            if not module or script or re.search(r"\bimports\.", code):
                faults.append(f"{uuid}: extension.js is not an ES module only")
            if "45" not in versions or any(int(v) < 45 for v in versions):
                faults.append(f"{uuid}: shell-version {versions}, a module loads on 45 and later only")
        else:
            if not script or module or re.search(r"^import ", code, re.M):
                faults.append(f"{uuid}: extension.js is not a script with init()")
            if versions != ["43", "44"]:
                faults.append(f"{uuid}: shell-version {versions}, the script form is for 43 and 44")
    return faults


def main():
    faults = check(pathlib.Path(sys.argv[1]))
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
