#!/usr/bin/env bash
# Builds a signed update release of the desktop application:
#   scripts/make-release.sh [--build-dir build] [--out DIR] [--key FILE]
#                           [--url-base URL] [--notes TEXT] [--development-key]
# Installs the application folder into a scratch prefix, packs it as
# vellumdesk-desktop-<version>-<platform>.tar.gz (its single top-level folder is the
# application folder), signs it with minisign (the trusted comment names the version) and
# writes latest.json naming it and its size for the platform keys <platform>-app and
# <platform>. A build that trusts the development key a local build makes in
# BUILD_DIR/update-key is refused: anyone who can read the build tree could sign for it.
# --development-key allows it, signing with that key, for a local test feed only; release
# keys live outside the repository.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build
out=""
key=""
url_base=""
notes=""
development_key=no
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --key) key=$2; shift 2 ;;
    --url-base) url_base=$2; shift 2 ;;
    --notes) notes=$2; shift 2 ;;
    --development-key) development_key=yes; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
out=${out:-$build_dir/releases}

. scripts/lib/update-key.sh
if [ "$development_key" = yes ]; then
  key=${key:-$build_dir/update-key/minisign.key}
elif carries_development_key "$build_dir"; then
  echo "this build trusts the development update key in $build_dir/update-key: configure it with" \
    "-DVELLUMDESK_UPDATE_PUBLIC_KEY=\$(base64 -w0 release.pub) for a release" \
    "(--development-key makes a local test feed)" >&2
  exit 1
fi
[ -n "$key" ] || { echo "--key names the release signing key" >&2; exit 2; }
if [ -z "$url_base" ]; then
  endpoint=$(sed -n 's/^VELLUMDESK_UPDATE_ENDPOINT:STRING=//p' "$build_dir/CMakeCache.txt")
  url_base=${endpoint%/latest.json}
fi
case "$url_base" in https://*) ;; *) echo "--url-base must be an https:// address" >&2; exit 2 ;; esac
[ -f "$key" ] || { echo "no signing key at $key" >&2; exit 1; }
program="$build_dir/host/vellumdesk-desktop"
[ -x "$program" ] || { echo "build the host first (make native)" >&2; exit 1; }

version=$("$program" --version | awk '{print $2}')
case "$(uname -m)" in
  x86_64) platform=linux-x86_64 ;;
  aarch64) platform=linux-aarch64 ;;
  *) platform="linux-$(uname -m)" ;;
esac
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

cmake --install "$build_dir" --prefix "$stage/prefix" --strip >/dev/null
mv "$stage/prefix/lib/vellumdesk-desktop" "$stage/Vellumdesk"
mkdir -p "$out"
archive="vellumdesk-desktop-$version-$platform.tar.gz"
tar --owner=0 --group=0 --numeric-owner -C "$stage" -czf "$out/$archive" Vellumdesk
rm -f "$out/$archive.minisig"
minisign -S -q -s "$key" -m "$out/$archive" -t "vellumdesk-desktop $version $platform"

VERSION="$version" NOTES="$notes" URL="$url_base/$archive" PLATFORM="$platform" \
  SIZE="$(stat -c %s "$out/$archive")" \
  SIGNATURE="$(base64 -w0 "$out/$archive.minisig")" \
  PUB_DATE="$(date -u +%Y-%m-%dT%H:%M:%SZ)" node -e '
    const e = process.env;
    const entry = { url: e.URL, signature: e.SIGNATURE, size: Number(e.SIZE) };
    const manifest = {
      version: e.VERSION,
      notes: e.NOTES,
      pub_date: e.PUB_DATE,
      platforms: { [e.PLATFORM + "-app"]: entry, [e.PLATFORM]: entry },
    };
    process.stdout.write(JSON.stringify(manifest, null, 2) + "\n");
  ' > "$out/latest.json.new"
mv "$out/latest.json.new" "$out/latest.json"
echo "$out/$archive"
