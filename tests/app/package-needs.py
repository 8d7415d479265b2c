#!/usr/bin/env python3
"""The Debian packages the app needs beside its linked libraries, read from
what it imports and opens: every QML module its views import (in .qml files
and in QML text inside C++), with the modules those import in turn (each
module's qmldir), the Qt plugins it asks for by key (SQL drivers), and the
system files it opens by absolute path. Prints one line per package:
"<package> <Depends|Recommends> <why>". A file the app opens may be only
recommended (the app runs without it); an import must be depended on.
  package-needs.py <source folder> <Qt QML folder> <Qt plugin folder>"""
import os
import re
import subprocess
import sys

source, qml_root, plugin_root = sys.argv[1:4]
src = os.path.join(source, 'src')
own_modules = re.compile(r'^Tamro(\.|$)')


def sources(*suffixes):
    for folder, _, files in os.walk(src):
        for name in files:
            if name.endswith(suffixes):
                with open(os.path.join(folder, name), encoding='utf-8') as f:
                    yield f.read()


def owner(path):
    """The package holding the path, or None (not packaged)."""
    result = subprocess.run(['dpkg-query', '-S', path], capture_output=True, text=True)
    if result.returncode != 0:
        return None
    # "pkg[:arch][, pkg2]: path"
    return result.stdout.split(':', 1)[0].split(',')[0].strip()


def essential(package):
    result = subprocess.run(['dpkg-query', '-W', '-f=${Essential}', package], capture_output=True, text=True)
    return result.stdout.strip() == 'yes'


imports = set()
for text in sources('.qml', '.js'):
    imports.update(re.findall(r'^\s*import\s+([A-Za-z][\w.]*)', text, re.M))
for text in sources('.cpp', '.h'):
    imports.update(re.findall(r'\bimport (Qt[\w.]*)', text))
imports = {m for m in imports if not own_modules.match(m)}

# Each module's own imports and dependencies, as the QML engine follows them.
needed = {}
pending = sorted(imports)
while pending:
    module = pending.pop()
    if module in needed:
        continue
    qmldir = os.path.join(qml_root, *module.split('.'), 'qmldir')
    needed[module] = qmldir
    if not os.path.exists(qmldir):
        continue
    with open(qmldir, encoding='utf-8') as f:
        for line in f:
            words = line.split()
            if words[:1] == ['default']:
                words = words[1:]
            if len(words) >= 2 and words[0] in ('import', 'depends') and not words[1].endswith('.private'):
                pending.append(words[1])

packages = {}
unowned = []
for module, qmldir in sorted(needed.items()):
    package = owner(qmldir) if os.path.exists(qmldir) else None
    if package:
        packages.setdefault(package, ('Depends', 'imports ' + module))
    elif module in imports:
        # A module the app imports must come from somewhere, unless Qt builds it in (QtQml).
        if not os.path.exists(os.path.join(qml_root, *module.split('.'))):
            unowned.append(module)

for text in sources('.cpp', '.h'):
    for driver in re.findall(r'addDatabase\(\s*(?:QStringLiteral|QLatin1String)?\(?"Q(\w+)"', text):
        plugin = os.path.join(plugin_root, 'sqldrivers', 'libq%s.so' % driver.lower())
        package = owner(plugin)
        if package:
            packages.setdefault(package, ('Depends', 'loads ' + plugin))
        else:
            unowned.append(plugin)
    # System files opened by absolute path (a folder and a name at least).
    for path in re.findall(r'"(/(?:usr|var|etc|opt)/[^"/\s]+/[^"\s]+)"', text):
        package = owner(path)
        if package is None:
            unowned.append(path)
        elif not essential(package):
            packages.setdefault(package, ('Recommends', 'opens ' + path))

for package, (field, why) in sorted(packages.items()):
    print(package, field, why)
for thing in unowned:
    print('UNOWNED', thing)
