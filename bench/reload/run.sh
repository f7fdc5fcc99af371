#!/usr/bin/env bash
# Reload to content of the admin's files list and a client's project page, desktop window and Chromium.
# Its settings (environment variables) are listed in bench/support/run-page-bench.sh.
exec "$(dirname "$0")/../support/run-page-bench.sh" reload "$@"
