#!/usr/bin/env bash
# Installs, builds and runs every test suite; the last line is "N passed, N failed"
# summed over all suites. A step that cannot run (install, build) counts as one failure.
set -uo pipefail
export NPM_CONFIG_UPDATE_NOTIFIER=false NPM_CONFIG_FUND=false
cd "$(dirname "$0")/.."
root=$(pwd)
results="$root/build/test-results"

passed=0
failed=0
report() {
  echo
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit $?
}
step_failed() {
  echo "FAILED: $1" >&2
  failed=$((failed + 1))
}

scripts/install-deps.sh || { step_failed "installing dependencies"; report; }
npm run --silent build:web || { step_failed "building the user interface"; report; }
# The static checks of make check, each failed one counted (clang-tidy not yet).
scripts/check.sh --without-clang-tidy
failed=$((failed + $?))
{ cmake -S . -B build -G Ninja >/dev/null && cmake --build build; } || { step_failed "building the native programs"; report; }

rm -rf "$results"
mkdir -p "$results"

# Every suite runs inside one private desktop session (display, D-Bus, keyring).
scripts/with-desktop-session.sh scripts/run-suites.sh "$results"
suites_status=$?

while read -r p f; do
  passed=$((passed + p))
  failed=$((failed + f))
done < <(node scripts/count-results.mjs "$results")
if [ "$suites_status" -ne 0 ] && [ "$failed" -eq 0 ]; then
  step_failed "a test suite exited with status $suites_status but reported no failed test"
fi
report
