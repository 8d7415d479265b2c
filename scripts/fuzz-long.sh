#!/usr/bin/env bash
# A long fuzzing campaign outside CI:
#   scripts/fuzz-long.sh TARGET SECONDS
# TARGET is quorvel_decoder, video_parsers, music_parsers, model_readers,
# generation or markdown_readers.
# Runs on every core (FUZZ_JOBS overrides) in libFuzzer's fork mode, keeps
# the grown corpus in build/fuzz/long/TARGET/corpus for the next campaign,
# and ends by printing the executions, the wall time and the findings
# (saved inputs in build/fuzz/long/TARGET/findings). Exits non-zero on a finding.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 TARGET SECONDS" >&2
  exit 2
fi
cd "$(dirname "$0")/.."
source scripts/fuzz-seeds.sh
target="$1" seconds="$2"
jobs="${FUZZ_JOBS:-$(nproc)}"
read -r binary dict max_len < <(fuzz_target_settings "$target")

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "$(basename "$binary")"

work="build/fuzz/long/$target"
mkdir -p "$work/corpus" "$work/findings"
# Seeds are added afresh each time; libFuzzer merges them with what the
# earlier campaigns found.
seeds="$(mktemp -d)"
trap 'rm -rf "$seeds"' EXIT
fuzz_seed_corpus "$target" "$binary" "$seeds"

started="$(date +%s)"
status=0
"$binary" \
  -fork="$jobs" -ignore_crashes=0 -max_total_time="$seconds" \
  -max_len="$max_len" -timeout=20 -rss_limit_mb=4096 -dict="$dict" \
  -artifact_prefix="$work/findings/" \
  "$work/corpus" "$seeds" >"$work/fuzz.log" 2>&1 || status=$?
ended="$(date +%s)"

# Fork mode reports "#<total executions>: cov: ..." lines as it goes.
executions="$({ grep -o '^#[0-9]*' "$work/fuzz.log" || true; } | tail -n 1 | tr -d '#')"
findings="$(find "$work/findings" -type f | wc -l)"
echo "$target: ${executions:-0} executions in $((ended - started)) s on $jobs jobs," \
  "corpus $(find "$work/corpus" -type f | wc -l) inputs, $findings findings (log: $work/fuzz.log)"
if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
  grep -m 1 -A 30 'ERROR:\|runtime error\|deadly signal' "$work/fuzz.log" || tail -n 40 "$work/fuzz.log"
  find "$work/findings" -type f
  exit 1
fi
