#!/usr/bin/env bash
# Runs the CTest tests matching REGEX N times as CI runs them (test.sh's
# environment, the dev preset's CTest over build/dev as built), beside two
# busy loops on the same cores, and names every test that failed, with how
# many of the N runs it failed. A failure in one run of N is a fault to mend.
#
#   scripts/repeat-tests.sh [--cores LIST] [--parallel P] [--logs DIR] REGEX N
#
# --cores    the processors the loops and the tests are pinned to (taskset's
#            list, default 0,1: CI's two cores)
# --parallel CTest's parallel level (default: one test per core given)
# --logs     where each run's CTest output is kept (default: a new folder)
# The integration tests need scripts/integration-tests.sh's bus; leave them
# out of REGEX.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  sed -n '7,14p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}
cores=0,1
parallel=""
logs=""
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores="$2"; shift 2 ;;
    --parallel) parallel="$2"; shift 2 ;;
    --logs) logs="$2"; shift 2 ;;
    -h|--help) usage ;;
    --) shift; break ;;
    -*) echo "repeat-tests.sh: unknown option $1" >&2; usage ;;
    *) break ;;
  esac
done
[ $# -eq 2 ] || usage
regex="$1"
runs="$2"
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "repeat-tests.sh: N must be a positive count" >&2; exit 2; }
# One test per processor of the list unless told.
if [ -z "$parallel" ]; then
  parallel="$(taskset -c "$cores" nproc)"
fi
[ -d build/dev ] || { echo "repeat-tests.sh: no build/dev; build the dev preset first" >&2; exit 1; }

source scripts/test-env.sh

logs="${logs:-$(mktemp -d "${TMPDIR:-/tmp}/repeat-tests.XXXXXX")}"
mkdir -p "$logs"
# The UI runs' grabs go with the logs: two of these scripts at once may run
# the same test.
export TAMRO_UI_SHOTS="${TAMRO_UI_SHOTS:-$logs/ui-shots}"

# The loops and a CTest run end with this script however it ends: stopped
# by the trap, and each loop also looks now and then whether the script is
# still there (a kill the trap cannot see). CTest runs in a process group
# of its own (job control), in the loops' session, so that the scheduler
# shares the cores between them as between any processes of one session.
set -m
loops=()
run_group=""
stop_loops() {
  [ -z "$run_group" ] || kill -- "-$run_group" 2>/dev/null || true
  run_group=""
  for loop in "${loops[@]}"; do
    kill "$loop" 2>/dev/null || true
  done
  for loop in "${loops[@]}"; do
    wait "$loop" 2>/dev/null || true
  done
  loops=()
}
trap stop_loops EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
for _ in 1 2; do
  taskset -c "$cores" bash -c 'while kill -0 "$0" 2>/dev/null; do for ((i = 0; i < 200000; ++i)); do :; done; done' "$$" &
  loops+=("$!")
done

declare -A ran failed
order=()
for ((run = 1; run <= runs; ++run)); do
  log="$logs/run-$run.log"
  rc=0
  # Waited on in the background: a trap runs during `wait`, not during a
  # command in the foreground.
  taskset -c "$cores" ctest --preset dev --parallel "$parallel" -R "$regex" >"$log" 2>&1 &
  run_group=$!
  wait "$run_group" || rc=$?
  run_group=""
  # CTest's line per finished test: " 3/40 Test  #12: name ....   Passed    1.2 sec".
  this_run=()
  while read -r name verdict; do
    if [ -z "${ran[$name]+set}" ]; then
      order+=("$name")
      ran[$name]=0
      failed[$name]=0
    fi
    ran[$name]=$(( ran[$name] + 1 ))
    if [ "$verdict" != Passed ]; then
      failed[$name]=$(( failed[$name] + 1 ))
      this_run+=("$name")
    fi
  done < <(sed -nE 's/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: ([^ ]+) \.*[ *]*([A-Za-z]+).*/\1 \2/p' "$log")
  if [ "${#this_run[@]}" -gt 0 ]; then
    echo "repeat-tests.sh: run $run/$runs: ${#this_run[@]} failed: ${this_run[*]} ($log)"
  elif [ "$rc" -ne 0 ]; then
    echo "repeat-tests.sh: run $run/$runs: CTest ended with status $rc and named no failed test ($log)"
    this_run+=("(ctest)")
    failed["(ctest)"]=$(( ${failed["(ctest)"]:-0} + 1 ))
  else
    echo "repeat-tests.sh: run $run/$runs: all passed"
  fi
done
stop_loops

if [ "${#order[@]}" -eq 0 ]; then
  echo "repeat-tests.sh: no test matched $regex" >&2
  exit 1
fi
echo "repeat-tests.sh: $runs runs on cores $cores beside two busy loops, CTest at --parallel $parallel; logs in $logs"
faults=0
for name in "${order[@]}"; do
  printf '  %-60s %d of %d failed\n' "$name" "${failed[$name]}" "${ran[$name]}"
  [ "${failed[$name]}" -eq 0 ] || faults=$(( faults + 1 ))
done
if [ -n "${failed["(ctest)"]+set}" ]; then
  echo "  CTest itself failed ${failed["(ctest)"]} runs without naming a test"
  faults=$(( faults + 1 ))
fi
if [ "$faults" -gt 0 ]; then
  echo "repeat-tests.sh: failed:"
  for name in "${order[@]}"; do
    [ "${failed[$name]}" -eq 0 ] || echo "  $name: ${failed[$name]} of ${ran[$name]}"
  done
  exit 1
fi
echo "repeat-tests.sh: every test passed every run"
