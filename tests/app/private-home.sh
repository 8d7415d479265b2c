# Sourced by the app's shell tests: the app runs with its own HOME and XDG
# folders under $root, removed at exit, and (as root, as CI runs) without the
# web engine's sandbox, which refuses root.
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" XDG_CACHE_HOME="$root/cache"
mkdir -p "$HOME"
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
