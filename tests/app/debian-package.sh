#!/usr/bin/env bash
# `cpack -G DEB` from the build: the package's control fields (computed
# library dependencies, the runtime packages beside them, the recommendations),
# its file list, and an apt-get simulation finding every dependency in the
# system's archive.
#   debian-package.sh <build folder> <version>
set -euo pipefail
build="$1"; version="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb="$(ls "$work"/tamro_*.deb)"
info="$(dpkg-deb -I "$deb")"
echo "$info"
field() { dpkg-deb -f "$deb" "$1"; }
fail() { echo "debian-package.sh: $*"; exit 1; }
[ "$(field Package)" = tamro ] || fail "package name"
[ "$(field Version)" = "$version" ] || fail "version $(field Version), not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
[ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] || fail "no maintainer or description"
depends="$(field Depends)"; recommends="$(field Recommends)"
# Computed from the binary's libraries, and the packages loaded beside them.
for name in libc6 libqt6core6 libqt6gui6 libqt6webenginecore6 \
            qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtwebengine libqt6svg6 \
            fonts-noto-cjk fonts-noto-color-emoji; do
  grep -qE "(^|, |\| )$name( |,|$)" <<<"$depends" || fail "Depends lacks $name: $depends"
done
for name in gnome-keyring pipewire-pulse; do
  grep -qE "(^|, |\| )$name( |,|$)" <<<"$recommends" || fail "Recommends lacks $name: $recommends"
done
files="$(dpkg-deb -c "$deb")"
for path in ./usr/bin/tamro ./usr/share/applications/com.tamro.Tamro.desktop \
            ./usr/share/icons/hicolor/scalable/apps/com.tamro.Tamro.svg ./usr/share/metainfo/com.tamro.Tamro.metainfo.xml; do
  grep -qE " $path\$" <<<"$files" || fail "the package holds no $path"
done
# Nothing of the build's own folders or of the tests in the package.
if grep -E "/tests?/|/build/|tst_" <<<"$files"; then fail "test or build files in the package"; fi
# Every dependency resolves in the archive (simulated: nothing is installed).
if ! apt-get install -s -o Debug::NoLocking=1 "$deb" >"$work/apt.log" 2>&1 \
   || ! grep -q "^Inst tamro\|^tamro is already" "$work/apt.log"; then
  cat "$work/apt.log"; fail "apt-get cannot install the package"
fi
echo "debian-package.sh: $(basename "$deb") checked"
