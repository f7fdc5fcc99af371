#!/usr/bin/env bash
# The static checks, with nothing built: the user interface's types, lint and formatting
# (prettier), the C++ formatting (clang-format) and clang-tidy over the C++. Every step runs even
# when an earlier one failed; each failed step prints "FAILED: <step>", and the exit status is the
# number of failed steps.
#   scripts/check.sh [--without-clang-tidy]
set -uo pipefail
export NPM_CONFIG_UPDATE_NOTIFIER=false
cd "$(dirname "$0")/.." || exit 1
clang_tidy=1
[ "${1:-}" = --without-clang-tidy ] && clang_tidy=0

failed=0
step() { # WHAT COMMAND...
  local what=$1
  shift
  "$@" || {
    echo "FAILED: $what" >&2
    failed=$((failed + 1))
  }
}

step "type-checking the user interface, scripts and tests" npm run --silent typecheck
step "linting the user interface (npm run lint)" npm run --silent lint
step "checking the user interface's formatting (npm run format)" npm run --silent format:check
step "checking the C++ formatting (clang-format -i on the files named)" npm run --silent format:cpp:check
[ "$clang_tidy" = 1 ] && step "clang-tidy over the C++ (scripts/clang-tidy.sh)" scripts/clang-tidy.sh
exit "$failed"
