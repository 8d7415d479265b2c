#!/usr/bin/env bash
# Builds the fuzz preset and runs the wire-decoder fuzzer for a bounded number
# of executions from the committed seed corpus. Exits non-zero on any finding.
# QUORVEL_FUZZ_RUNS overrides the count (longer runs belong to benchmarking).
set -euo pipefail

cd "$(dirname "$0")/.."
runs="${QUORVEL_FUZZ_RUNS:-20000}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target quorvel_decoder_fuzzer

# libFuzzer adds what it finds to its first corpus folder: work on a copy so
# the committed seeds stay as they are.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/artifacts"
cp quorvel/fuzz/corpus/* "$work/corpus/"

status=0
build/fuzz/quorvel/fuzz/quorvel_decoder_fuzzer \
  -runs="$runs" -seed=1 -max_len=8192 -timeout=20 -rss_limit_mb=4096 \
  -dict=quorvel/fuzz/json.dict \
  -artifact_prefix="$work/artifacts/" \
  "$work/corpus" >"$work/fuzz.log" 2>&1 || status=$?

if [ "$status" -ne 0 ]; then
  tail -n 60 "$work/fuzz.log"
  for artifact in "$work"/artifacts/*; do
    [ -e "$artifact" ] && { echo "input that failed ($artifact):"; od -c "$artifact" | head -n 20; }
  done
  echo "quorvel decoder fuzzer: FAILED (exit $status)"
  exit "$status"
fi
tail -n 2 "$work/fuzz.log"
echo "quorvel decoder fuzzer: $runs runs, no findings"
