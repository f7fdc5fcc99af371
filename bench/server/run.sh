#!/usr/bin/env bash
# Measures the local server on loopback with wrk: requests per second and p99 latency of
# GET /api/auth/get-session and GET /api/portal/me at 50 connections with a bearer token, p99 at
# 500 concurrent keep-alive connections, and the server's resident memory idle and at its peak.
# Not part of make test.
#   bench/server/run.sh [DURATION]   (default 20s per endpoint)
# BENCH_SERVER=PROGRAM benchmarks another build of the server (before and after a change).
set -euo pipefail
cd "$(dirname "$0")/../.."
. bench/support/local-server.sh
duration=${1:-20s}
binary=${BENCH_SERVER:-build/server/vellumdesk-server}
[ -x "$binary" ] || { echo "build the server first (make native)" >&2; exit 1; }
command -v wrk >/dev/null || { echo "wrk is not installed (scripts/install-deps.sh)" >&2; exit 1; }

work=$(mktemp -d -t vellumdesk-bench.XXXXXX)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# All load comes from one address here, so the per-address connection cap is raised for the run.
extra_options=()
"$binary" --help | grep -q -- --max-connections-per-address &&
  extra_options=(--max-connections-per-address 1000)
start_local_server "$binary" "$work/data" "$work/server.log" "${extra_options[@]}"
token=$(sign_in admin@studio-north.test)

memory() { grep -E "^$1" "/proc/$server_pid/status" | awk '{print $2 " kB"}'; }
# CPU seconds the server spent (user and system), to tell its cost apart from the machine's load.
cpu_seconds() { awk -v hz="$(getconf CLK_TCK)" '{print ($14 + $15) / hz}' "/proc/$server_pid/stat"; }
echo "Server idle, signed in: RSS $(memory VmRSS)"

run() {
  local label=$1 host=$2 path=$3 connections=$4
  echo
  echo "== $label: GET $path on $host, $connections connections, 2 threads, $duration"
  local cpu_before requests
  cpu_before=$(cpu_seconds)
  # wrk connects to 127.0.0.1; the Host header picks the portal host.
  wrk -t2 -c"$connections" -d"$duration" --latency -H "Host: $host" -H "Authorization: Bearer $token" \
    "https://127.0.0.1:$port$path" | tee "$work/wrk.txt" | grep -E 'Requests/sec|99%|Non-2xx|Socket errors' || true
  requests=$(awk '/requests in/ {print $1}' "$work/wrk.txt")
  python3 -c "print(f'Server CPU per request: {($(cpu_seconds) - $cpu_before) * 1e6 / max(1, ${requests:-0}):.0f} us')"
}
run "get-session" "app.$domain" /api/auth/get-session 50
run "portal/me" "studio-north.$domain" /api/portal/me 50
run "portal/me" "studio-north.$domain" /api/portal/me 500
echo
echo "Server RSS after the runs: $(memory VmRSS), peak $(memory VmHWM)"
