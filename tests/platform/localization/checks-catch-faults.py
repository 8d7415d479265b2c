#!/usr/bin/env python3
"""The checks of the catalogues, the wording and the desktop entry fail on
the faults they exist for: each fault is made in a copy of the tree, and the
check must fail on that copy and name it.

usage: checks-catch-faults.py <repository root> <lupdate>"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DESKTOP = os.path.join("src", "app", "com.tamro.Tamro.desktop")
METAINFO = os.path.join("packaging", "com.tamro.Tamro.metainfo.xml")
GERMAN = os.path.join("src", "i18n", "tamro_de.ts")
ENGLISH = os.path.join("src", "i18n", "tamro_en.ts")


def edit(tree, path, change):
    full = os.path.join(tree, path)
    with open(full, encoding="utf-8") as file:
        text = file.read()
    changed = change(text)
    if changed == text:
        sys.exit(f"{path}: the fault could not be made; the file no longer has what it changes")
    with open(full, "w", encoding="utf-8") as file:
        file.write(changed)


def german_copies_english(key):
    """The desktop entry's `key[de]` made a copy of `key`."""
    def change(text):
        english = re.search(rf"^{key}=(.*)$", text, re.M).group(1)
        return re.sub(rf"^{key}\[de\]=.*$", lambda _: f"{key}[de]={english}", text, count=1, flags=re.M)
    return lambda tree: edit(tree, DESKTOP, change)


def paragraph_copies_english(tree):
    """The metainfo's first German paragraph made a copy of its English."""
    def change(text):
        pair = re.search(r"<p>(.*?)</p>(\s*)<p xml:lang=\"de\">.*?</p>", text, re.S)
        english = pair.group(1)
        return text[:pair.start()] + f"<p>{english}</p>{pair.group(2)}<p xml:lang=\"de\">{english}</p>" \
            + text[pair.end():]
    edit(tree, METAINFO, change)


def log_text_on_the_next_line(tree):
    with open(os.path.join(tree, "src", "app", "LogSample.cpp"), "w", encoding="utf-8") as file:
        file.write('void hide()\n{\n    qCWarning(lcApp)\n        << "Hidden in the Dock";\n}\n')


def sentence_two_ways(tree):
    """One of a sentence's two places given other German."""
    source = "<source>Keep the video above standard windows on this workspace.</source>"

    def change(text):
        at = text.index(source)
        return text[:at] + re.sub(r"<translation>.*?</translation>",
                                  "<translation>Das Video über normalen Fenstern halten.</translation>",
                                  text[at:], count=1)
    edit(tree, GERMAN, change)


def english_plural_reads_both(tree):
    def change(text):
        at = text.index("<source>%n minute(s) ago</source>")
        end = text.index("</message>", at)
        return text[:at] + re.sub(r"<numerusform>.*?</numerusform>", "<numerusform>%n minute(s) ago</numerusform>",
                                  text[at:end]) + text[end:]
    edit(tree, ENGLISH, change)


def main():
    root = os.path.abspath(sys.argv[1])
    lupdate = sys.argv[2]
    wording = [sys.executable, os.path.join(HERE, "check-wording.py"), "{tree}"]
    catalogue = [sys.executable, os.path.join(HERE, "check-catalogue.py"), "{tree}", lupdate]
    desktop = [sys.executable, os.path.join(HERE, "..", "..", "app", "check-desktop-german.py"),
               os.path.join("{tree}", DESKTOP), os.path.join("{tree}", METAINFO), os.path.join("{tree}", GERMAN)]
    cases = [
        ("Comment[de] a copy of the English", desktop, german_copies_english("Comment"),
         "Desktop Entry Comment: \"Play YouTube Music on the desktop\" is the English"),
        ("GenericName[de] a copy of the English", desktop, german_copies_english("GenericName"),
         "Desktop Entry GenericName: \"Music Player\" is the English"),
        ("a German paragraph of the metainfo a copy of the English", desktop, paragraph_copies_english,
         "description description 1: "),
        ("a log call's text on the next line", wording, log_text_on_the_next_line,
         "LogSample.cpp:4: the log line names the Mac's places"),
        ("a sentence translated two ways", wording, sentence_two_ways,
         "\"Keep the video above standard windows on this workspace.\" is translated 2 ways"),
        ("\"%n minute(s) ago\" back in the English plurals", catalogue, english_plural_reads_both,
         "'%n minute(s) ago' in tamro_en.ts still reads both numbers"),
    ]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        for number, (name, command, make_fault, named) in enumerate(cases):
            tree = os.path.join(work, str(number))
            for part in ("src", "scripts", os.path.join("docs", "decisions"), "packaging"):
                shutil.copytree(os.path.join(root, part), os.path.join(tree, part))
            make_fault(tree)
            run = subprocess.run([argument.replace("{tree}", tree) for argument in command],
                                 capture_output=True, text=True)
            output = run.stdout + run.stderr
            if run.returncode == 0 or named not in output:
                failures.append(f"{name}: the check {'passed' if run.returncode == 0 else 'did not name it'}\n"
                                f"{output}")
            shutil.rmtree(tree)
    for failure in failures:
        print(failure)
    if failures:
        return 1
    print(f"each of the {len(cases)} faults fails its check")
    return 0


if __name__ == "__main__":
    sys.exit(main())
