#!/usr/bin/env bash
# make bench: every benchmark in turn, each printing its own figures.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "== What loads before the first screen"
node scripts/measure-boot-size.mjs
echo
echo "== Desktop host beside MiniBrowser"
scripts/bench-host.sh
echo
echo "== Start-up and memory beside MiniBrowser and Chromium in app mode"
scripts/bench-page.sh startup
echo
echo "== Reload to content: the admin's files list and a client's project page, desktop window and Chromium"
scripts/bench-page.sh reload
echo
echo "== Self-update from check to installed"
scripts/bench-update.sh
echo
echo "== Search over a large organisation"
scripts/bench-search.sh
echo
echo "== Files: storage service transfers and a folder of 1,000 files"
scripts/bench-files.sh
echo
echo "== Document checks on the local server"
scripts/bench-preflight.sh
echo
echo "== A 200 MB upload through the UI beside curl"
scripts/bench-upload-ui.sh
echo
echo "== Viewers: a 500-page PDF and a 20-minute waveform, Chromium beside the desktop window"
scripts/bench-page.sh viewers
echo
echo "== File browser: a folder of 5,000 files, Chromium beside the desktop window"
scripts/bench-page.sh browser
echo
echo "== Local server under load"
scripts/bench-server.sh "$@"
