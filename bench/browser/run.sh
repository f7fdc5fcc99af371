#!/usr/bin/env bash
# File browser: a folder of 5,000 files, Chromium beside the desktop window.
# Its settings (environment variables) are listed in bench/support/run-page-bench.sh.
exec "$(dirname "$0")/../support/run-page-bench.sh" browser "$@"
