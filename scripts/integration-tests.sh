#!/usr/bin/env bash
# Runs the `integration` tests (built by the dev preset) on a private session
# bus with an unlocked gnome-keyring-daemon; HOME and every XDG user folder
# live in a temporary folder, so nothing touches the user's own keyring.
set -euo pipefail
cd "$(dirname "$0")/.."

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
home="$root/home"
mkdir -p "$home/.local/share" "$home/.config" "$home/.cache" "$home/.local/state" "$root/runtime"
chmod 700 "$root/runtime"

# Accessibility tests need an X server for Qt's AT-SPI bridge; without a
# display, a virtual one.
x11=()
[ -n "${DISPLAY:-}" ] || x11=(bash tests/support/with-xvfb.sh)

# The audio tests start their own PipeWire in the runtime folder: a server,
# remote or socket folder named in the environment (PULSE_SERVER,
# PIPEWIRE_REMOTE, PIPEWIRE_RUNTIME_DIR, ...) would lead them, their tools and
# the code under test into the developer's own audio session.
unset_audio=()
for name in $(compgen -e); do
  case "$name" in
    PULSE_*|PIPEWIRE_*) unset_audio+=(-u "$name") ;;
  esac
done

# `echo ""` rather than no input: without a line the daemon tries to prompt.
env -u DBUS_SESSION_BUS_ADDRESS "${unset_audio[@]}" \
  HOME="$home" \
  XDG_DATA_HOME="$home/.local/share" \
  XDG_CONFIG_HOME="$home/.config" \
  XDG_CACHE_HOME="$home/.cache" \
  XDG_STATE_HOME="$home/.local/state" \
  XDG_RUNTIME_DIR="$root/runtime" \
  "${x11[@]}" dbus-run-session -- sh -c 'echo "" | gnome-keyring-daemon --unlock --components=secrets >/dev/null; ctest --preset dev -L integration --output-on-failure "$@"' sh "$@"
