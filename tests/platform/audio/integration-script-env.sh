#!/usr/bin/env bash
# scripts/integration-tests.sh with the developer's audio session named in
# the environment: the tests it runs (here a stand-in ctest that records its
# environment) see none of it, and a private runtime folder.
set -euo pipefail
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/ctest" <<STUB
#!/bin/sh
env >"$work/seen"
STUB
chmod +x "$work/bin/ctest"

PATH="$work/bin:$PATH" \
  PULSE_SERVER=unix:/run/user/1000/pulse/native \
  PULSE_RUNTIME_PATH=/run/user/1000/pulse \
  PIPEWIRE_REMOTE=pipewire-0 \
  PIPEWIRE_RUNTIME_DIR=/run/user/1000 \
  PIPEWIRE_CORE=pipewire-0 \
  bash "$script" -R nothing

[ -s "$work/seen" ] || { echo "the stand-in ctest never ran"; exit 1; }
if grep -E '^(PULSE|PIPEWIRE)_' "$work/seen"; then
  echo "the integration tests would see the audio session above"
  exit 1
fi
runtime="$(sed -n 's/^XDG_RUNTIME_DIR=//p' "$work/seen")"
case "$runtime" in
  /tmp/*) ;;
  *) echo "runtime folder outside the temporary folder: '$runtime'"; exit 1 ;;
esac
echo "clean"
