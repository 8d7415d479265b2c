#!/usr/bin/env python3
"""The desktop entry and the metainfo speak German beside English, in the
catalogue's words: every text a launcher or software centre shows has its
German, a text that is also in the catalogue has the catalogue's German, and
a page the app names (the sidebar's names) is named as the app names it. A
German text that is a copy of its English counts as none.

usage: check-desktop-german.py <desktop file> <metainfo> <catalogue.ts>"""

import configparser
import re
import sys
import xml.etree.ElementTree as ET

LANG = "de"
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"
# The contexts whose texts are names of the app's places.
NAME_CONTEXTS = ("NavigationItem",)


def catalogue(path):
    """English text -> the set of its German translations; and the names."""
    translations, names = {}, {}
    for context in ET.parse(path).getroot().iter("context"):
        context_name = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source")
            translation = message.find("translation")
            forms = [form.text or "" for form in translation.iter("numerusform")] or [translation.text or ""]
            translations.setdefault(source, set()).update(forms)
            if context_name in NAME_CONTEXTS:
                names[source] = forms[0]
    return translations, names


def flat(text):
    return " ".join((text or "").split())


def pair_faults(where, english, german, translations, names):
    faults = []
    if not german:
        return [f"{where}: \"{english}\" has no German"]
    # A copy of the English is none, unless the catalogue's German is too.
    if german == english and german not in translations.get(english, set()):
        return [f"{where}: \"{english}\" is the English, not its German"]
    if english in translations and german not in translations[english]:
        faults.append(f"{where}: \"{german}\" is not the catalogue's German of \"{english}\" "
                      f"({' / '.join(sorted(translations[english]))})")
    for name, translated in names.items():
        if re.search(rf"(^|, ){re.escape(name)}(,|$| and )", english) and translated not in german:
            faults.append(f"{where}: \"{name}\" is \"{translated}\" in the app, not named so in \"{german}\"")
    return faults


def desktop_faults(path, translations, names):
    entry = configparser.RawConfigParser(interpolation=None, strict=True)
    entry.optionxform = str
    entry.read(path, encoding="utf-8")
    faults = []
    for section in entry.sections():
        keys = ("GenericName", "Comment", "Keywords") if section == "Desktop Entry" else ("Name",)
        for key in keys:
            if entry.has_option(section, key):
                english = entry.get(section, key)
                german = entry.get(section, f"{key}[{LANG}]", fallback="")
                faults += pair_faults(f"{section} {key}", english, german, translations, names)
    return faults


def metainfo_faults(path, translations, names):
    root = ET.parse(path).getroot()
    faults = []
    summaries = {s.get(XML_LANG): flat(s.text) for s in root.findall("summary")}
    faults += pair_faults("summary", summaries.get(None, ""), summaries.get(LANG, ""), translations, names)
    description = root.find("description")
    for block in [description, *description.findall("ul")]:
        items = [child for child in block if child.tag in ("p", "li")]
        english = [flat(item.text) for item in items if item.get(XML_LANG) is None]
        german = [flat(item.text) for item in items if item.get(XML_LANG) == LANG]
        if len(english) != len(german):
            faults.append(f"description: {len(english)} English {block.tag} paragraphs or items, "
                          f"{len(german)} German")
            continue
        for number, (text, translated) in enumerate(zip(english, german), 1):
            faults += pair_faults(f"description {block.tag} {number}", text, translated, translations, names)
    return faults


def main():
    desktop, metainfo, ts = sys.argv[1:4]
    translations, names = catalogue(ts)
    faults = desktop_faults(desktop, translations, names) + metainfo_faults(metainfo, translations, names)
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print("the desktop entry and the metainfo have their German, in the catalogue's words")
    return 0


if __name__ == "__main__":
    sys.exit(main())
