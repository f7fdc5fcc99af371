#!/usr/bin/env bash
# A 200 MB upload through the user interface's queue in Chromium beside curl sending the same
# file to a fresh signed address of the same local server: time ratio and the page's longest
# main-thread task while progress arrives. Not part of make test.
#   bench/upload-ui/run.sh [RUNS]   (default 5, or $BENCH_RUNS)
set -euo pipefail
cd "$(dirname "$0")/../.."
for need in build/server/vellumdesk-server dist/web/index.html; do
  [ -e "$need" ] || { echo "missing $need (run make build first)" >&2; exit 1; }
done
exec node bench/support/run-typescript.mjs bench/upload-ui/upload-ui.ts "$@"
