#!/usr/bin/env bash
# Measures document checks on the local server: the time from "Run Preflight" to the finished
# result for the 12-page demo PDF, a 50- and a 200-page PDF and a 20 MB Word document, the
# server's resident memory at its peak, and the p99 latency of GET /api/portal/me while the
# 200-page check runs (checks run on their own thread and must not hold up requests).
# Not part of make test.
#   bench/preflight/run.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
. bench/support/local-server.sh
binary=build/server/vellumdesk-server
[ -x "$binary" ] || { echo "build the server first (make native)" >&2; exit 1; }
command -v wrk > /dev/null || { echo "wrk is not installed (scripts/install-deps.sh)" >&2; exit 1; }

work=$(mktemp -d -t vellumdesk-bench-preflight.XXXXXX)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2> /dev/null && wait "$server_pid" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

samples=build/samples
[ -f "$samples/brand-guidelines.pdf" ] || { echo "make the samples first (make native)" >&2; exit 1; }
scripts/samples/make-samples.sh "$work" --big-pdf 50 > /dev/null
scripts/samples/make-samples.sh "$work" --big-pdf 200 > /dev/null
scripts/samples/make-samples.sh "$work" --big-docx 20 > /dev/null

start_local_server "$binary" "$work/data" "$work/server.log"
app="https://app.$domain"
org="https://studio-north.$domain"
json() { node -e 'let s="";process.stdin.on("data",d=>s+=d).on("end",()=>{const v=JSON.parse(s);console.log(eval(process.argv[1]))})' "$1"; }
token=$(sign_in admin@studio-north.test)
auth=(-H "Authorization: Bearer $token" -H 'content-type: application/json')
folder=$(server_curl "${auth[@]}" "$org/api/portal/projects" | json 'v[0].folderId')

# Ticket, transfer and confirmation, as the upload queue does them; prints the version id.
upload() { # FILE TYPE
  local name fields ticket url
  name="bench-$(date +%s%N)-$(basename "$1")"
  fields="{\"contentType\":\"$2\",\"fileName\":\"$name\",\"folderId\":\"$folder\"}"
  ticket=$(server_curl "${auth[@]}" -d "$fields" "$org/api/portal/files/upload-url")
  url=$(echo "$ticket" | json 'v.uploadUrl')
  server_curl -X PUT -H "content-type: $2" --data-binary "@$1" "$url" > /dev/null
  server_curl "${auth[@]}" -d "$(echo "$ticket" | json "JSON.stringify({...$fields, fileId: v.fileId,
    fileVersionId: v.fileVersionId, storageKey: v.storageKey})")" \
    "$org/api/portal/files/upload-confirm" > /dev/null
  echo "$ticket" | json 'v.fileVersionId'
}

# Starts the check and waits for it; prints seconds, findings and the partial reason.
check() { # VERSION_ID
  local start status read
  start=$(date +%s.%N)
  server_curl -X POST "${auth[@]}" "$org/api/portal/versions/$1/preflight" > /dev/null
  while true; do
    read=$(server_curl "${auth[@]}" "$org/api/portal/versions/$1/preflight")
    status=$(echo "$read" | json 'v.preflight.status')
    [ "$status" = pending ] || [ "$status" = running ] || break
    sleep 0.05
  done
  printf '%s s, status %s, %s findings, partial: %s\n' \
    "$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }')" \
    "$status" "$(echo "$read" | json 'v.findings.length')" "$(echo "$read" | json 'v.preflight.partialReason')"
}

memory() { grep -E "^$1" "/proc/$server_pid/status" | awk '{print $2 " kB"}'; }
word=application/vnd.openxmlformats-officedocument.wordprocessingml.document
echo "Server idle: RSS $(memory VmRSS)"
echo "12-page demo PDF:   $(check "$(upload "$samples/brand-guidelines.pdf" application/pdf)")"
echo "50-page PDF:        $(check "$(upload "$work/big-50-pages.pdf" application/pdf)")"
echo "20 MB Word:         $(check "$(upload "$work/big-20mb.docx" $word)")"

big=$(upload "$work/big-200-pages.pdf" application/pdf)
server_curl -X POST "${auth[@]}" "$org/api/portal/versions/$big/preflight" > /dev/null
echo
echo "== GET /api/portal/me during the 200-page check, 10 connections, 5s"
wrk -t2 -c10 -d5s --latency -H "Host: studio-north.$domain" -H "Authorization: Bearer $token" \
  "https://127.0.0.1:$port/api/portal/me" | grep -E 'Requests/sec|99%|Non-2xx|Socket errors' || true
echo "200-page PDF (the check above, timed again on its own):"
echo "                    $(check "$(upload "$work/big-200-pages.pdf" application/pdf)")"
echo
echo "Server RSS after the checks: $(memory VmRSS), peak $(memory VmHWM)"
