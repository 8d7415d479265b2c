#!/usr/bin/env python3
"""Fails when a Qt Quick test's case is a plain TestCase: every case in
tests/qml is an AtRestTestCase, whose clicks wait for their target at rest.

Usage: check-cases-at-rest.py QML_TEST_FOLDER
"""
import pathlib
import re
import sys

folder = pathlib.Path(sys.argv[1])
plain = re.compile(r'(?<![\w.])TestCase\s*\{')
faults = []
for path in sorted(folder.glob('*.qml')):
    if path.name == 'AtRestTestCase.qml':
        continue
    for number, line in enumerate(path.read_text(encoding='utf-8').splitlines(), 1):
        if plain.search(line.split('//')[0]):
            faults.append(f'{path.name}:{number}: a plain TestCase (use AtRestTestCase)')
cases = [p for p in folder.glob('*.qml') if 'AtRestTestCase {' in p.read_text(encoding='utf-8')]
if not cases:
    faults.append(f'no AtRestTestCase in {folder}')
print('\n'.join(faults) if faults else f'{len(cases)} files, every case an AtRestTestCase')
sys.exit(1 if faults else 0)
