#!/usr/bin/env bash
# The package as it ships (make-package.sh: the stripped .deb), unpacked into
# a staging root: the binary, the desktop file, the icon and the metainfo
# land where a desktop looks for them, the two files validate, and the
# shipped binary runs on its own: started in UI-test mode with the source and
# build trees hidden from it (an empty mount over them in its own mount
# namespace), its window shows with its icon and its tray item (the icon
# test's checks, tst_appicons). Run on a private bus under Xvfb.
#   installed-app.sh <package folder> <source folder> <version> <icon test program>
set -euo pipefail
out="$1"; source_dir="$2"; version="$3"; checker="$4"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
dpkg-deb -x "$(ls "$out"/tamro_*.deb)" "$stage"
prefix="$stage/usr"
for file in bin/tamro share/applications/com.tamro.Tamro.desktop \
            share/icons/hicolor/scalable/apps/com.tamro.Tamro.svg share/metainfo/com.tamro.Tamro.metainfo.xml; do
  [ -f "$prefix/$file" ] || { echo "not installed: $file"; find "$stage" -type f; exit 1; }
done
desktop-file-validate "$prefix/share/applications/com.tamro.Tamro.desktop"
appstreamcli validate --no-net --strict "$prefix/share/metainfo/com.tamro.Tamro.metainfo.xml"
# The metainfo, desktop file and icon together, as a software centre reads them.
appstreamcli validate-tree --no-net "$stage"
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/com.tamro.Tamro.metainfo.xml" \
  || { echo "the metainfo names no release $version"; exit 1; }
# The installed files name no folder of the build.
if readelf -d "$prefix/bin/tamro" | grep -E 'R(UN)?PATH' | grep -qF "$source_dir"; then
  echo "the installed binary looks for libraries in the build tree:"; readelf -d "$prefix/bin/tamro" | grep PATH; exit 1
fi
TAMRO_APP_UNDER_TEST="$prefix/bin/tamro" TAMRO_APP_HIDDEN_FOLDER="$source_dir" TAMRO_UI_SHOTS="" "$checker"
echo "installed-app.sh: unpacked, validated, and the shipped binary showed its window"
