#!/usr/bin/env bash
# Runs each suite and leaves its machine-readable result in the folder given.
set -uo pipefail
cd "$(dirname "$0")/.."
results=$1
status=0

ctest --test-dir build --output-on-failure --timeout 300 --output-junit "$results/ctest.xml" || status=1
npx vitest run --project unit --passWithNoTests --reporter=default --reporter=json --outputFile.json="$results/vitest-unit.json" || status=1
npx vitest run --project e2e --passWithNoTests --reporter=default --reporter=json --outputFile.json="$results/vitest-e2e.json" || status=1
exit $status
