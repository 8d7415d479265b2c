#!/usr/bin/env bash
# The desktop file validates and, installed in a private data folder, is the
# registered handler of tamro: links.
set -euo pipefail
desktop_file="$1"
desktop-file-validate "$desktop_file"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data/applications" "$work/bin" "$work/config"
cp "$desktop_file" "$work/data/applications/"
# GIO hides entries whose program is not on the PATH.
printf '#!/bin/sh\nexit 0\n' > "$work/bin/tamro"
chmod +x "$work/bin/tamro"
export PATH="$work/bin:$PATH" XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="$work/none" XDG_CONFIG_HOME="$work/config"

# The desktop database and a default, so gio prints its lists; only the
# MimeType line registers the handler.
update-desktop-database "$work/data/applications"
printf '[Default Applications]\nx-scheme-handler/tamro=com.tamro.Tamro.desktop\n' > "$work/config/mimeapps.list"
listing=$(gio mime x-scheme-handler/tamro)
echo "$listing"
# Listed among the registered handlers, i.e. through its MimeType line.
echo "$listing" | sed -n '/^Registered applications:/,/^[A-Z]/p' | grep -q $'^\tcom.tamro.Tamro.desktop$'
# Found by what a launcher's search is typed with, in English and German.
for key in Keywords 'Keywords\[de\]'; do
  grep -qE "^$key=([^;]+;){5,}\$" "$desktop_file" || { echo "the desktop file has no $key list"; exit 1; }
done
# The three launcher actions call the binary with --action.
for action in PlayPause Next Previous; do
  grep -qx "Exec=tamro --action=$action" "$desktop_file"
done
