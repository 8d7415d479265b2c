#!/usr/bin/env python3
"""Prints a CTest regular expression naming the tests that run one at a time:
those taking the real app's lock (`ui_app`) or the long walks' (`ui_walk`,
one at a time beside the others) or running serially, and the tests of any
fixture one of them needs, which CTest would otherwise add to the run that
holds them and run twice.

With --first, prints instead what the build makes before the chain can
start, one per line: everything the build makes but the test programs no
test of the chain runs. The chain then runs while those build.

Usage: ui-chain-tests.py [--first] BUILD_FOLDER [LABEL_TO_LEAVE_OUT]
"""
import json
import os
import re
import subprocess
import sys


CHAIN_LOCKS = {'ui_app', 'ui_walk'}


def ninja_query(folder, targets):
    """Each target's inputs, from `ninja -t query`."""
    listing = subprocess.run(['ninja', '-C', folder, '-t', 'query'] + targets, check=True,
                             capture_output=True, text=True).stdout
    inputs = {}
    target, section = None, None
    for line in listing.splitlines():
        if not line.startswith(' '):
            target, section = line.rstrip(':'), None
            inputs[target] = []
        elif line.startswith('    ') and section == 'input':
            inputs[target].append(line.strip())
        else:
            section = line.strip().split(':')[0]
    return inputs


def first_targets(folder, tests, chain):
    """What `all` builds, its folders' phonies opened, less the test
    programs that no test of the chain names."""
    wanted, folders = [], ['all']
    while folders:
        found = ninja_query(folder, folders)
        folders = []
        for inputs in found.values():
            for name in inputs:
                (folders if name == 'all' or name.endswith('/all') else wanted).append(name)
    programs = subprocess.run(['ninja', '-C', folder, '-t', 'targets', 'all'], check=True,
                              capture_output=True, text=True).stdout
    linked = {line.split(': ')[0] for line in programs.splitlines()
              if ': CXX_EXECUTABLE_LINKER' in line}
    root = os.path.realpath(folder) + '/'
    named = set()
    for name, properties, command in tests:
        if name not in chain:
            continue
        words = list(command) + [value for variable in properties.get('ENVIRONMENT', [])
                                 for value in variable.split('=', 1)[1:]]
        for word in words:
            for part in re.split('[ =:]', word):
                if os.path.realpath(part).startswith(root):
                    named.add(os.path.relpath(os.path.realpath(part), root))
    return [name for name in wanted if name not in linked or name in named]


def registered_commands(folder):
    """Each test's command as CMake wrote it into CTest's files, built or
    not. CTest's listing leaves out the command of a test whose program is
    not built yet (it cannot find it), which is every test's before the
    first build."""
    commands = {}
    for directory, _, files in os.walk(folder):
        if 'CTestTestfile.cmake' not in files:
            continue
        with open(os.path.join(directory, 'CTestTestfile.cmake'), encoding='utf-8') as listing:
            for line in listing:
                found = re.match(r'add_test\(\[=\[(.*?)\]=\] (.*)\)$', line.rstrip('\n'))
                if found:
                    commands[found.group(1)] = re.findall(r'"((?:[^"\\]|\\.)*)"', found.group(2))
    return commands


def main():
    arguments = sys.argv[1:]
    first = arguments[:1] == ['--first']
    if first:
        arguments = arguments[1:]
    folder = arguments[0]
    left_out = arguments[1] if len(arguments) > 1 else None
    listing = subprocess.run(['ctest', '--test-dir', folder, '--show-only=json-v1'], check=True,
                             capture_output=True, text=True).stdout
    registered = registered_commands(folder)
    tests = []
    for test in json.loads(listing)['tests']:
        properties = {p['name']: p['value'] for p in test.get('properties', [])}
        tests.append((test['name'], properties, registered.get(test['name'], [])))

    chain = set()
    needed = set()
    for name, properties, _ in tests:
        if left_out in properties.get('LABELS', []):
            continue
        if CHAIN_LOCKS & set(properties.get('RESOURCE_LOCK', [])) or properties.get('RUN_SERIAL', False):
            chain.add(name)
            needed.update(properties.get('FIXTURES_REQUIRED', []))
    for name, properties, _ in tests:
        fixtures = set(properties.get('FIXTURES_SETUP', []) + properties.get('FIXTURES_CLEANUP', [])
                       + properties.get('FIXTURES_REQUIRED', []))
        if fixtures & needed and left_out not in properties.get('LABELS', []):
            chain.add(name)
    if not chain:
        sys.exit('ui-chain-tests.py: no test takes the app lock in ' + folder)
    if first:
        print('\n'.join(first_targets(folder, tests, chain)))
        return
    print('^(' + '|'.join(re.escape(name) for name in sorted(chain)) + ')$')


if __name__ == '__main__':
    main()
