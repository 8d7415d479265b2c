#!/usr/bin/env bash
# Sourced by the scripts that configure a preset.
#   forget_other_compiler FOLDER COMPILER
# A build folder another compiler configured starts from a fresh cache: on
# the change CMake deletes the cache itself, and the preset's settings with it.
forget_other_compiler() {
  local folder="$1" compiler="$2"
  if [ -f "$folder/CMakeCache.txt" ] && ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=\(.*/\)\?$compiler\$" "$folder/CMakeCache.txt"; then
    rm -rf "$folder/CMakeCache.txt" "$folder/CMakeFiles"
  fi
}
