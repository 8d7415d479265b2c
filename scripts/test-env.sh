# Sourced from a checkout's root: the environment the suite's tests run in
# under test.sh (and so in CI). Recorded responses are required: tests on
# them fail instead of skipping when one is missing, and the folder must be
# there at all.
export TAMRO_REQUIRE_REAL_FIXTURES=1
real_fixtures="${TAMRO_REAL_FIXTURES:-../shared/fixtures/real}"
if [ ! -d "$real_fixtures" ]; then
  echo "$(basename "$0"): no recorded responses in $real_fixtures (set TAMRO_REAL_FIXTURES to their folder)" >&2
  exit 1
fi
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
