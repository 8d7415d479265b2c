#!/usr/bin/env bash
# Runs tests with every TCP connect() delayed, as a loaded machine or a slow
# network delays it, to find the tests that race a deadline against a
# connection or time a gap of wall-clock time:
#   slow-connect.sh [-d MS] [CTEST ARGS...]
# With no CTest arguments it runs the tests outside the integration label.
# -d sets the delay (400 ms unless given). The preloaded library is built
# here from slow-connect.c, into the dev preset's build folder.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
delay=400
if [ "${1:-}" = "-d" ]; then
  delay="$2"
  shift 2
fi
build="$root/build/dev"
[ -d "$build" ] || { echo "slow-connect.sh: no build folder $build (configure the dev preset first)" >&2; exit 1; }
library="$build/slow-connect/libslowconnect.so"
if [ ! -e "$library" ] || [ "$here/slow-connect.c" -nt "$library" ]; then
  mkdir -p "$(dirname "$library")"
  cc -O2 -Wall -Wextra -Werror -shared -fPIC -o "$library.new" "$here/slow-connect.c" -ldl
  mv "$library.new" "$library"
fi
if [ "$#" -eq 0 ]; then
  set -- -LE integration --parallel 4
fi
export TAMRO_CONNECT_DELAY_MS="$delay"
export LD_PRELOAD="$library${LD_PRELOAD:+:$LD_PRELOAD}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export QTWEBENGINE_DISABLE_SANDBOX=1
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$root"
exec ctest --preset dev "$@"
