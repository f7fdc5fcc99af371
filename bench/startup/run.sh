#!/usr/bin/env bash
# Start-up to the first screen and memory, the desktop window beside MiniBrowser and Chromium in app mode.
# Its settings (environment variables) are listed in bench/support/run-page-bench.sh.
exec "$(dirname "$0")/../support/run-page-bench.sh" startup "$@"
