#!/usr/bin/env bash
# The build forms the project offers configure with every link resolved
# (cmake/CheckLinks.cmake runs at the end of each configure): the release
# preset without tests, and without tests or benchmarks. Configure only: a
# full release build would not fit the test command's time.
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
configure no-tests-no-benches -DTAMRO_BUILD_TESTS=OFF -DTAMRO_BUILD_BENCHMARKS=OFF
echo "build-forms.sh: every form configures with its links resolved"
