#!/usr/bin/env bash
# Installs what the build, the app and the tests need; does nothing when all is present.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libwebkit2gtk-4.1-dev webkit2gtk-driver libsecret-1-dev libbrotli-dev
  libsodium-dev libarchive-dev libcurl4-openssl-dev
  libboost1.81-dev libboost-url1.81-dev libicu-dev libssl-dev libldns-dev dnsmasq-base libxml2-dev
  libsqlite3-dev nlohmann-json3-dev libgtest-dev libgmock-dev
  xvfb xauth openbox dbus dbus-x11 gnome-keyring libsecret-tools
  brotli minisign imagemagick chromium wrk sqlite3 clang-format clang-tidy
  ffmpeg ghostscript fonts-urw-base35 groff perl espeak-ng poppler-utils xsltproc zip openssl
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  libpoppler-cpp-dev libqpdf-dev libhunspell-dev hunspell-en-us hunspell-en-gb hunspell-nl
  zlib1g-dev
)

missing=()
for pkg in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if ((${#missing[@]})); then
  echo "Installing Debian packages: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

node_ok=$(node -e 'const [a,b]=process.versions.node.split(".").map(Number);console.log(a>20||(a===20&&b>=19)?1:0)' 2>/dev/null || echo 0)
if [ "$node_ok" != 1 ]; then
  echo "Node.js 20.19 or newer is required (found: $(node --version 2>/dev/null || echo none))" >&2
  exit 1
fi

# npm ci only when the lockfile changed since the last install.
stamp=node_modules/.package-lock.sha256
want=$(sha256sum package-lock.json | cut -d' ' -f1)
if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$want" ]; then
  npm ci --no-audit --no-fund
  echo "$want" > "$stamp"
fi
