#!/usr/bin/env bash
# Runs one row of the smoke run as uitest-mode.sh runs the app: its own
# session bus, a virtual X server, temporary HOME and XDG folders, the software
# scene graph (or the OpenGL one, on Mesa's software rasteriser, when the
# fourth argument is "gl"). The row fails on a QML error or a qrc:/ warning in
# its output; a failed row prints that output and its grabs stay in the shots
# folder.
set -euo pipefail
binary="$1"; row="$2"; shots="$3"; scene="${4:-software}"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" XDG_CACHE_HOME="$root/cache"
mkdir -p "$HOME" "$shots"
rm -f "$shots/$row"-*.png
unset TAMRO_UNIT_TEST UI_TEST_MODE SKIP_AUTH
export QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1
if [ "$scene" = gl ]; then
  unset QT_QUICK_BACKEND
  export QSG_RHI_BACKEND=opengl
else
  export QT_QUICK_BACKEND=software
fi
# The web engine frees some of its objects through a base of another size and
# keeps memory at exit (as the app's own defaults say).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}new_delete_type_mismatch=0:detect_leaks=0"
export TAMRO_UI_SHOTS="$shots"
# The engine names its start switches in this category (the web guard row reads them).
export QT_LOGGING_RULES="${QT_LOGGING_RULES:+$QT_LOGGING_RULES;}qt.webenginecontext.debug=true"
log="$root/smoke.log"
status=0
dbus-run-session -- bash "$(dirname "$0")/../support/with-xvfb.sh" -s "-screen 0 1400x900x24" "$binary" "$row" >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  cat "$log"
  echo "smoke row $row failed (status $status); its grabs: $shots/$row-*.png"
  exit 1
fi
if grep -E 'TypeError|ReferenceError|Unable to assign|Cannot read property|Binding loop|does not have a property|QQmlComponent|qrc:/' "$log"; then
  cat "$log"
  echo "smoke row $row: QML errors in the output; its grabs: $shots/$row-*.png"
  exit 1
fi
grep -E '^(PASS|Totals)' "$log" || true
