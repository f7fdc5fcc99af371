#!/usr/bin/env bash
# Time from check to installed for a release archive of the real application, split into
# download, verification and installation: builds a signed release of this build, serves it
# from the local server's release feed and updates a scratch installation from it. Then the
# same through the desktop window's user menu ("Check for updates" to "Update ready", with the
# longest main-thread stalls meanwhile), in a private desktop session with a local server on
# 8443, as the window expects: run it where that port is free.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build
scratch=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

mkdir -p "$scratch/feed"
"$build/server/vellumdesk-server" --local --data "$scratch/data" --listen 127.0.0.1:0 \
  --releases "$scratch/feed" >"$scratch/server.log" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 300); do
  port=$(sed -n 's|^Listening on https://127.0.0.1:\([0-9]*\)$|\1|p' "$scratch/server.log")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "the local server did not start" >&2; exit 1; }
feed="https://app.vellumdesk.localhost:$port/downloads"

scripts/make-release.sh --development-key --build-dir "$build" --out "$scratch/feed" --url-base "$feed" >/dev/null
archive=$(ls "$scratch"/feed/*.tar.gz)
echo "release archive: $(du -h "$archive" | cut -f1)"

key=$(base64 -w0 "$build/update-key/minisign.pub")
for run in 1 2 3; do
  rm -rf "$scratch/v1/lib/vellumdesk-desktop"
  cmake --install "$build" --prefix "$scratch/v1" >/dev/null
  printf 'run %s: ' "$run"
  "$build/bench/vellumdesk-update-bench" "$feed/latest.json" \
    "$key" "$scratch/v1/lib/vellumdesk-desktop" "$scratch/data/tls/server.pem"
done

echo "through the desktop window's user menu:"
scripts/with-desktop-session.sh node bench/support/run-typescript.mjs bench/update/update-ui.ts
