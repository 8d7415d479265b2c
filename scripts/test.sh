#!/usr/bin/env bash
# Installs what is missing, builds the dev preset (ASan + UBSan) and runs every
# test headless, then a short fuzzing pass over the strict decoders.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
fuzz_build=""
integration=""
ui_run=""
rest_build=""
rest_tests=""
# At the end, however it comes: stop a fuzz build, app runs or integration
# run still going, print the wall time.
on_exit() {
  [ -z "$fuzz_build" ] || kill -- "-$fuzz_build" 2>/dev/null || true
  [ -z "$ui_run" ] || kill -- "-$ui_run" 2>/dev/null || true
  [ -z "$integration" ] || kill -- "-$integration" 2>/dev/null || true
  [ -z "$rest_build" ] || kill -- "-$rest_build" 2>/dev/null || true
  [ -z "$rest_tests" ] || kill -- "-$rest_tests" 2>/dev/null || true
  echo "test.sh: wall time $(( (SECONDS - started) / 60 )) min $(( (SECONDS - started) % 60 )) s"
}
trap on_exit EXIT
# "${in_group[@]}" NICE COMMAND... &: COMMAND in a session of its own, so its
# whole process group can be stopped, at priority NICE. Where the kernel
# groups processes by session for the scheduler (autogroups, on in Debian's),
# a process's nice ranks it only within its session, and sessions share the
# processors equally: the new session's own nice is set too.
in_group=(setsid bash -c 'echo "$0" >/proc/self/autogroup 2>/dev/null || true; exec nice -n "$0" "$@"')
phase_started=$SECONDS
# phase_done NAME: prints how long the phase that just ended took.
phase_done() {
  echo "test.sh: $1 took $(( (SECONDS - phase_started) / 60 )) min $(( (SECONDS - phase_started) % 60 )) s"
  phase_started=$SECONDS
}

# The tests' environment (shared with repeat-tests.sh): offscreen, the
# sanitizers' options, the recorded responses required.
source scripts/test-env.sh

bash scripts/install-deps.sh
phase_done "set-up"

jobs="$(nproc)"
# Let ccache share objects between clones in different folders, and cache
# the precompiled headers and the sources compiled with them (without this
# sloppiness ccache refuses every compile that uses a precompiled header).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"

# The benchmarks are measured from the release preset only; building them
# sanitized here cost the run minutes and ran nothing.
source scripts/preset-folder.sh
forget_other_compiler dev build/dev
cmake --preset dev -DTAMRO_BUILD_BENCHMARKS=OFF
# The runs of the real app take one lock (tests/app/), one at a time (the two
# long walks, which mostly wait, one at a time beside them), and
# make the longest chain of the run; each run waits on pages, timers and
# windows more than it computes. So the app and the programs of those runs
# are built first, and the chain runs while the other test programs build
# at a lower priority in the time its waits leave. The other tests run beside
# the chain too, twice as many as processors (most of a test's time is
# waits, its processor idle), at a lower priority than the app's runs.
ui_chain="$(python3 scripts/ui-chain-tests.py build/dev integration)"
mapfile -t ui_chain_targets < <(python3 scripts/ui-chain-tests.py --first build/dev integration)
cmake --build --preset dev --parallel "$jobs" --target "${ui_chain_targets[@]}"
phase_done "build of the app and its runs"
ui_log="$(mktemp)"
"${in_group[@]}" 0 ctest --preset dev --parallel 2 -LE integration -R "$ui_chain" >"$ui_log" 2>&1 &
ui_run=$!
"${in_group[@]}" 10 cmake --build --preset dev --parallel "$jobs" &
rest_build=$!
wait "$rest_build"
rest_build=""
phase_done "build of the other tests, beside the app's runs"
# The fuzzers build at the lowest priority beside the tests: they take the
# processor time the tests leave while waiting on pages, timers and servers,
# not time from the tests. One compile at a time, to leave the tests memory.
fuzz_build_log="$(mktemp)"
CMAKE_BUILD_PARALLEL_LEVEL=1 "${in_group[@]}" 19 bash scripts/fuzz-smoke.sh --build-only >"$fuzz_build_log" 2>&1 &
fuzz_build=$!
# D-Bus and keyring tests on a private session bus, beside the others: they
# mostly wait on daemons and clocks. Their output follows the other tests'.
# Those labelled `quiet` measure real-time audio and run once the rest is done.
integration_log="$(mktemp)"
"${in_group[@]}" 10 bash scripts/integration-tests.sh -LE quiet >"$integration_log" 2>&1 &
integration=$!
rest_rc=0
"${in_group[@]}" 10 ctest --preset dev --parallel "$(( 2 * jobs ))" -LE integration -E "$ui_chain" &
rest_tests=$!
wait "$rest_tests" || rest_rc=$?
rest_tests=""
ui_rc=0
wait "$ui_run" || ui_rc=$?
ui_run=""
echo "test.sh: the runs of the app, one at a time:"
cat "$ui_log"
rm -f "$ui_log"
if [ "$rest_rc" -ne 0 ] || [ "$ui_rc" -ne 0 ]; then
  echo "test.sh: tests failed" >&2
  exit 1
fi
phase_done "tests"
integration_rc=0
wait "$integration" || integration_rc=$?
integration=""
cat "$integration_log"
rm -f "$integration_log"
if [ "$integration_rc" -ne 0 ]; then
  echo "test.sh: the integration tests failed" >&2
  exit "$integration_rc"
fi
phase_done "integration tests (what was left of them after the others)"

# The tests are done: what is left of the fuzz build, made one compile at a
# time beside them, is made on every processor (Ninja keeps what it made),
# and before the quiet tests, so nothing runs beside those.
kill -- "-$fuzz_build" 2>/dev/null || true
wait "$fuzz_build" 2>/dev/null || true
fuzz_build=""
if ! bash scripts/fuzz-smoke.sh --build-only >"$fuzz_build_log" 2>&1; then
  tail -n 40 "$fuzz_build_log"
  echo "test.sh: the fuzz build failed" >&2
  exit 1
fi
rm -f "$fuzz_build_log"
phase_done "fuzz build (what was left of it after the tests)"
bash scripts/integration-tests.sh -L quiet
phase_done "the quiet integration tests"
bash scripts/fuzz-smoke.sh
phase_done "fuzz pass"
