#!/usr/bin/env bash
# Every compile of the build takes -Werror: a target set up by hand, outside
# tamro_apply_defaults, compiles its warnings through.
#   every-compile-werror.sh <build folder>
set -euo pipefail
build="$1"
commands="$(ninja -C "$build" -t commands)"
compiles="$(grep -E '(^| )-c [^ ]+\.(c|cc|cpp|cxx)( |$)' <<<"$commands" || true)"
[ -n "$compiles" ] || { echo "every-compile-werror.sh: no compile found in $build"; exit 1; }
lacking="$(grep -v -- ' -Werror' <<<"$compiles" | grep -oE -- '-c [^ ]+' | sort -u || true)"
if [ -n "$lacking" ]; then
  echo "compiled without -Werror:"; echo "$lacking"; exit 1
fi
echo "every-compile-werror.sh: $(wc -l <<<"$compiles") compiles, each with -Werror"
