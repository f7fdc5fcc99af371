#!/usr/bin/env bash
# Measures the viewers in Chromium and in the desktop window side by side: a 500-page PDF in
# continuous mode (time to the first page, memory after scrolling through every page against
# after the first screen, a jump to page 400) and the waveform of a 20-minute recording (time,
# longest event-loop gap). The local server listens on 8443, as the desktop window expects:
# run it where that port is free. Not part of make test.
#   scripts/bench-viewers.sh            (starts its own private desktop session)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${VELLUMDESK_IN_DESKTOP_SESSION:-}" ]; then
  exec scripts/with-desktop-session.sh "$0" "$@"
fi
for need in build/server/vellumdesk-server build/host/vellumdesk-desktop build/samples/voiceover.mp3; do
  [ -e "$need" ] || { echo "missing $need (run make native first)" >&2; exit 1; }
done

out=$(mktemp -t vellumdesk-bench-viewers.XXXXXX)
trap 'rm -f "$out" "$out.log"' EXIT
if ! BENCH_VIEWERS_OUT="$out" npx vitest run --config tests/bench/vitest.config.ts viewers-bench > "$out.log" 2>&1; then
  cat "$out.log" >&2
  exit 1
fi
cat "$out"
