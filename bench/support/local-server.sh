# Sourced by the benchmark scripts: a local server with demo data on a free loopback port, curl
# that trusts it and reaches its hosts, and the demo admin's bearer token.
#   start_local_server BINARY DATA_DIR LOG [SERVER OPTION...]
#     sets server_pid, port, domain ("vellumdesk.localhost:PORT") and ca
#   server_curl CURL ARGUMENT...    curl with the local authority and the hosts resolved
#   sign_in EMAIL                   prints a bearer token for EMAIL, or fails

start_local_server() {
  local binary=$1 data=$2 log=$3
  shift 3
  "$binary" --local --seed demo --data "$data" --listen 127.0.0.1:0 "$@" >"$log" 2>&1 &
  server_pid=$!
  for _ in $(seq 1 100); do
    grep -q 'Listening on' "$log" && break
    sleep 0.1
  done
  port=$(grep -o 'Listening on https://127.0.0.1:[0-9]*' "$log" | grep -o '[0-9]*$')
  [ -n "$port" ] || { echo "the local server did not start (see $log)" >&2; return 1; }
  domain="vellumdesk.localhost:$port"
  ca="$data/tls/ca.pem"
}

server_curl() {
  curl -sf --cacert "$ca" --resolve "app.vellumdesk.localhost:$port:127.0.0.1" \
    --resolve "studio-north.vellumdesk.localhost:$port:127.0.0.1" "$@"
}

sign_in() {
  local email=$1 code token
  server_curl -H 'content-type: application/json' -d "{\"email\":\"$email\",\"type\":\"sign-in\"}" \
    "https://app.$domain/api/auth/email-otp/send-verification-otp" >/dev/null
  code=$(server_curl -H 'accept: application/json' "https://app.$domain/dev/outbox" |
    grep -o '"text":"[^"]*' | head -1 | grep -o '[0-9]\{6\}')
  token=$(server_curl -D - -o /dev/null -H 'content-type: application/json' \
    -d "{\"email\":\"$email\",\"otp\":\"$code\"}" "https://app.$domain/api/auth/sign-in/email-otp" |
    grep -i '^set-auth-token:' | awk '{print $2}' | tr -d '\r')
  [ -n "$token" ] || { echo "could not sign in as $email" >&2; return 1; }
  echo "$token"
}
