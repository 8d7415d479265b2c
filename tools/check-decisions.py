#!/usr/bin/env python3
"""Checks the decision record.

1. Every entry of an old single-list record (the "## Decisions" section of
   docs/architecture.md, bullets "- **Title.** text") appears in exactly one
   file under docs/decisions/, with the same words.
2. Every relative link in docs/architecture.md, README.md and
   docs/decisions/*.md resolves, anchors included, and the overview's index
   links every area file.

Usage:
  tools/check-decisions.py                 # old list: newest revision that had one
  tools/check-decisions.py --rev REV       # git show REV:docs/architecture.md
  tools/check-decisions.py --old FILE      # a saved copy of the old record

An entry whose heading is still there but whose text differs is reported as
changed. Exits 1 when an entry is missing, doubled or changed or a link is
broken; --allow-changed accepts changes (an old revision's entries may have
been edited since).
"""

import argparse
import os
import re
import subprocess
import sys
from collections import defaultdict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OVERVIEW = "docs/architecture.md"
AREA_DIR = "docs/decisions"
# The one line an entry may gain when it moves: a pointer to what replaced it.
REPLACED = re.compile(r"^Replaced (in part )?by \[")


def normalize(text):
    text = text.replace("**", "")
    return " ".join(text.split())


def old_entries(record):
    """The bullets of the record's "## Decisions" section, as (title, text)."""
    lines = record.split("\n")
    try:
        start = next(i for i, l in enumerate(lines) if l.strip() == "## Decisions") + 1
    except StopIteration:
        return []
    entries, current = [], None
    for line in lines[start:]:
        if line.startswith("## "):
            break
        if line.startswith("- **"):
            current = [line[2:]]
            entries.append(current)
        elif current is not None and line.startswith("  "):
            current.append(line)
        elif line.strip() or line.startswith("#"):
            current = None
    result = []
    for e in entries:
        m = re.match(r"\*\*(.+?)\*\*", e[0])
        result.append((m.group(1).rstrip("."), normalize("\n".join(e))))
    return result


def sections(path):
    """Headed sections of an area file: (heading, normalized entry text).

    A section with no text of its own (a group heading) is not an entry.
    An entry whose text starts with its bold title keeps it; otherwise the
    heading is its title sentence."""
    out, heading, body = [], None, []

    def flush():
        if heading is None:
            return
        kept = [l for l in body if not REPLACED.match(l)]
        text = "\n".join(kept).strip()
        if not text:
            return
        if not text.startswith("**"):
            text = heading + ". " + text
        out.append((heading, normalize(text)))

    in_code = False
    for line in open(path, encoding="utf-8").read().split("\n"):
        if line.startswith("```"):
            in_code = not in_code
        m = None if in_code else re.match(r"^(#{2,6}) (.+)$", line)
        if m:
            flush()
            heading, body = m.group(2).strip(), []
        elif heading is not None:
            body.append(line)
    flush()
    return out


def git(*args):
    return subprocess.run(["git", "-C", ROOT, *args], capture_output=True, text=True, check=True).stdout


def find_old_record():
    """The working copy when it still holds the list, else the newest revision that did."""
    path = os.path.join(ROOT, OVERVIEW)
    if os.path.exists(path):
        text = open(path, encoding="utf-8").read()
        if old_entries(text):
            return "working tree", text
    for rev in git("log", "--format=%H", "--", OVERVIEW).split():
        try:
            text = git("show", f"{rev}:{OVERVIEW}")
        except subprocess.CalledProcessError:
            continue
        if old_entries(text):
            return rev[:12], text
    return None, ""


def anchors_of(path):
    """GitHub-style anchors of a Markdown file's headings."""
    seen, result = defaultdict(int), set()
    in_code = False
    for line in open(path, encoding="utf-8").read().split("\n"):
        if line.startswith("```"):
            in_code = not in_code
        m = None if in_code else re.match(r"^#{1,6} (.+?)\s*#*\s*$", line)
        if not m:
            continue
        slug = re.sub(r"[^\w\- ]", "", m.group(1).strip().lower()).replace(" ", "-")
        n = seen[slug]
        seen[slug] += 1
        result.add(slug if n == 0 else f"{slug}-{n}")
    return result


LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")


def check_links(files):
    broken, checked = [], 0
    for rel in files:
        path = os.path.join(ROOT, rel)
        text = open(path, encoding="utf-8").read()
        text = re.sub(r"```.*?```", "", text, flags=re.S)
        text = re.sub(r"`[^`\n]*`", "", text)
        for target in LINK.findall(text):
            if re.match(r"^[a-z]+:", target):
                continue
            checked += 1
            file_part, _, anchor = target.partition("#")
            dest = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) if file_part else path
            if not os.path.exists(dest):
                broken.append(f"{rel}: {target} (no such file)")
            elif anchor and (not dest.endswith(".md") or anchor not in anchors_of(dest)):
                broken.append(f"{rel}: {target} (no such anchor)")
    return checked, broken


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    group = parser.add_mutually_exclusive_group()
    group.add_argument("--rev", help="revision whose docs/architecture.md holds the old list")
    group.add_argument("--old", help="file holding the old list")
    parser.add_argument("--allow-changed", action="store_true", help="do not fail on entries edited since")
    args = parser.parse_args()

    if args.old:
        source, record = args.old, open(args.old, encoding="utf-8").read()
    elif args.rev:
        source, record = args.rev, git("show", f"{args.rev}:{OVERVIEW}")
    else:
        source, record = find_old_record()
    old = old_entries(record)

    area_dir = os.path.join(ROOT, AREA_DIR)
    area_files = sorted(f for f in os.listdir(area_dir) if f.endswith(".md")) if os.path.isdir(area_dir) else []
    where = defaultdict(list)
    by_title = defaultdict(list)
    counts = {}
    for name in area_files:
        secs = sections(os.path.join(area_dir, name))
        counts[name] = len(secs)
        for heading, text in secs:
            where[text].append(f"{name}#{heading}")
            by_title[heading].append(name)

    failed = False
    print(f"old list: {len(old)} entries ({source})")
    lost = [(t, x) for t, x in old if not where.get(x)]
    changed = [(t, x) for t, x in lost if len(by_title.get(t, [])) == 1]
    missing = [(t, x) for t, x in lost if len(by_title.get(t, [])) != 1]
    doubled = [(t, x) for t, x in old if len(where.get(x, [])) > 1]
    old_texts = {x for _, x in old}
    new_only = sum(len(v) for k, v in where.items() if k not in old_texts)
    for title, _ in changed:
        print(f"CHANGED: {title} ({by_title[title][0]}: the heading is there, its text differs)")
    for title, _ in missing:
        print(f"MISSING: {title}")
    for title, text in doubled:
        print(f"DOUBLED: {title}: {', '.join(where[text])}")
    found_once = len(old) - len(lost) - len(doubled)
    print(f"area files: {len(area_files)}, entries in them: {sum(counts.values())}")
    for name in area_files:
        print(f"  {name}: {counts[name]}")
    print(f"found once: {found_once}, changed: {len(changed)}, missing: {len(missing)}, "
          f"doubled: {len(doubled)}, not in the old list: {new_only}")
    failed |= bool(missing or doubled or not old or (changed and not args.allow_changed))

    docs = [OVERVIEW, "README.md"] + [f"{AREA_DIR}/{n}" for n in area_files]
    checked, broken = check_links([d for d in docs if os.path.exists(os.path.join(ROOT, d))])
    overview = open(os.path.join(ROOT, OVERVIEW), encoding="utf-8").read()
    for name in area_files:
        if f"(decisions/{name})" not in overview and f"(decisions/{name}#" not in overview:
            broken.append(f"{OVERVIEW}: the index does not link {AREA_DIR}/{name}")
    for b in broken:
        print(f"BROKEN: {b}")
    print(f"links checked: {checked}, broken: {len(broken)}")
    failed |= bool(broken)

    lines = overview.count("\n")
    print(f"overview: {lines} lines")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
