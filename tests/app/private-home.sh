# Sourced by the app's shell tests: the app runs with its own HOME and XDG
# folders under $root, removed at exit, and (as root, as CI runs) without the
# web engine's sandbox, which refuses root.
root="$(mktemp -d)"
# The UI driver empties the app's folders under it between the test
# functions of one process, and nothing outside it.
export TAMRO_UI_PRIVATE_ROOT="$root"
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" XDG_CACHE_HOME="$root/cache"
mkdir -p "$HOME"
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
# A session bus of its own: without one, the first call to the session bus
# under X autolaunches a daemon through the display, and that handshake
# sometimes never answers, which froze the app at start.
bus="$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1)"
export DBUS_SESSION_BUS_ADDRESS="$(sed -n 1p <<<"$bus")"
bus_pid="$(sed -n 2p <<<"$bus")"
trap 'kill "$bus_pid" 2>/dev/null || true; rm -rf "$root"' EXIT
