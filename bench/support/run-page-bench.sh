#!/usr/bin/env bash
# Runs one page benchmark, bench/NAME/NAME-bench.ts, in Chromium and in the desktop window side
# by side, and prints its figures:
#   viewers  a 500-page PDF in continuous mode and the waveform of a 20-minute recording
#            (BENCH_VIEWERS=waveform or pdf for one of them; BENCH_WAVEFORM_RUNS=5 computes the
#            waveform five times)
#   browser  the file browser with folders of 5,000 files
#   startup  start-up and memory beside MiniBrowser and Chromium in app mode
#            (BENCH_STARTUP_RUNS=3 for fewer runs; BENCH_MEMORY_BREAKDOWN=FILE writes every memory
#            reading per process and per kind of mapping; BENCH_OPEN_ONLY=REGEX opens only the
#            files whose names match, to see what one viewer leaves behind; BENCH_SETTLE_MS=15000
#            for longer rests before each memory reading than the 3 s default)
#   reload   reload to content of the admin's files list and a client's project page
#            (BENCH_RELOAD_RUNS=3 for fewer runs; another build side by side, reload for
#            reload: BENCH_RELOAD_COMPARE_WEB=<its built UI folder> in Chromium,
#            BENCH_RELOAD_COMPARE_HOST=<its host binary> in the desktop window)
# The local server listens on 8443, as the desktop window expects: run it where that port is
# free. Not part of make test.
#   bench/support/run-page-bench.sh NAME   (starts its own private desktop session)
set -euo pipefail
cd "$(dirname "$0")/../.."
name=${1:-}
if [[ ! $name =~ ^[a-z-]+$ || ! -f bench/$name/$name-bench.ts ]]; then
  echo "usage: bench/support/run-page-bench.sh NAME, one of: $(cd bench && ls -- */*-bench.ts | sed 's|/.*||' | tr '\n' ' ')" >&2
  exit 2
fi
if [ -z "${VELLUMDESK_IN_DESKTOP_SESSION:-}" ]; then
  exec scripts/with-desktop-session.sh "$0" "$@"
fi
for need in build/server/vellumdesk-server build/host/vellumdesk-desktop dist/web/index.html build/samples/voiceover.mp3 \
    /usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser; do
  [ -e "$need" ] || { echo "missing $need (run make build first)" >&2; exit 1; }
done

out=$(mktemp -t "vellumdesk-bench-$name.XXXXXX")
trap 'rm -f "$out" "$out.log"' EXIT
if ! BENCH_OUT="$out" npx vitest run --config bench/support/vitest.config.ts "$name-bench" > "$out.log" 2>&1; then
  cat "$out.log" >&2
  # The figures of a host measured before the failure are still worth seeing.
  cat "$out"
  exit 1
fi
cat "$out"
