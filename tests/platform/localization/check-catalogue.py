#!/usr/bin/env python3
"""Runs lupdate over the tree into a copy of each catalogue and fails when the
copy differs from the catalogue: a text the catalogue lacks, one it keeps that
the sources no longer have, one left unfinished or without its text, a
placeholder lost, or a lupdate warning (a tr() whose context lupdate cannot
tell, which then differs from what the code asks for at run time). English,
the source language, has a catalogue of the plural ("%n") texts only: each
with its singular and plural written out (no "minute(s)" left), and every
plural text of the German catalogue in it.

usage: check-catalogue.py <repository root> [lupdate]"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from collections import Counter

PLACEHOLDER = re.compile(r"%(?:L?\d+|n|d)")
# The source's "minute(s)": what an English form is there to replace.
EITHER_NUMBER = re.compile(r"\w\((?:s|es)\)")
# German and English have two plural forms: one, other.
PLURAL_FORMS = 2
ENGLISH = "tamro_en.ts"


def messages(path):
    found = {}
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            key = (name, message.findtext("source"), message.findtext("comment"))
            found[key] = message
    return found


def describe(key):
    context, source, comment = key
    return f"{context}: {source!r}" + (f" ({comment})" if comment else "")


def translation_faults(key, message):
    translation = message.find("translation")
    kind = translation.get("type")
    if kind:
        return [f"{describe(key)} is {kind}"]
    if message.get("numerus") == "yes":
        texts = [form.text or "" for form in translation.iter("numerusform")]
        if len(texts) != PLURAL_FORMS:
            return [f"{describe(key)} has {len(texts)} plural forms, not {PLURAL_FORMS}"]
    else:
        texts = [translation.text or ""]
    faults = []
    wanted = Counter(PLACEHOLDER.findall(key[1]))
    for text in texts:
        if not text.strip():
            faults.append(f"{describe(key)} has an empty form")
        elif Counter(PLACEHOLDER.findall(text)) != wanted:
            faults.append(f"{describe(key)}: {text!r} does not keep the placeholders {sorted(wanted)}")
    return faults


def main():
    root = os.path.abspath(sys.argv[1])
    env = dict(os.environ)
    if len(sys.argv) > 2:
        env["LUPDATE"] = sys.argv[2]
    catalogues = sorted(
        os.path.join(root, "src", "i18n", name)
        for name in os.listdir(os.path.join(root, "src", "i18n"))
        if name.startswith("tamro_") and name.endswith(".ts"))
    if not catalogues:
        print("no catalogue under src/i18n")
        return 1
    faults = []
    if ENGLISH not in map(os.path.basename, catalogues):
        faults.append(f"src/i18n/{ENGLISH} is missing: English plurals would read \"1 songs\"")
    with tempfile.TemporaryDirectory() as work:
        copies = []
        for catalogue in catalogues:
            copy = os.path.join(work, os.path.basename(catalogue))
            shutil.copyfile(catalogue, copy)
            copies.append(copy)
        run = subprocess.run(["bash", os.path.join(root, "scripts", "update-translations.sh"), *copies],
                             env=env, capture_output=True, text=True)
        output = run.stdout + run.stderr
        if run.returncode != 0:
            print(output)
            print("lupdate failed")
            return 1
        # lupdate's warnings name a file and line.
        faults += [f"lupdate: {line}" for line in output.splitlines() if re.match(r"^\S+:\d+: ", line)]
        for catalogue, copy in zip(catalogues, copies):
            kept = messages(catalogue)
            fresh = messages(copy)
            faults += [f"{describe(key)} is not in the catalogue" for key in fresh if key not in kept]
            faults += [f"{describe(key)} is no longer in the sources" for key in kept if key not in fresh]
            for key, message in kept.items():
                faults += translation_faults(key, message)
            if os.path.basename(catalogue) == ENGLISH:
                faults += [f"{describe(key)} in {ENGLISH} is no plural text"
                           for key, message in kept.items() if message.get("numerus") != "yes"]
                faults += [f"{describe(key)}: {form.text!r} in {ENGLISH} still reads both numbers"
                           for key, message in kept.items() for form in message.iter("numerusform")
                           if EITHER_NUMBER.search(form.text or "")]
                for other in catalogues:
                    if other == catalogue:
                        continue
                    plural = [key for key, message in messages(other).items() if message.get("numerus") == "yes"]
                    faults += [f"{describe(key)} has no English forms" for key in plural if key not in kept]
            if not faults:
                with open(catalogue, "rb") as a, open(copy, "rb") as b:
                    if a.read() != b.read():
                        faults.append(f"{os.path.relpath(catalogue, root)} is not as lupdate writes it")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} faults; run scripts/update-translations.sh and translate what is new")
        return 1
    print(f"{len(catalogues)} catalogue(s) match the sources")
    return 0


if __name__ == "__main__":
    sys.exit(main())
