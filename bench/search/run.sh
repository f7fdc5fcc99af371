#!/usr/bin/env bash
# Search over a large organisation: seeds a fresh database (files, projects, folders, clients and
# their users, the index kept by the production triggers), rebuilds the index once, prints its
# size, then searches from many threads at once and prints latency and CPU per search (all, staff
# and client users apart) with the costliest searches.
# Not part of make test.
#   bench/search/run.sh [FILES] [PROJECTS] [THREADS] [SECONDS] [DATABASE]   (default 100000 2000 20 15)
# DATABASE keeps the seeded database at that path and reuses it on later runs.
set -euo pipefail
cd "$(dirname "$0")/../.."
binary=build/bench/vellumdesk-search-bench
[ -x "$binary" ] || { echo "build the server first (make native)" >&2; exit 1; }
"$binary" "${1:-100000}" "${2:-2000}" "${3:-20}" "${4:-15}" ${5:+"$5"}
