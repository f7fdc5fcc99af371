#!/usr/bin/env bash
# Viewers: a 500-page PDF and a 20-minute waveform, Chromium beside the desktop window.
# Its settings (environment variables) are listed in bench/support/run-page-bench.sh.
exec "$(dirname "$0")/../support/run-page-bench.sh" viewers "$@"
