#!/usr/bin/env bash
# make bench: every benchmark in turn, each printing its own figures.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "== What loads before the first screen"
bench/boot-size/run.sh
echo
echo "== Desktop host beside MiniBrowser"
bench/host/run.sh
echo
echo "== Start-up and memory beside MiniBrowser and Chromium in app mode"
bench/startup/run.sh
echo
echo "== Reload to content: the admin's files list and a client's project page, desktop window and Chromium"
bench/reload/run.sh
echo
echo "== Self-update from check to installed"
bench/update/run.sh
echo
echo "== Search over a large organisation"
bench/search/run.sh
echo
echo "== Files: storage service transfers and a folder of 1,000 files"
bench/files/run.sh
echo
echo "== Document checks on the local server"
bench/preflight/run.sh
echo
echo "== A 200 MB upload through the UI beside curl"
bench/upload-ui/run.sh
echo
echo "== Viewers: a 500-page PDF and a 20-minute waveform, Chromium beside the desktop window"
bench/viewers/run.sh
echo
echo "== File browser: a folder of 5,000 files, Chromium beside the desktop window"
bench/browser/run.sh
echo
echo "== Local server under load"
bench/server/run.sh "$@"
