#!/usr/bin/env bash
# scripts/ui-chain-tests.py --first on a folder configured and never built,
# as a clean clone's is when test.sh asks it: a program the chain runs
# directly must be built before the chain starts, and one only the other
# tests run must not. CTest's listing gives no command for a program not yet
# built, so the script must find it without that.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/source"
echo 'int main() { return 0; }' >"$work/source/main.cpp"
cat >"$work/source/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(chain LANGUAGES CXX)
enable_testing()
add_executable(runs_alone main.cpp)
add_executable(runs_beside main.cpp)
add_executable(runs_through_a_script main.cpp)
add_test(NAME alone COMMAND runs_alone)
set_tests_properties(alone PROPERTIES RESOURCE_LOCK ui_app)
add_test(NAME scripted COMMAND sh -c "exec \"$0\"" $<TARGET_FILE:runs_through_a_script>)
set_tests_properties(scripted PROPERTIES RESOURCE_LOCK ui_app)
add_test(NAME beside COMMAND runs_beside)
CMAKE
cmake -S "$work/source" -B "$work/build" -G Ninja >/dev/null
first="$(python3 "$root/scripts/ui-chain-tests.py" --first "$work/build")"
chain="$(python3 "$root/scripts/ui-chain-tests.py" "$work/build")"
status=0
for program in runs_alone runs_through_a_script; do
  grep -qx "$program" <<<"$first" || { echo "FAIL: $program is not built before the chain"; status=1; }
done
if grep -qx runs_beside <<<"$first"; then
  echo "FAIL: runs_beside, which no test of the chain runs, is built before it"
  status=1
fi
[ "$chain" = '^(alone|scripted)$' ] || { echo "FAIL: the chain is $chain"; status=1; }
[ "$status" -ne 0 ] || echo "PASS: the chain's programs come first, unbuilt"
exit "$status"
