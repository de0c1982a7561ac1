#!/usr/bin/env python3
"""The translation check finds what a broken .ts or .po file would show:
a missing plural form, a lost placeholder, an entry missing or fuzzy."""
import importlib.machinery
import importlib.util
import pathlib
import sys
import tempfile
import textwrap
import unittest

ROOT = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else ".")
_loader = importlib.machinery.SourceFileLoader("check_translations",
                                              str(ROOT / "scripts/check_translations"))
_spec = importlib.util.spec_from_loader("check_translations", _loader)
check = importlib.util.module_from_spec(_spec)
_loader.exec_module(check)

TS = """<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="{language}">
<context>
    <name>Chronotallyware</name>
    <message numerus="yes">
        <source>Over %n hours on %1</source>
        <translation>{forms}</translation>
    </message>
    <message>
        <source>&amp;Keep</source>
        <translation>{keep}</translation>
    </message>
</context>
</TS>
"""

POT = textwrap.dedent("""\
    msgid ""
    msgstr ""
    "Content-Type: text/plain; charset=UTF-8\\n"

    msgid "Show %s"
    msgstr ""

    msgid "Punch Out"
    msgstr ""
    """)


def ts_faults(language="de", forms=("Über %n Stunde auf %1", "Über %n Stunden auf %1"),
              keep="&amp;Behalten"):
    body = "".join(f"<numerusform>{f}</numerusform>" for f in forms)
    with tempfile.TemporaryDirectory() as folder:
        path = pathlib.Path(folder) / f"chronotallyware_{language}.ts"
        path.write_text(TS.format(language=language, forms=body, keep=keep))
        return check.read_ts(path, language)[1]


def po_faults(entries):
    with tempfile.TemporaryDirectory() as folder:
        pot = pathlib.Path(folder) / "chronotallyware.pot"
        pot.write_text(POT)
        po = pathlib.Path(folder) / "de.po"
        po.write_text(POT.split("\n\n")[0] + "\n\n" + "\n\n".join(entries) + "\n")
        return check.po_faults(pot, po)


class TsTest(unittest.TestCase):
    def test_whole_file_passes(self):
        self.assertEqual(ts_faults(), [])

    def test_faults(self):
        cases = [
            ("one plural form", dict(forms=("Über %n Stunden auf %1",)), "1 plural forms, not 2"),
            ("count lost", dict(forms=("Über eine Stunde auf %1", "Über %n Stunden auf %1")),
             "has not the placeholders"),
            ("empty form", dict(forms=("Über %n Stunde auf %1", "")), "is empty"),
            ("mnemonic lost", dict(keep="Behalten"), "has not the mnemonic"),
            ("language without rule", dict(language="xx"), "no plural rule known"),
        ]
        for name, args, fault in cases:
            with self.subTest(name):
                found = ts_faults(**args)
                self.assertTrue(any(fault in f for f in found), found)


class PoTest(unittest.TestCase):
    def test_whole_file_passes(self):
        self.assertEqual(po_faults(['msgid "Show %s"\nmsgstr "%s zeigen"',
                                    'msgid "Punch Out"\nmsgstr "Ausstempeln"']), [])

    def test_faults(self):
        cases = [
            ("missing", ['msgid "Show %s"\nmsgstr "%s zeigen"'], "'Punch Out' has no entry"),
            ("untranslated", ['msgid "Show %s"\nmsgstr "%s zeigen"', 'msgid "Punch Out"\nmsgstr ""'],
             "is untranslated"),
            ("fuzzy", ['msgid "Show %s"\nmsgstr "%s zeigen"',
                       '#, fuzzy\nmsgid "Punch Out"\nmsgstr "Ausstempeln"'], "is fuzzy"),
            ("placeholder lost", ['msgid "Show %s"\nmsgstr "Zeigen"',
                                  'msgid "Punch Out"\nmsgstr "Ausstempeln"'],
             "has not the placeholders"),
            ("left over", ['msgid "Show %s"\nmsgstr "%s zeigen"',
                           'msgid "Punch Out"\nmsgstr "Ausstempeln"',
                           'msgid "Punch In"\nmsgstr "Einstempeln"'], "is not in"),
            # A message split over lines is read whole.
            ("continued", ['msgid ""\n"Show %s"\nmsgstr "%s "\n"zeigen"',
                           'msgid "Punch Out"\nmsgstr "Ausstempeln"'], None),
        ]
        for name, entries, fault in cases:
            with self.subTest(name):
                found = po_faults(entries)
                if fault is None:
                    self.assertEqual(found, [])
                else:
                    self.assertTrue(any(fault in f for f in found), found)


if __name__ == "__main__":
    unittest.main()
