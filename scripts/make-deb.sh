#!/usr/bin/env bash
# Builds the Debian package of the desktop application from the installed layout under
# /usr: scripts/make-deb.sh [--development-key] [BUILD_DIR]. Writes
# BUILD_DIR/vellumdesk-desktop_<version>_<arch>.deb. A build that trusts the development
# update key a local build makes in BUILD_DIR/update-key is refused (anyone who can read the
# build tree could sign updates for it) unless --development-key asks for a local test package.
set -euo pipefail
cd "$(dirname "$0")/.."
development_key=no
if [ "${1:-}" = --development-key ]; then
  development_key=yes
  shift
fi
build_dir=${1:-build}

. scripts/lib/update-key.sh
if [ "$development_key" = no ] && carries_development_key "$build_dir"; then
  echo "this build trusts the development update key in $build_dir/update-key: configure it with" \
    "-DVELLUMDESK_UPDATE_PUBLIC_KEY=\$(base64 -w0 release.pub) for a package" \
    "(--development-key makes a local test package)" >&2
  exit 1
fi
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
