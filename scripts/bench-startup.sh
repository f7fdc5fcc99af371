#!/usr/bin/env bash
# Start-up, reload and memory of the desktop window beside MiniBrowser and Chromium in app mode,
# on the same built UI served by the local server. The local server listens on 8443, as the
# desktop window expects: run it where that port is free. Not part of make test.
#   scripts/bench-startup.sh            (starts its own private desktop session)
#   BENCH_STARTUP_RUNS=3 scripts/bench-startup.sh
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${VELLUMDESK_IN_DESKTOP_SESSION:-}" ]; then
  exec scripts/with-desktop-session.sh "$0" "$@"
fi
for need in build/server/vellumdesk-server build/host/vellumdesk-desktop dist/web/index.html \
    /usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser; do
  [ -e "$need" ] || { echo "missing $need (run make build first)" >&2; exit 1; }
done

out=$(mktemp -t vellumdesk-bench-startup.XXXXXX)
trap 'rm -f "$out" "$out.log"' EXIT
if ! BENCH_STARTUP_OUT="$out" npx vitest run --config tests/bench/vitest.config.ts startup-bench > "$out.log" 2>&1; then
  cat "$out.log" >&2
  exit 1
fi
cat "$out"
