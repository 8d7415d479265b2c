#!/usr/bin/env bash
# Runs in-process UI test functions (tests/support/UiDriver) under a
# virtual X server with its own HOME and XDG folders, as uitest-mode.sh runs
# the app, on the software scene graph (or the OpenGL one, on Mesa's software
# rasteriser, when the third argument is "gl"). The second argument names the
# functions (with their data rows), several apart by spaces: they share the
# process, each starting on an empty profile. Grabs go to TAMRO_UI_SHOTS
# when set, else beside the build.
#   uidriver.sh <program> "<function[:row]>..." [software|gl]
set -euo pipefail
binary="$1"; read -ra functions <<<"$2"; scene="${3:-software}"
source "$(dirname "$0")/private-home.sh"
unset QT_QPA_PLATFORM TAMRO_UNIT_TEST
if [ "$scene" = gl ]; then
  unset QT_QUICK_BACKEND
  export QSG_RHI_BACKEND=opengl
else
  export QT_QUICK_BACKEND=software
fi
# The web engine frees some of its objects through a base of another size and
# keeps memory at exit (as the app's own defaults say).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}new_delete_type_mismatch=0:detect_leaks=0"
export TAMRO_UI_SHOTS="${TAMRO_UI_SHOTS:-$PWD/ui-shots}"
# Every line the app wrote stays in a failed run's log (Qt Test keeps the
# first 2,000 by default, and a long walk writes more before it fails).
bash "$(dirname "$0")/../support/with-xvfb.sh" -s "-screen 0 1400x900x24" "$binary" -maxwarnings 0 "${functions[@]}"
