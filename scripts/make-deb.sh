#!/usr/bin/env bash
# Builds the Debian package of the desktop application from the installed layout under
# /usr: scripts/make-deb.sh [BUILD_DIR]. Writes BUILD_DIR/vellumdesk-desktop_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
program="$build_dir/host/vellumdesk-desktop"
[ -x "$program" ] || { echo "build the host first (make native)" >&2; exit 1; }

version=$("$program" --version | awk '{print $2}')
arch=$(dpkg --print-architecture)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage/root" cmake --install "$build_dir" --prefix /usr --strip >/dev/null
mkdir -p "$stage/root/DEBIAN"
size=$(du -sk "$stage/root/usr" | cut -f1)
cat > "$stage/root/DEBIAN/control" <<CONTROL
Package: vellumdesk-desktop
Version: $version
Architecture: $arch
Maintainer: Vellumdesk <desktop@vellumdesk.example>
Installed-Size: $size
Depends: libwebkit2gtk-4.1-0, libgtk-3-0, libsecret-1-0, libsodium23, libarchive13, libcurl4, libbrotli1, pkexec | policykit-1
Section: net
Priority: optional
Description: Vellumdesk desktop wrapper
 The Vellumdesk client portal for creative agencies in its own window, with
 the session kept in the Secret Service and signed self-updates.
CONTROL
out="$build_dir/vellumdesk-desktop_${version}_${arch}.deb"
dpkg-deb --root-owner-group --build "$stage/root" "$out" >/dev/null
echo "$out"
