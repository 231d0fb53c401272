#!/usr/bin/env bash
# Installs the Debian 12 packages the program needs to build, run and test.
# Quick when everything is already there: it only calls apt for what is missing.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-multimedia-dev qt6-image-formats-plugins libgl-dev
  qt6-base-private-dev  # the tests plug screens in and out of the offscreen platform
  qt6-translations-l10n  # built into the program: Qt's own dialogs and buttons in Chinese
  libxlsxwriter-dev libzip-dev libx11-dev
  fonts-wqy-microhei fonts-wqy-zenhei
  libsodium-dev  # the draw record: the seed, SHA-256 and HMAC-SHA256
  gstreamer1.0-plugins-good gstreamer1.0-libav
  libxtst-dev libxrandr-dev  # the X server tests: two monitors, a key typed as a keyboard would
  xvfb xauth pulseaudio pulseaudio-utils poppler-utils libbenchmark-dev
  xdotool x11-utils  # the installed program driven by keys as an ordinary user, its window looked up
  imagemagick  # the photo-import bench compares with convert -thumbnail
  python3-openpyxl  # an independent reader of the workbooks we write
  dpkg-dev desktop-file-utils appstream lintian  # the package: its library dependencies, menu entry, metainfo and policy checked
  clang libclang-rt-14-dev llvm  # the loaders' fuzzers: libFuzzer runtime, symbolized reports
)

missing=()
for p in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
