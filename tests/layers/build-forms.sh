#!/usr/bin/env bash
# The build forms the project offers configure with every link resolved
# (cmake/CheckLinks.cmake runs at the end of each configure): the release
# preset without tests, and without tests or benchmarks. Configure only: a
# full release build would not fit the test command's time. The release
# form is also read for what it ships: each compile with -Werror, and a
# package stripped with its symbols in a dbgsym package (the shipped
# package itself: debian-package.sh in a release build).
#   build-forms.sh <source folder>
set -euo pipefail
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
configure() {
  local name="$1"; shift
  if ! cmake -S "$source_dir" -B "$work/$name" --preset release "$@" >"$work/$name.log" 2>&1; then
    cat "$work/$name.log"
    echo "build-forms.sh: the release form '$name' does not configure"
    exit 1
  fi
}
configure no-tests -DTAMRO_BUILD_TESTS=OFF
# The benches are the targets that reach for test libraries: they must be there.
grep -q "tamro_bench_player_router" "$work/no-tests/build.ninja" || { echo "no benches configured"; exit 1; }
# What the release form ships, from its configuration.
cache="$work/no-tests/CMakeCache.txt"; cpack_config="$work/no-tests/CPackConfig.cmake"
grep -q '^TAMRO_WARNINGS_AS_ERRORS:BOOL=ON' "$cache" || { echo "the release form compiles warnings through"; exit 1; }
bash "$source_dir/tests/warnings/every-compile-werror.sh" "$work/no-tests"
grep -q '^CMAKE_BUILD_TYPE:STRING=RelWithDebInfo' "$cache" || { echo "the release form has no debug information to ship apart"; exit 1; }
grep -q '^set(CPACK_DEBIAN_DEBUGINFO_PACKAGE "ON")' "$cpack_config" || { echo "the release package keeps its debug information"; exit 1; }
if grep -q '^set(CPACK_STRIP_FILES "ON")' "$cpack_config"; then echo "the release package strips before its symbols are kept"; exit 1; fi
configure no-tests-no-benches -DTAMRO_BUILD_TESTS=OFF -DTAMRO_BUILD_BENCHMARKS=OFF
echo "build-forms.sh: every form configures with its links resolved"
