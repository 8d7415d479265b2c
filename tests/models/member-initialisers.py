#!/usr/bin/env python3
"""Fails when a value type's scalar or pointer member has no default initialiser.

A default-constructed value with an uninitialised bool, number, enum or
pointer is copied around the program (a placeholder, a row, a parsed item),
and a copy of an indeterminate bool aborts the sanitizer build. The compilers
have no warning for a member left out at its declaration, so this reads the
headers: inside each struct or class body, a non-static data member of such a
type must carry `= value` or `{value}`.

Usage: member-initialisers.py HEADER_DIR [ENUM_SOURCE_DIR...]
"""

import pathlib
import re
import sys

SCALARS = {
    "bool", "char", "short", "int", "long", "unsigned", "signed", "float", "double",
    "qint8", "qint16", "qint32", "qint64", "quint8", "quint16", "quint32", "quint64",
    "qsizetype", "qreal", "uint", "ushort", "uchar", "ulong", "qlonglong", "qulonglong",
    "size_t", "ptrdiff_t", "int8_t", "int16_t", "int32_t", "int64_t",
    "uint8_t", "uint16_t", "uint32_t", "uint64_t", "uintptr_t", "intptr_t",
}
QUALIFIERS = {"const", "volatile", "mutable", "inline", "constexpr", "unsigned", "signed", "long", "short"}
RECORD_HEAD = re.compile(r"(?:^|[\s>])(struct|class|union)\s+(?:alignas\([^)]*\)\s*)?\w+[^(]*$")
ACCESS = re.compile(r"^(?:public|private|protected)\s*:\s*")
DECLARATION = re.compile(r"^(?P<type>[\w:\s<>,]+?)\s*(?P<ptr>[*&\s]*)\s*(?P<names>\w+(?:\s*,\s*[*&]*\s*\w+)*)$")


def strip_comments_and_strings(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    text = re.sub(r"//[^\n]*", "", text)
    text = re.sub(r'R"(\w*)\(.*?\)\1"', '""', text, flags=re.S)
    text = re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)
    text = re.sub(r"'(?:\\.|[^'\\\n])*'", "''", text)
    return "\n".join("" if line.lstrip().startswith("#") else line for line in text.split("\n"))


def enum_names(roots):
    names = set()
    for root in roots:
        for path in pathlib.Path(root).rglob("*.h"):
            for match in re.finditer(r"\benum\s+(?:class\s+|struct\s+)?(\w+)", path.read_text(errors="replace")):
                names.add(match.group(1))
    return names


def scalar_type(type_text, pointer, enums):
    if "*" in pointer:
        return True
    if "&" in pointer or "<" in type_text:
        return False
    words = type_text.split()
    if not words:
        return False
    if words[0] == "static" or "static" in words:
        return None
    last = [w for w in words if w not in QUALIFIERS]
    if not last:
        # Only qualifiers: "unsigned", "long long" and the like.
        return True
    base = last[-1].split("::")[-1]
    return base in SCALARS or base in enums


def check(path, enums):
    text = strip_comments_and_strings(path.read_text(errors="replace"))
    problems = []
    stack = []  # "record" or "other"
    buffer = ""
    line = 1
    start_line = 1
    for char in text:
        if char == "\n":
            line += 1
        if char == "{":
            head = ACCESS.sub("", buffer.strip())
            is_record = bool(RECORD_HEAD.search(head)) and not re.search(r"\benum\b", head)
            stack.append("record" if is_record else "other")
            buffer = ""
            continue
        if char == "}":
            if stack:
                stack.pop()
            buffer = ""
            continue
        if char == ";":
            statement = ACCESS.sub("", " ".join(buffer.split()))
            buffer = ""
            if not stack or stack[-1] != "record" or not statement:
                continue
            if any(token in statement for token in ("(", "=", "[", "using ", "typedef ", "friend ", "template")):
                continue
            if re.match(r"^(?:struct|class|enum|union)\b", statement):
                continue
            match = DECLARATION.match(statement)
            if not match:
                continue
            verdict = scalar_type(match.group("type"), match.group("ptr"), enums)
            if verdict:
                problems.append(f"{path}:{start_line}: '{statement}' has no default initialiser")
            continue
        if not buffer.strip():
            start_line = line
        buffer += char
    return problems


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    headers = pathlib.Path(argv[1])
    enums = enum_names([headers, *argv[2:]])
    problems = []
    files = sorted(headers.rglob("*.h"))
    for path in files:
        problems += check(path, enums)
    for problem in problems:
        print(problem)
    print(f"{len(files)} headers read, {len(problems)} members without a default initialiser")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
