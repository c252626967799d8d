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
  # fuzzing: clang with libFuzzer and the sanitizers' runtimes; the C++ sources' format
  clang libclang-rt-14-dev clang-format
  # unpacks the Brotli decoder's Debian source for the Windows build
  dpkg-dev
  # desktop and browser tests
  xvfb xauth openbox xdotool x11-utils imagemagick chromium webp
  # reading the real window as a screen reader does: the session and accessibility buses
  at-spi2-core dbus-x11 python3-pyatspi
  # the real window's sky at a held hour (the clock of the setup and its web view)
  faketime
  # the whole-system tier on a loaded machine (E2E_LOAD, tests/e2e/with-cpu-load.sh)
  stress-ng
  fonts-dejavu-core
  # benchmarks: a session bus of their own
  dbus-daemon
  # shipping: reading and testing NSIS payloads (7zz), Authenticode signing, test certificates
  7zip osslsigncode openssl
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

# The WebView2 SDK's headers for the Windows build, from NuGet through the .NET SDK's own client.
WEBVIEW2_SDK=build/webview2-sdk
if ! compgen -G "$WEBVIEW2_SDK/microsoft.web.webview2/*/build/native/include/WebView2.h" >/dev/null; then
  if ! command -v dotnet >/dev/null; then
    echo "bootstrap: the .NET SDK (dotnet) is needed to restore the WebView2 SDK" >&2
    exit 1
  fi
  DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 \
    dotnet restore tools/webview2-sdk/webview2-sdk.csproj --packages "$WEBVIEW2_SDK"
fi

# PowerShell, as a .NET tool, to parse-check the script a person runs on Windows
# (tools/windows-check.ps1); the Windows build's tests look for it in ~/.dotnet/tools.
if ! command -v pwsh >/dev/null && [ ! -x "$HOME/.dotnet/tools/pwsh" ]; then
  DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 \
    dotnet tool install --global PowerShell --version 7.6.9
fi

# The Brotli decoder for the Windows build: Debian ships it for Linux only, so its Debian source
# package is unpacked here and compiled by the cross build. A private source list keeps the
# machine's own apt configuration untouched.
BROTLI_SOURCE=build/third-party/brotli
if [ ! -f "$BROTLI_SOURCE/c/include/brotli/decode.h" ]; then
  apt_dir=$(mktemp -d "${TMPDIR:-/tmp}/nyxol-apt-XXXXXX")
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/get"
  . /etc/os-release
  # The Debian mirror this machine's apt already uses for its release.
  mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' |
           awk -v release="$VERSION_CODENAME" '$2 == release { print $1; exit }')
  if [ -z "$mirror" ]; then
    echo "bootstrap: no Debian mirror for $VERSION_CODENAME in apt's configuration" >&2
    exit 1
  fi
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $VERSION_CODENAME main" \
    >"$apt_dir/sources.list"
  apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/nonexistent
               -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
  # As root, apt would hand the download to its own user, who cannot write to this folder.
  [ "$(id -u)" -eq 0 ] && apt_options+=(-o APT::Sandbox::User=root)
  apt-get -qq "${apt_options[@]}" update
  (cd "$apt_dir/get" && apt-get -qq "${apt_options[@]}" source --download-only brotli 2>/dev/null)
  rm -rf "$BROTLI_SOURCE" && mkdir -p "$BROTLI_SOURCE"
  tar -xzf "$apt_dir"/get/brotli_*.orig.tar.gz -C "$BROTLI_SOURCE" --strip-components=1
  rm -rf "$apt_dir"
fi
