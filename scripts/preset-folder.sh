#!/usr/bin/env bash
# Sourced by the scripts that configure a preset.
#   forget_other_compiler PRESET FOLDER
# A build folder another compiler configured than the one PRESET names (in
# CMakePresets.json) starts from a fresh cache: on the change CMake deletes
# the cache itself, and the preset's settings with it.
forget_other_compiler() {
  local preset="$1" folder="$2" compiler
  compiler="$(python3 - "$preset" <<'PY'
import json, sys
presets = {p['name']: p for p in json.load(open('CMakePresets.json'))['configurePresets']}
name = sys.argv[1]
while name:
    preset = presets[name]
    if 'CMAKE_CXX_COMPILER' in preset.get('cacheVariables', {}):
        print(preset['cacheVariables']['CMAKE_CXX_COMPILER'])
        break
    name = preset.get('inherits')
PY
)"
  [ -n "$compiler" ] || return 0
  if [ -f "$folder/CMakeCache.txt" ] && ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=\(.*/\)\?$compiler\$" "$folder/CMakeCache.txt"; then
    rm -rf "$folder/CMakeCache.txt" "$folder/CMakeFiles"
  fi
}
