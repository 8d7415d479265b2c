#!/usr/bin/env bash
# `cpack -G DEB` from the build into a folder of its own, as the README's
# release line makes the package: the .deb and its tamro-dbgsym .ddeb, for
# the package checks (debian-package.sh, installed-app.sh).
#   make-package.sh <build folder> <package folder>
set -euo pipefail
build="$1"; out="$2"
rm -rf "$out"; mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out") >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
# CPack's staging copy of the install (hundreds of MB in a sanitized build).
rm -rf "$out/_CPack_Packages"
ls -l "$out"/*.deb "$out"/*.ddeb
