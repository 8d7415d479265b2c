#!/usr/bin/env bash
# Builds the fuzz preset and runs each fuzzer for a bounded number of
# executions from its committed seeds. Exits non-zero on any finding.
# FUZZ_RUNS overrides the count (longer runs belong to benchmarking).
set -euo pipefail

cd "$(dirname "$0")/.."
runs="${FUZZ_RUNS:-20000}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target quorvel_decoder_fuzzer video_parsers_fuzzer generation_fuzzer

# run_fuzzer NAME BINARY CORPUS DICT MAX_LEN
run_fuzzer() {
  local name="$1" binary="$2" corpus="$3" dict="$4" max_len="$5"
  # libFuzzer adds what it finds to its first corpus folder: work on a copy so
  # the committed seeds stay as they are.
  local work
  work="$(mktemp -d)"
  mkdir -p "$work/corpus" "$work/artifacts"
  cp "$corpus"/* "$work/corpus/"

  local status=0
  "$binary" \
    -runs="$runs" -seed=1 -max_len="$max_len" -timeout=20 -rss_limit_mb=4096 \
    -dict="$dict" \
    -artifact_prefix="$work/artifacts/" \
    "$work/corpus" >"$work/fuzz.log" 2>&1 || status=$?

  if [ "$status" -ne 0 ]; then
    tail -n 60 "$work/fuzz.log"
    for artifact in "$work"/artifacts/*; do
      [ -e "$artifact" ] && { echo "input that failed ($artifact):"; od -c "$artifact" | head -n 20; }
    done
    echo "$name fuzzer: FAILED (exit $status)"
    rm -rf "$work"
    exit "$status"
  fi
  tail -n 2 "$work/fuzz.log"
  echo "$name fuzzer: $runs runs, no findings"
  rm -rf "$work"
}

run_fuzzer "quorvel decoder" build/fuzz/quorvel/fuzz/quorvel_decoder_fuzzer \
  quorvel/fuzz/corpus quorvel/fuzz/json.dict 8192
run_fuzzer "video parsers" build/fuzz/fuzz/video_parsers_fuzzer \
  fuzz/video-corpus fuzz/video.dict 16384
run_fuzzer "generation readers" build/fuzz/fuzz/generation_fuzzer \
  fuzz/generation-corpus fuzz/generation.dict 4096
