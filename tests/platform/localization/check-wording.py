#!/usr/bin/env python3
"""The words the app shows and logs are its own desktop's and its glossary's:
no text of the catalogue (English or German) and no log message names another
desktop's things (the Mac's command key, Spaces, the Dock, its local model),
no view draws the Mac's command-key symbol, and no German text uses a word the
glossary of docs/decisions/settings-and-language.md rules out (its table
"Words the German never uses"; "*" stands for any ending, case counts). An
English sentence has one German wherever it is shown: a word's German may
differ with its place, a sentence's does not. A log message is every string
of the log call's statement, over as many lines as it takes.

usage: check-wording.py <repository root>"""

import os
import re
import sys
import xml.etree.ElementTree as ET

GLOSSARY = os.path.join("docs", "decisions", "settings-and-language.md")
NEVER_HEADING = "### Words the German never uses"

# Another desktop's words, and what Linux says instead.
OTHER_DESKTOP = [
    (re.compile("\u2318"), "the Mac's command-key glyph; Linux writes Ctrl"),
    (re.compile(r"\bCmd\b|\bCommand-[A-Z]\b|\bOption-[A-Z]\b"), "the Mac's key names; Linux writes Ctrl, Alt"),
    (re.compile(r"\bthis Space\b|\bSpaces\b"), "the Mac's Spaces; Linux says workspace"),
    (re.compile(r"\bDock\b|\bFinder\b|\bSystem (Settings|Preferences)\b"), "the Mac's places"),
    (re.compile(r"Foundation Models|Apple Intelligence|\bmacOS\b"), "another platform's local model or system"),
]
LOG_CALL = re.compile(r"\bq(C)?(Debug|Info|Warning|Critical)\b")
# A C++ file's pieces: comments, raw strings, strings, character literals
# (not a digit separator, as in 2'400), and the code between them.
TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\((?P<raw>.*?)\)\1"|"(?P<text>(?:[^"\\\n]|\\.)*)"'
                   r"|(?<![0-9A-Fa-f])'(?:[^'\\\n]|\\.)+'", re.S)
# An English text that is a sentence: words, ending as a sentence ends.
SENTENCE = re.compile(r"\s.*[.!?…]$")
COMMAND_SYMBOL = re.compile(r'\bname:\s*"command"')


def never_used(root):
    """(pattern, word, instead) from the glossary's table of words never used."""
    lines = open(os.path.join(root, GLOSSARY), encoding="utf-8").read().splitlines()
    try:
        start = lines.index(NEVER_HEADING)
    except ValueError:
        sys.exit(f"{GLOSSARY} has no \"{NEVER_HEADING}\" table")
    rules = []
    for line in lines[start + 1:]:
        if line.startswith("#"):
            break
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) < 2 or not line.startswith("|") or set(cells[0]) <= set("-: ") or cells[0] == "Never":
            continue
        for word in (w.strip() for w in cells[0].split(",")):
            body = r"\w*".join(re.escape(part) for part in word.split("*"))
            edge = r"(?<!\w)" if word[0].isalnum() else ""
            tail = "" if word.endswith("*") or not word[-1].isalnum() else r"(?!\w)"
            rules.append((re.compile(edge + body + tail), word, cells[1]))
    if not rules:
        sys.exit(f"{GLOSSARY}: the table under \"{NEVER_HEADING}\" is empty")
    return rules


def catalogue_texts(root):
    for name in sorted(os.listdir(os.path.join(root, "src", "i18n"))):
        if not name.endswith(".ts"):
            continue
        for context in ET.parse(os.path.join(root, "src", "i18n", name)).getroot().iter("context"):
            for message in context.iter("message"):
                source = message.findtext("source")
                translation = message.find("translation")
                forms = [form.text or "" for form in translation.iter("numerusform")] or [translation.text or ""]
                yield name, context.findtext("name"), source, forms


def log_texts(source):
    """(line, string) of every string in a log call's statement: from the
    call to the ";" that ends it, over as many lines as it takes."""
    in_call, texts, code_start = False, [], 0
    for token in TOKEN.finditer(source):
        for match in re.finditer(r";|" + LOG_CALL.pattern, source[code_start:token.start()]):
            in_call = match.group(0) != ";"
        code_start = token.end()
        text = token.group("text") if token.group("text") is not None else token.group("raw")
        if in_call and text is not None:
            texts.append((source.count("\n", 0, token.start()) + 1, text))
    return texts


def sentence_faults(root):
    """An English sentence the German catalogue translates two ways."""
    germans = {}
    for catalogue, context, source, forms in catalogue_texts(root):
        if catalogue == "tamro_de.ts" and SENTENCE.search(source):
            germans.setdefault(source, {}).setdefault(tuple(forms), []).append(context)
    faults = []
    for source, ways in sorted(germans.items()):
        if len(ways) > 1:
            said = "; ".join(f"\"{' / '.join(forms)}\" in {', '.join(contexts)}" for forms, contexts in ways.items())
            faults.append(f"\"{source}\" is translated {len(ways)} ways: {said}")
    return faults


def source_files(root, endings):
    for folder, _, files in os.walk(os.path.join(root, "src")):
        for name in sorted(files):
            if name.endswith(endings):
                yield os.path.join(folder, name)


def main():
    root = os.path.abspath(sys.argv[1])
    rules = never_used(root)
    faults = []
    for catalogue, context, source, forms in catalogue_texts(root):
        for text in [source, *forms]:
            for pattern, why in OTHER_DESKTOP:
                if pattern.search(text):
                    faults.append(f"{context}: \"{text}\" names {why}")
        # The glossary is German's; the English catalogue holds English plurals.
        for text in forms if catalogue != "tamro_en.ts" else []:
            for pattern, word, instead in rules:
                if pattern.search(text):
                    faults.append(f"{context}: \"{text}\" uses \"{word}\"; the glossary says {instead}")
    faults += sentence_faults(root)
    for path in source_files(root, (".cpp", ".h")):
        for number, literal in log_texts(open(path, encoding="utf-8").read()):
            for pattern, why in OTHER_DESKTOP:
                if pattern.search(literal):
                    faults.append(f"{os.path.relpath(path, root)}:{number}: the log line names {why}")
    for path in source_files(root, (".qml",)):
        for number, line in enumerate(open(path, encoding="utf-8"), 1):
            if COMMAND_SYMBOL.search(line):
                faults.append(f"{os.path.relpath(path, root)}:{number}: draws the Mac's command-key symbol")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} faults")
        return 1
    print(f"no other desktop's words; none of the {len(rules)} words the glossary rules out")
    return 0


if __name__ == "__main__":
    sys.exit(main())
