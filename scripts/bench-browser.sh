#!/usr/bin/env bash
# Measures the file browser with a folder of 5,000 files in Chromium and in the desktop window side
# by side: navigation to the rows painted, a sort change to the next paint, and the page's memory.
# The local server listens on 8443, as the desktop window expects: run it where that port is free.
# Not part of make test.
#   scripts/bench-browser.sh            (starts its own private desktop session)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${VELLUMDESK_IN_DESKTOP_SESSION:-}" ]; then
  exec scripts/with-desktop-session.sh "$0" "$@"
fi
for need in build/server/vellumdesk-server build/host/vellumdesk-desktop dist/web/index.html; do
  [ -e "$need" ] || { echo "missing $need (run make build first)" >&2; exit 1; }
done

out=$(mktemp -t vellumdesk-bench-browser.XXXXXX)
trap 'rm -f "$out" "$out.log"' EXIT
if ! BENCH_BROWSER_OUT="$out" npx vitest run --config tests/bench/vitest.config.ts browser-bench > "$out.log" 2>&1; then
  cat "$out.log" >&2
  exit 1
fi
cat "$out"
