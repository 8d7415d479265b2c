#!/usr/bin/env bash
# Regenerates the translation catalogue from the sources with Qt's lupdate:
# new texts are added unfinished, texts whose source is unchanged keep their
# translation, texts no longer in the sources are dropped.
#   scripts/update-translations.sh [catalogue.ts ...]   (default: src/i18n/tamro_*.ts)
# The headers are parsed with the include roots the build uses, so tr() in a
# class of namespace tamro files under "tamro::Class", as it asks at run time.
# English is the source language: its catalogue (tamro_en.ts) holds only the
# "%n" texts, whose English singular and plural are written there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
lupdate="${LUPDATE:-$(command -v lupdate6 || echo /usr/lib/qt6/bin/lupdate)}"
if [ $# -gt 0 ]; then catalogues=("$@"); else catalogues=("$root"/src/i18n/tamro_*.ts); fi
list="$(mktemp)"
trap 'rm -f "$list"' EXIT
(cd "$root" && find src \( -name '*.cpp' -o -name '*.h' -o -name '*.qml' \) -print | LC_ALL=C sort) > "$list"
cd "$root"
for catalogue in "${catalogues[@]}"; do
  extra=()
  case "$(basename "$catalogue")" in
    tamro_en.ts) extra=(-pluralonly -source-language en -target-language en) ;;
  esac
  "$lupdate" -I src -I src/viewmodels -locations none -no-obsolete "${extra[@]}" "@$list" -ts "$catalogue"
done
