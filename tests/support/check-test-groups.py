#!/usr/bin/env python3
"""Finds names that two test files of one group program both define.

Files of a group are compiled as one unit (see tamro_add_test): two that both
define a class, variable or macro of one name fail to compile, but two helper
functions of one name and different parameters become overloads, and a call
in the later file can silently pick the earlier file's. This reads each file
of a group (and the test headers it includes) and reports every name defined
at namespace scope by more than one of them.

Usage: check-test-groups.py GROUPS-FILE
GROUPS-FILE has one "program|source" line per grouped test file.
       check-test-groups.py --cmake-names OUT SOURCE...
writes each source's names for the build, which packs its groups by them.
"""
import os
import re
import sys

TESTS_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))

# Words that open a statement or name a macro, never a definition.
NOT_NAMES = {'return', 'if', 'for', 'while', 'switch', 'else', 'do', 'case', 'sizeof', 'decltype',
             'static_assert', 'operator', 'main', 'alignas', 'noexcept'}
# Qt macros whose arguments name something that must be unique in a unit.
UNIQUE_MACROS = ('Q_DECLARE_METATYPE', 'Q_IMPORT_QML_PLUGIN', 'Q_IMPORT_PLUGIN', 'Q_LOGGING_CATEGORY')

LEXEMES = re.compile(r'//[^\n]*|/\*.*?\*/|R"(\w*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def _strip(text):
    return LEXEMES.sub(lambda m: ' ' if m.group(0).startswith('/') else '""', text)


def _statement_name(statement):
    s = re.sub(r'^template\s*<[^{};]*?>\s*', '', statement.strip())
    if not s or re.match(r'(namespace|using\s+namespace|typedef|extern\s+""|friend)\b', s):
        return None
    m = re.match(r'(?:struct|class|union|enum(?:\s+class|\s+struct)?)\s+(?:\[\[[^\]]*\]\]\s*)?(\w+)', s)
    if m:
        return m.group(1)
    m = re.match(r'using\s+(\w+)\s*=', s)
    if m:
        return m.group(1)
    m = re.match(r'[\w:<>,\s*&\[\]]+?\s*\b(\w+)\s*\(', s)
    if m:
        return None if m.group(1) in NOT_NAMES or s.startswith('return') else m.group(1)
    m = re.match(r'(?:(?:static|inline|constexpr|const|thread_local)\s+)+[\w:<>,\s*&]+?\s+[*&]*(\w+)\s*(?:=|\{|\[|;)', s)
    return m.group(1) if m else None


def defined_names(path):
    """Names a file defines outside any function or class body. A name in a
    test file's own namespace (opened at file scope, not the project's, and
    no `using namespace` of it) is given with that namespace: lookup in its
    file finds it first, and no other file sees it. A header's namespaces
    are its includers' to bring in."""
    text = _strip(open(path, encoding='utf-8', errors='replace').read())
    used = set(re.findall(r'\busing\s+namespace\s+([\w:]+)\s*;', text))
    own_namespaces = path.endswith('.cpp')
    private_namespaces = set()
    names = {'#' + m.group(1) for m in re.finditer(r'^\s*#\s*define\s+(\w+)', text, re.M)}
    for m in re.finditer(r'\b(%s)\s*\(([^;\n]*)\)' % '|'.join(UNIQUE_MACROS), text):
        names.add(m.group(1) + '(' + re.sub(r'\s', '', m.group(2)) + ')')
    text = re.sub(r'^\s*#.*$', '', text, flags=re.M)
    # A macro call on a line of its own ends no statement with a semicolon.
    text = re.sub(r'^\s*[A-Z_][A-Z0-9_]*\s*\([^\n]*\)\s*;?\s*$', '', text, flags=re.M)
    scopes, statement = [], ''

    def add(name):
        private = [scope for scope in scopes if scope not in ('body', 'namespace')]
        names.add('::'.join(private + [name]) if private else name)

    for ch in text:
        in_body = 'body' in scopes
        if ch == '{':
            if not in_body:
                opened = re.match(r'(inline\s+)?namespace\b\s*([\w:]*)\s*$', statement.strip())
                if opened or statement.strip().startswith('extern ""'):
                    own = opened.group(2) if opened and not opened.group(1) else ''
                    private = (own_namespaces and not scopes and own and own not in used
                               and not re.match(r'(tamro|std|Qt|QTest)\b', own))
                    if private:
                        private_namespaces.add(own)
                    scopes.append(own if private else 'namespace')
                    statement = ''
                    continue
                name = _statement_name(statement)
                if name:
                    add(name)
            scopes.append('body')
            statement = ''
        elif ch == '}':
            if scopes:
                scopes.pop()
            statement = ''
        elif ch == ';':
            if not in_body:
                name = _statement_name(statement)
                if name:
                    add(name)
            statement = ''
        elif not in_body:
            statement += ch
    # A using-declaration brings a name of the file's own namespace out.
    for m in re.finditer(r'^\s*using\s+(\w+)::(\w+)\s*;', text, re.M):
        if m.group(1) in private_namespaces:
            names.add(m.group(2))
    return names


def test_headers(path, seen=None):
    """The headers under tests/ that a file includes, directly or not."""
    seen = set() if seen is None else seen
    text = open(path, encoding='utf-8', errors='replace').read()
    for m in re.finditer(r'^\s*#\s*include\s+"([^"]+)"', text, re.M):
        for base in (os.path.dirname(path), TESTS_ROOT):
            candidate = os.path.normpath(os.path.join(base, m.group(1)))
            if os.path.isfile(candidate):
                if candidate.startswith(TESTS_ROOT + os.sep) and candidate not in seen:
                    seen.add(candidate)
                    test_headers(candidate, seen)
                break
    return seen


def definers(source):
    """The names the file defines, and those of each test header it
    includes, by file: the file first."""
    found = {source: defined_names(source)}
    for header in test_headers(source):
        found[header] = defined_names(header)
    return found


def clashes(sources):
    """(name, first definer, second definer) for each name that two of the
    files, or headers they include, define apart. A file's own overload of a
    name its header defines is its own affair."""
    where = {}
    found = []
    for source in sources:
        for definer, names in definers(source).items():
            for name in names:
                earlier, brought_by = where.setdefault(name, (definer, source))
                if earlier != definer and brought_by != source:
                    found.append((name, earlier, definer))
    return found


def definitions(source):
    """(name, definer) for each name the file and the test headers it
    includes define, the definers relative to tests/."""
    return sorted((name, os.path.relpath(definer, TESTS_ROOT))
                  for definer, names in definers(source).items() for name in names)


def _cmake_list(items):
    return ';'.join(i.replace('\\', '\\\\').replace('"', '\\"').replace('$', '\\$').replace(';', ',')
                    for i in items)


def write_names(out, sources):
    """For the build's grouping: a CMake file that sets, for each source,
    TAMRO_TEST_NAMES_<its path as an identifier> to its "name|definer"
    entries and TAMRO_TEST_OWN_OVERLOADS_<...> to the names it defines beside
    a header of its own that defines them too."""
    lines = []
    for source in sources:
        source = os.path.normpath(os.path.abspath(source))
        key = re.sub(r'[^A-Za-z0-9_]', '_', os.path.relpath(source, TESTS_ROOT))
        pairs = definitions(source)
        names = [name for name, _ in pairs]
        lines.append('set(TAMRO_TEST_NAMES_%s "%s")' % (key, _cmake_list('%s|%s' % pair for pair in pairs)))
        lines.append('set(TAMRO_TEST_OWN_OVERLOADS_%s "%s")'
                     % (key, _cmake_list(sorted({n for n in names if names.count(n) > 1}))))
    with open(out, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines) + '\n')
    return 0


def main(argv):
    if len(argv) >= 3 and argv[1] == '--cmake-names':
        return write_names(argv[2], argv[3:])
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    groups = {}
    for line in open(argv[1], encoding='utf-8'):
        if line.strip():
            program, source = line.strip().split('|', 1)
            groups.setdefault(program, []).append(source)
    failed = False
    for program, sources in sorted(groups.items()):
        for name, first, second in sorted(set(clashes(sources))):
            failed = True
            print("%s: %s and %s both define '%s'; reconfigure the build, which packs its groups apart"
                  % (program, os.path.relpath(first, TESTS_ROOT), os.path.relpath(second, TESTS_ROOT), name))
    if not failed:
        print('%d group programs, no name defined twice in one' % len(groups))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
