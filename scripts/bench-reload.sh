#!/usr/bin/env bash
# Reload to content in Chromium for the demo admin's files list and a client's project page.
# BENCH_RELOAD_COMPARE_WEB=<another built UI folder> measures that UI side by side in the same run.
# Not part of make test.
set -euo pipefail
cd "$(dirname "$0")/.."
for need in build/server/vellumdesk-server dist/web/index.html; do
  [ -e "$need" ] || { echo "missing $need (run make build first)" >&2; exit 1; }
done

out=$(mktemp -t vellumdesk-bench-reload.XXXXXX)
trap 'rm -f "$out" "$out.log"' EXIT
if ! BENCH_RELOAD_OUT="$out" npx vitest run --config tests/bench/vitest.config.ts reload-bench > "$out.log" 2>&1; then
  cat "$out.log" >&2
  exit 1
fi
cat "$out"
