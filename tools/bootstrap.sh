#!/usr/bin/env bash
# Installs what building and testing the setup needs on a Debian machine.
# Idempotent and quick when everything is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

DEBIAN_PACKAGES=(
  # host build
  build-essential cmake ninja-build pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libbrotli-dev brotli
  # Linux shell: GTK and WebKitGTK
  libgtk-3-dev libwebkit2gtk-4.1-dev
  # Windows cross build, its payload installer and its tests
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 nsis wine64
  # desktop and browser tests
  xvfb xauth openbox xdotool x11-utils imagemagick chromium webp
  fonts-dejavu-core
  # benchmarks: a session bus of their own
  dbus-daemon
)

missing=()
for pkg in "${DEBIAN_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if ((${#missing[@]})); then
  echo "bootstrap: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The page's packages, only when the lock file changed since the last install.
if [ -f page/package-lock.json ]; then
  stamp=page/node_modules/.bootstrap-stamp
  if [ ! -f "$stamp" ] || ! cmp -s page/package-lock.json "$stamp"; then
    (cd page && npm ci --no-audit --no-fund)
    cp page/package-lock.json "$stamp"
  fi
fi
