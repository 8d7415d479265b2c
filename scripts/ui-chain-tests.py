#!/usr/bin/env python3
"""Prints a CTest regular expression naming the tests that run one at a time:
those taking the real app's lock (`ui_app`) or running serially, and the
tests of any fixture one of them needs, which CTest would otherwise add to
the run that holds them and run twice.

Usage: ui-chain-tests.py BUILD_FOLDER [LABEL_TO_LEAVE_OUT]
"""
import json
import re
import subprocess
import sys


def main():
    folder = sys.argv[1]
    left_out = sys.argv[2] if len(sys.argv) > 2 else None
    listing = subprocess.run(['ctest', '--test-dir', folder, '--show-only=json-v1'], check=True,
                             capture_output=True, text=True).stdout
    tests = []
    for test in json.loads(listing)['tests']:
        properties = {p['name']: p['value'] for p in test.get('properties', [])}
        tests.append((test['name'], properties))

    chain = set()
    needed = set()
    for name, properties in tests:
        if left_out in properties.get('LABELS', []):
            continue
        if 'ui_app' in properties.get('RESOURCE_LOCK', []) or properties.get('RUN_SERIAL', False):
            chain.add(name)
            needed.update(properties.get('FIXTURES_REQUIRED', []))
    for name, properties in tests:
        fixtures = set(properties.get('FIXTURES_SETUP', []) + properties.get('FIXTURES_CLEANUP', [])
                       + properties.get('FIXTURES_REQUIRED', []))
        if fixtures & needed and left_out not in properties.get('LABELS', []):
            chain.add(name)
    if not chain:
        sys.exit('ui-chain-tests.py: no test takes the app lock in ' + folder)
    print('^(' + '|'.join(re.escape(name) for name in sorted(chain)) + ')$')


if __name__ == '__main__':
    main()
