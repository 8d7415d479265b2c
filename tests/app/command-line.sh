#!/usr/bin/env bash
# The real binary asked for its help, its version or with an unknown option,
# with no display and no session bus: each answers on the terminal and ends
# (stdout, or stderr for a misuse, status 2) and starts nothing, in English
# and German. Qt's options and the tests' are known beside them. A run still
# going after 60 s waits on something it should not (a display, a bus): the
# bound is that hang's, not a speed (a sanitized start on a loaded machine
# took more than 5 s).
#   command-line.sh <tamro binary> <version>
set -uo pipefail
app="$1"; version="$2"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" XDG_CACHE_HOME="$root/cache" \
  XDG_RUNTIME_DIR="$root/runtime" DBUS_SESSION_BUS_ADDRESS="unix:path=$root/no-bus"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
mkdir -p "$HOME"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# run <name> <status> <LANGUAGE> <arguments...>: the run's stdout and stderr in $root/<name>.out/.err.
run() {
  local name="$1" expected="$2" language="$3"; shift 3
  local status=0
  LANGUAGE="$language" LC_ALL= LANG=C.UTF-8 timeout 60 "$app" "$@" >"$root/$name.out" 2>"$root/$name.err" || status=$?
  if [ "$status" -eq 124 ]; then fail "$name: still running after 60 s"; fi
  [ "$status" -eq "$expected" ] || { fail "$name: status $status, not $expected"; cat "$root/$name.out" "$root/$name.err"; }
}
# has <name> <out|err> <text>
has() { grep -qF -- "$3" "$root/$1.$2" || { fail "$1: its std$2 lacks '$3'"; cat "$root/$1.$2"; }; }
empty() { [ ! -s "$root/$1.$2" ] || { fail "$1: its std$2 is not empty"; cat "$root/$1.$2"; }; }

for option in --help -h; do
  run "help$option" 0 en "$option"
  for text in "Usage: tamro [options] [link...]" "-h, --help" "-v, --version" "--action <name>" "PlayPause" "link"; do
    has "help$option" out "$text"
  done
  empty "help$option" err
  if grep -qiE "UITestMode|SkipAuth|platform" "$root/help$option.out"; then fail "help$option shows a hidden option"; fi
done
run help-german 0 de --help
for text in "Aufruf: tamro [Optionen] [Link...]" "Zeigt diese Hilfe." "Wiedergabeaktion" "--action <Name>"; do has help-german out "$text"; done
# The arguments' list names the link as the usage line does, in either language.
grep -qE '^  link +A tamro: link' "$root/help--help.out" || { fail "help: the list does not name 'link'"; cat "$root/help--help.out"; }
grep -qE '^  Link +Ein tamro:-Link' "$root/help-german.out" || { fail "help-german: the list does not name 'Link'"; cat "$root/help-german.out"; }

for option in --version -v; do
  run "version$option" 0 en "$option"
  [ "$(cat "$root/version$option.out")" = "Tamro $version" ] || { fail "version$option printed:"; cat "$root/version$option.out"; }
  empty "version$option" err
done

# Unknown options, and one without its value: one line naming it, the hint.
for written in --bogus -x --frobnicate=3; do
  run "unknown$written" 2 en "$written" tamro://play?v=a
  empty "unknown$written" out
  expected="tamro: unknown option '${written%%=*}'"
  [ "$(sed -n 1p "$root/unknown$written.err")" = "$expected" ] || { fail "unknown$written: not '$expected'"; cat "$root/unknown$written.err"; }
  [ "$(sed -n 2p "$root/unknown$written.err")" = "Try 'tamro --help' for more information." ] || fail "unknown$written: no hint"
  [ "$(wc -l <"$root/unknown$written.err")" -eq 2 ] || { fail "unknown$written: more than two lines"; cat "$root/unknown$written.err"; }
done
run missing-value 2 en --action
has missing-value err "tamro: Missing value after '--action'."
run unknown-german 2 de --bogus
has unknown-german err "tamro: unbekannte Option '--bogus'"
has unknown-german err "Rufen Sie 'tamro --help' auf"

# What launches pass today stays known: Qt's options (with their values),
# the tests' modes, a launcher action and links.
run qt-options 0 en -platform offscreen -reverse -style=Fusion -qmljsdebugger=port:1 --version
run test-modes 0 en -UITestMode -SkipAuth --action=Next tamro://play?v=a --help

# Nothing started: no folder of the app's, no lock, no log.
leftovers="$(find "$root" -mindepth 1 ! -name '*.out' ! -name '*.err' ! -path "$HOME")"
[ -z "$leftovers" ] || fail "the answers left files: $leftovers"
[ "$failed" -eq 0 ] && echo "help, version and misuse answered without a display or a bus"
exit "$failed"
