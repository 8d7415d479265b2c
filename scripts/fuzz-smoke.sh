#!/usr/bin/env bash
# Builds the fuzz preset and runs each fuzzer for a bounded number of
# executions from its seeds. Exits non-zero on any finding.
# FUZZ_RUNS overrides the count (longer runs: scripts/fuzz-long.sh).
# --build-only builds the fuzzers and runs none.
set -euo pipefail

cd "$(dirname "$0")/.."
source scripts/fuzz-seeds.sh
runs="${FUZZ_RUNS:-20000}"

source scripts/preset-folder.sh
forget_other_compiler fuzz build/fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target quorvel_decoder_fuzzer video_parsers_fuzzer music_parsers_fuzzer \
  model_readers_fuzzer generation_fuzzer markdown_readers_fuzzer
[ "${1:-}" = "--build-only" ] && exit 0

# run_fuzzer NAME TARGET
run_fuzzer() {
  local name="$1" target="$2" binary dict max_len
  read -r binary dict max_len < <(fuzz_target_settings "$target")
  # libFuzzer adds what it finds to its first corpus folder: work on a copy so
  # the committed seeds stay as they are.
  local work
  work="$(mktemp -d)"
  mkdir -p "$work/artifacts"
  fuzz_seed_corpus "$target" "$binary" "$work/corpus"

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

# One fuzzer per core at a time; each one's report is printed whole, in order.
max_running="$(nproc)"
logs="$(mktemp -d)"
pids=()
for entry in "quorvel decoder:quorvel_decoder" "video parsers:video_parsers" "music parsers:music_parsers" \
    "model readers:model_readers" "generation readers:generation" "markdown readers:markdown_readers"; do
  while [ "$(jobs -rp | wc -l)" -ge "$max_running" ]; do sleep 0.2; done
  run_fuzzer "${entry%%:*}" "${entry##*:}" >"$logs/${#pids[@]}.log" 2>&1 &
  pids+=("$!")
done
failed=0
for i in "${!pids[@]}"; do
  status=0
  wait "${pids[$i]}" || status=$?
  cat "$logs/$i.log"
  [ "$status" -eq 0 ] || failed=1
done
rm -rf "$logs"
exit "$failed"
