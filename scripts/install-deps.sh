#!/usr/bin/env bash
# Installs every Debian package the build, the app and the tests need.
# Idempotent: packages already present are skipped by apt-get.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache lld pkg-config git
  clang-16 libclang-rt-16-dev llvm-16
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-webengine-dev qt6-webengine-dev-tools qt6-webchannel-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtqml-workerscript
  qml6-module-qtwebengine qml6-module-qtwebchannel qml6-module-qt5compat-graphicaleffects
  qcoro-qt6-dev libsimdjson-dev libbenchmark-dev
  qt6-l10n-tools qt6-tools-dev
  libcld2-dev unicode-data
  libicu-dev libmecab-dev mecab-ipadic-utf8 fortunes-zh hunspell-th hunspell-bn hunspell-hi
  xvfb xauth xdotool xclip imagemagick dbus dbus-x11 libgl1-mesa-dri fonts-dejavu-core tzdata
  openbox
  sox
  qtkeychain-qt6-dev gnome-keyring libsecret-tools
  at-spi2-core python3-pyatspi
  qt6-image-formats-plugins imagemagick libglib2.0-dev openssl python3-dbusmock qml6-module-qtquick-shapes qml6-module-qt-labs-platform
  libqt6sql6-sqlite
  jq libmd4c-dev strace
  playerctl libglib2.0-bin desktop-file-utils
  qml6-module-qttest fonts-material-design-icons-iconfont gsettings-desktop-schemas
  qt6-shadertools-dev
  ffmpeg
  libpulse-dev pulseaudio-utils pipewire wireplumber pipewire-pulse
  pipewire-bin libpipewire-0.3-dev libpulse0
  webext-privacy-badger webext-keepassxc-browser
  libxcb-icccm4-dev x11-utils
)

# The app's runtime packages beside its libraries, as the Debian package's
# Depends lists them (packaging/CMakeLists.txt): the SVG plugin that draws the
# icon, Qt's own translations (the menus' key names in German), and fonts for
# every script (CJK) and for colour emoji. Then the
# packaging checks' tools: AppStream's validator, dpkg-shlibdeps, lintian
# (6.5 MB of Perl modules).
packages+=(
  libqt6svg6 qt6-translations-l10n fonts-noto-cjk fonts-noto-color-emoji
  appstream desktop-file-utils dpkg-dev lintian
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm packages that tests run on node (ajv for the generation-schema check).
command -v npm >/dev/null || $SUDO apt-get install -y -qq --no-install-recommends nodejs npm
(cd "$(dirname "$0")/../tests/services/intelligence/schema-check" && npm ci --no-audit --no-fund --silent)
# A recorded code-host release answer and the CommonMark examples for the
# release-notes and markdown tests.
(cd "$(dirname "$0")/../tests/services/whatsnew/npm-fixtures" && npm ci --no-audit --no-fund --silent)
# Real video descriptions for the tracklist tests; they skip without them.
(cd "$(dirname "$0")/../tools/chapter-descriptions" && npm ci --no-audit --no-fund --silent) \
  || echo "get-youtube-chapters unavailable: the tracklist tests on real descriptions will skip" >&2
