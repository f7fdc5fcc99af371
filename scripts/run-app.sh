#!/usr/bin/env bash
# make run: builds everything, starts the local server with demo data and opens the
# desktop window. Without a display it prints the browser address instead.
set -euo pipefail
cd "$(dirname "$0")/.."
make --no-print-directory native

data_dir="${VELLUMDESK_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/vellumdesk-local}"
echo "Local data: $data_dir"

if [ -x build/server/vellumdesk-server ]; then
  mkdir -p "$data_dir"
  server_log="$data_dir/server.log"
  : > "$server_log"
  build/server/vellumdesk-server --local --seed demo --data "$data_dir" > >(tee "$server_log") 2>&1 &
  server_pid=$!
  trap 'kill $server_pid 2>/dev/null || true' EXIT
  # The window opens only once the server listens; the desktop build trusts exactly its certificate.
  for _ in $(seq 1 100); do
    grep -q '^Listening on' "$server_log" && break
    kill -0 "$server_pid" 2>/dev/null || { echo "The local server did not start." >&2; exit 1; }
    sleep 0.1
  done
  export VELLUMDESK_LOCAL_CERT="$data_dir/tls/server.pem"
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/host/vellumdesk-desktop ]; then
  build/host/vellumdesk-desktop
else
  echo "No display available: open https://app.vellumdesk.localhost:8443/ in a browser."
  [ -n "${server_pid:-}" ] && wait "$server_pid"
fi
