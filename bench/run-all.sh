#!/usr/bin/env bash
# Runs every benchmark of a release build once and prints each one's verdict:
#   bench/run-all.sh [BUILD_DIR]      (default build/release)
# TAMRO_BENCH_ONLY=REGEX runs only the benchmarks whose names match it.
# A benchmark exits 0 within its bar, 2 over it, anything else when it could
# not run. Each runs with the web sandbox off, in private HOME and XDG
# folders, under a session bus of its own; offscreen, except those timed to
# a drawn frame (the watch view, the mini player, the video surface) and the
# frames at rest, which run under a virtual X server. The script exits 2
# when any bar is missed and 1 when any benchmark failed to run.
set -uo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
bench_dir="$build/bench"
if [ ! -d "$bench_dir" ]; then
  echo "run-all.sh: no benchmarks in $bench_dir (build the release preset first)" >&2
  exit 1
fi
logs="$(mktemp -d)"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache"
export XDG_RUNTIME_DIR="$home/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 0700 "$XDG_RUNTIME_DIR"
export QTWEBENGINE_DISABLE_SANDBOX=1
# The parser benchmarks read the recorded responses beside the repository
# (for a worktree, beside its main checkout).
if [ -z "${TAMRO_REAL_FIXTURES:-}" ]; then
  common="$(git rev-parse --path-format=absolute --git-common-dir 2>/dev/null)"
  for folder in "$PWD/../shared/fixtures/real" "${common:+$common/../../shared/fixtures/real}"; do
    if [ -n "$folder" ] && [ -d "$folder" ]; then
      TAMRO_REAL_FIXTURES="$(cd "$folder" && pwd)"
      export TAMRO_REAL_FIXTURES
      break
    fi
  done
fi

# A benchmark that hangs is ended and counted as failed to run.
limit="${TAMRO_BENCH_TIMEOUT:-900}"
passed=0; over=0; failed=0
# record NAME EXIT_CODE SECONDS LOG: counts and prints one verdict.
record() {
  local verdict
  case "$2" in
    0) verdict="within its bar"; passed=$((passed + 1)) ;;
    2) verdict="OVER ITS BAR"; over=$((over + 1)) ;;
    *) verdict="FAILED TO RUN (exit $2)"; failed=$((failed + 1)) ;;
  esac
  printf '%-40s %s (%d s)\n' "$1" "$verdict" "$3"
  [ "$2" -eq 0 ] || tail -n 15 "$4" | sed 's/^/    /'
}

for program in "$bench_dir"/tamro_bench_* "$bench_dir"/quorvel_sanitizer_bench; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  name="$(basename "$program")"
  [[ -z "${TAMRO_BENCH_ONLY:-}" || "$name" =~ $TAMRO_BENCH_ONLY ]] || continue
  log="$logs/$name.log"
  started=$SECONDS
  case "$name" in
    tamro_bench_watch_view | tamro_bench_miniplayer | tamro_bench_mainwindow | tamro_bench_video_surface)
      env -u QT_QPA_PLATFORM timeout "$limit" dbus-run-session -- bash tests/support/with-xvfb.sh "$program" >"$log" 2>&1 ;;
    tamro_bench_rest_frames)
      # The window at the size the pages were measured at.
      env -u QT_QPA_PLATFORM timeout "$limit" dbus-run-session -- bash tests/support/with-xvfb.sh \
        -s "-screen 0 1400x900x24" "$program" >"$log" 2>&1 ;;
    *)
      QT_QPA_PLATFORM=offscreen timeout "$limit" dbus-run-session -- "$program" >"$log" 2>&1 ;;
  esac
  record "$name" $? $(( SECONDS - started )) "$log"
done
# The start to the first frame is timed by its own script, over the build's app.
if [ -x "$build/src/app/tamro" ] && [[ -z "${TAMRO_BENCH_ONLY:-}" || first_frame.py =~ $TAMRO_BENCH_ONLY ]]; then
  log="$logs/first_frame.log"
  started=$SECONDS
  python3 bench/first_frame.py --build "$build" >"$log" 2>&1
  record first_frame.py $? $(( SECONDS - started )) "$log"
fi
echo "run-all.sh: $passed within their bars, $over over, $failed failed to run, in $((SECONDS / 60)) min $((SECONDS % 60)) s; logs in $logs"
[ "$failed" -eq 0 ] || exit 1
[ "$over" -eq 0 ] || exit 2
