#!/usr/bin/env bash
# The package make-package.sh made from the build: its control fields
# (computed library dependencies, and the packages of what the app imports
# and opens, read from its sources), its file list, every ELF file stripped
# with its symbols in tamro-dbgsym, the changelog, manual page, run path and
# md5sums Debian expects, and an apt-get simulation finding every dependency
# in the system's archive. A build that is not sanitized (the release preset)
# is held to the shipped package's size, to Debian's hardening and to lintian
# too.
#   debian-package.sh <package folder> <build folder> <source folder> <version> <Qt QML folder> <Qt plugin folder>
set -euo pipefail
out="$1"; build="$2"; source_dir="$3"; version="$4"; qml_dir="$5"; plugin_dir="$6"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
deb="$(ls "$out"/tamro_*.deb)"
ddeb="$(ls "$out"/tamro-dbgsym_*.ddeb)"
dpkg-deb -I "$deb"
field() { dpkg-deb -f "$1" "$2"; }
fail() { echo "debian-package.sh: $*"; exit 1; }
[ "$(field "$deb" Package)" = tamro ] || fail "package name"
[ "$(field "$deb" Version)" = "$version" ] || fail "version $(field "$deb" Version), not $version"
[ "$(field "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
[ -n "$(field "$deb" Maintainer)" ] && [ -n "$(field "$deb" Description)" ] || fail "no maintainer or description"
# The description's lines within 80 columns, as Debian's tools show them.
if awk 'length($0) > 80' <<<"$(field "$deb" Description)" | grep .; then fail "a description line is longer than 80"; fi
depends="$(field "$deb" Depends)"; recommends="$(field "$deb" Recommends)"
names() { grep -qE "(^|, |\| )$1( |,|$)" <<<"$2"; }
# Computed from the binary's libraries, and what is loaded beside them that
# the sources do not name (image formats, fonts).
for name in libc6 libqt6core6 libqt6gui6 libqt6webenginecore6 libqt6svg6 qt6-image-formats-plugins \
            fonts-dejavu-core fonts-noto-cjk fonts-noto-color-emoji; do
  names "$name" "$depends" || fail "Depends lacks $name: $depends"
done
for name in gnome-keyring pipewire-pulse fonts-noto-core; do
  names "$name" "$recommends" || fail "Recommends lacks $name: $recommends"
done
# What the app imports and opens, from its sources: an import in Depends, a
# file it opens in Depends or Recommends.
needs="$(python3 "$source_dir/tests/app/package-needs.py" "$source_dir" "$qml_dir" "$plugin_dir")"
echo "$needs"
if grep '^UNOWNED' <<<"$needs"; then fail "no installed package holds what the app needs (above)"; fi
while read -r package kind why; do
  if [ "$kind" = Depends ]; then
    names "$package" "$depends" || fail "Depends lacks $package ($why): $depends"
  else
    names "$package" "$depends" || names "$package" "$recommends" || fail "neither Depends nor Recommends names $package ($why)"
  fi
done <<<"$needs"
files="$(dpkg-deb -c "$deb")"
for path in ./usr/bin/tamro ./usr/share/applications/com.tamro.Tamro.desktop \
            ./usr/share/icons/hicolor/scalable/apps/com.tamro.Tamro.svg ./usr/share/metainfo/com.tamro.Tamro.metainfo.xml \
            ./usr/share/doc/tamro/changelog.gz ./usr/share/man/man1/tamro.1.gz; do
  grep -qE " $path\$" <<<"$files" || fail "the package holds no $path"
done
# Nothing of the build's own folders or of the tests in the package.
if grep -E "/tests?/|/build/|tst_" <<<"$files"; then fail "test or build files in the package"; fi
# Every ELF file stripped (no symbol table, no debug sections), and its debug
# information in the dbgsym package under its build id.
[ "$(field "$ddeb" Package)" = tamro-dbgsym ] || fail "the debug package is $(field "$ddeb" Package)"
grep -qE "^tamro \(= $version\)" <<<"$(field "$ddeb" Depends)" || fail "tamro-dbgsym depends on $(field "$ddeb" Depends)"
dpkg-deb -x "$deb" "$work/root"
dpkg-deb -x "$ddeb" "$work/debug"
elves=()
while IFS= read -r -d '' file; do
  head -c 4 "$file" | grep -q "ELF" || continue
  elves+=("$file")
  name="${file#"$work/root"}"
  sections="$(readelf -S -W "$file")"
  if grep -qE ' \.(symtab|debug_[a-z]+) ' <<<"$sections"; then fail "$name is not stripped"; fi
  id="$(readelf -n "$file" | sed -n 's/.*Build ID: //p')"
  [ -n "$id" ] || fail "$name has no build id"
  symbols="$work/debug/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug"
  [ -f "$symbols" ] || fail "tamro-dbgsym holds no symbols for $name (build id $id)"
  readelf -S -W "$symbols" | grep -q ' \.debug_info ' || fail "the symbols of $name hold no debug information"
done < <(find "$work/root" -type f -print0)
[ "${#elves[@]}" -gt 0 ] || fail "no ELF file in the package"
# Symbol files are data, read-only as Debian's own debug packages have them.
if dpkg-deb -c "$ddeb" | grep -E '^-' | grep -vE '^-rw-r--r-- '; then fail "tamro-dbgsym holds files not of mode 0644 (above)"; fi
# The changelog's latest entry is this version; the manual page reads.
top="$(zcat "$work/root/usr/share/doc/tamro/changelog.gz" | head -1)"
[[ "$top" == "tamro ($version) "* ]] || fail "the changelog's latest entry is not $version: $top"
manual="$(man -l "$work/root/usr/share/man/man1/tamro.1.gz" 2>/dev/null)"
for option in "--action=" "-h, --help" "-v, --version"; do
  grep -qF -- "$option" <<<"$manual" || fail "the manual page does not name $option"
done
# The installed binary has no run path but its own libraries' folder (a
# build with shared layer libraries): $ORIGIN would load a stray library.
runpath="$(readelf -d "$work/root/usr/bin/tamro" | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]/\2/p')"
if grep -q '^TAMRO_SHARED_LIBS:BOOL=ON' "$build/CMakeCache.txt"; then
  [ "$runpath" = '$ORIGIN/../lib/tamro' ] || fail "usr/bin/tamro has the run path '$runpath'"
else
  [ -z "$runpath" ] || fail "usr/bin/tamro has the run path '$runpath'"
fi
# Each package's md5sums names its own files, relative to the root, and
# they match (what dpkg --verify checks once installed).
for pair in "$deb:$work/root" "$ddeb:$work/debug"; do
  package="${pair%%:*}"; root="${pair#*:}"
  sums="$(dpkg-deb -I "$package" md5sums)"
  if grep -vE '^[0-9a-f]{32}  usr/' <<<"$sums"; then fail "$(basename "$package")'s md5sums names files outside its root"; fi
  (cd "$root" && md5sum --quiet -c) <<<"$sums" || fail "$(basename "$package")'s md5sums does not match its files"
done
# The shipped form: a release build's package and binary (17.8 MB stripped,
# 283 MB with its debug information; the package 100 MB unstripped).
if grep -q '^TAMRO_SANITIZE:BOOL=OFF' "$build/CMakeCache.txt"; then
  deb_size="$(stat -c %s "$deb")"; binary_size="$(stat -c %s "$work/root/usr/bin/tamro")"
  [ "$deb_size" -le $((40 * 1024 * 1024)) ] || fail "the package is $deb_size bytes"
  [ "$binary_size" -le $((40 * 1024 * 1024)) ] || fail "usr/bin/tamro is $binary_size bytes"
  echo "debian-package.sh: package $deb_size bytes, usr/bin/tamro $binary_size bytes"
  # Hardened as Debian builds its packages: the stack protector's and the
  # fortified functions' checks imported, every symbol bound at start and
  # the relocations read-only after it (full RELRO).
  for file in "${elves[@]}"; do
    name="${file#"$work/root"}"
    imports="$(readelf --dyn-syms -W "$file" | awk '$7 == "UND" { print $8 }')"
    grep -q '^__stack_chk_fail@' <<<"$imports" || fail "$name has no stack protector (no __stack_chk_fail)"
    grep -qE '^__[a-z0-9_]+_chk@' <<<"$imports" || fail "$name calls no fortified function (no __*_chk)"
    dynamic="$(readelf -d -W "$file")"
    grep -qE '\(BIND_NOW\)|\(FLAGS(_1)?\) .*\bNOW\b' <<<"$dynamic" || fail "$name is not bound now (no BIND_NOW)"
    readelf -l -W "$file" | grep -q 'GNU_RELRO' || fail "$name has no RELRO segment"
  done
  # Debian's own checks, when lintian is installed: nothing but the tags
  # that wait on the owner (a licence file, a maintainer's address).
  if command -v lintian >/dev/null; then
    lintian --tag-display-limit 0 "$deb" "$ddeb" >"$work/lintian.log" 2>&1 || true
    cat "$work/lintian.log"
    owners='no-copyright-file|malformed-contact|bogus-mail-host-in-debian-changelog'
    if grep -E '^[EW]: ' "$work/lintian.log" | grep -vE "^[EW]: [^ ]+ ($owners)( |$)"; then
      fail "lintian reports the errors or warnings above"
    fi
    if grep -E '^[A-Z]: [^ ]+ hardening-' "$work/lintian.log"; then fail "lintian finds the binary not hardened (above)"; fi
    # Anything but its tags (and its notice to root) is lintian failing.
    if grep -vE '^([EWIPXNO]: |running with root privileges)' "$work/lintian.log"; then fail "lintian did not run"; fi
  else
    echo "debian-package.sh: lintian is not installed; the package's Debian checks are skipped"
  fi
fi
# Every dependency resolves in the archive (simulated: nothing is installed).
if ! apt-get install -s -o Debug::NoLocking=1 "$deb" >"$work/apt.log" 2>&1 \
   || ! grep -q "^Inst tamro\|^tamro is already" "$work/apt.log"; then
  cat "$work/apt.log"; fail "apt-get cannot install the package"
fi
echo "debian-package.sh: $(basename "$deb") and $(basename "$ddeb") checked (${#elves[@]} ELF files stripped)"
