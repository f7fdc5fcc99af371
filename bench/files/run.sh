#!/usr/bin/env bash
# The files half of the local server under load, on loopback:
#  - a 200 MB file uploaded (PUT to a signed address) and downloaded through the storage service,
#    against curl with a plain static file server over TLS on the same machine (a small Python
#    server: sendfile-free reads and writes in 1 MiB blocks), as a throughput ratio, with the
#    server's resident memory before and at its peak; rounds alternate which side goes first
#    and the medians are compared, and the best rounds (the static server's speed swings most
#    on a loaded virtual machine);
#  - listFolderContents of a folder holding 1,000 files at 50 connections with wrk, plain and
#    with gzip taken as browsers take it.
# Not part of make test.
#   bench/files/run.sh [MEGABYTES] [DURATION] [ROUNDS]   (default 200, 20s and 3)
# BENCH_FILES_SERVER=PROGRAM benchmarks another build of the server (before and after a change).
# BENCH_FILES_PROFILE=FILE also records the server with perf over twenty listings.
set -euo pipefail
cd "$(dirname "$0")/../.."
. bench/support/local-server.sh
megabytes=${1:-200}
duration=${2:-20s}
rounds=${3:-3}
binary=${BENCH_FILES_SERVER:-build/server/vellumdesk-server}
[ -x "$binary" ] || { echo "build the server first (make native)" >&2; exit 1; }
for tool in wrk sqlite3 python3 openssl; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/install-deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d -t vellumdesk-bench-files.XXXXXX)
server_pid=
static_pid=
cleanup() {
  for pid in $server_pid $static_pid; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

extra_options=()
"$binary" --help | grep -q -- --max-connections-per-address &&
  extra_options=(--max-connections-per-address 1000)
start_local_server "$binary" "$work/data" "$work/server.log" "${extra_options[@]}"
portal="https://studio-north.$domain"
tls=(--cacert "$ca" --resolve "app.vellumdesk.localhost:$port:127.0.0.1"
  --resolve "studio-north.vellumdesk.localhost:$port:127.0.0.1")
token=$(sign_in admin@studio-north.test)
api() { curl -sf "${tls[@]}" -H "authorization: Bearer $token" -H 'content-type: application/json' "$@"; }
json() { python3 -c "import json,sys; d=json.load(sys.stdin); print($1)"; }
memory() { grep -E "^$1" "/proc/$server_pid/status" | awk '{print $2}'; }
# CPU seconds the server spent (user and system), to tell its cost apart from the machine's load.
cpu_seconds() { awk -v hz="$(getconf CLK_TCK)" '{print ($14 + $15) / hz}' "/proc/$server_pid/stat"; }
# Seconds taken by one curl transfer.
timed() { curl -sf -o /dev/null -w '%{time_total}' "$@"; }

# The demo data may hold no project: the listing is then taken inside a new one of the first
# client, so that every file row carries its project's location as in real use.
project_folder=$(api "$portal/api/portal/projects" | json 'd[0]["folderId"] if d else ""')
if [ -z "$project_folder" ]; then
  client=$(api "$portal/api/portal/clients" | json 'd[0]["client"]["id"]')
  api -X POST -d '{"name":"Bench project"}' "$portal/api/portal/clients/$client/projects" >/dev/null
  project_folder=$(api "$portal/api/portal/projects" | json 'd[0]["folderId"]')
fi
bench_folder=$(api -X POST -d "{\"name\":\"Bench\",\"parentFolderId\":\"$project_folder\"}" \
  "$portal/api/portal/folders" | json 'd["id"]')

echo "== Storage service: a ${megabytes} MB file beside a static file server, $rounds rounds (load $(cut -d' ' -f1 /proc/loadavg))"
head -c "$((megabytes * 1048576))" /dev/urandom >"$work/big.bin"
rss_before=$(memory VmRSS)

# The static server answers GET and PUT under its folder over TLS with a throwaway certificate.
mkdir -p "$work/static"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/static.key" -out "$work/static.pem" \
  -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 2>/dev/null
cat >"$work/static.py" <<'PYTHON'
import http.server, os, ssl, sys
root, certificate, key = sys.argv[1:4]
BLOCK = 1 << 20
class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def log_message(self, *args): pass
    def path_on_disk(self): return os.path.join(root, os.path.basename(self.path))
    def do_PUT(self):
        left = int(self.headers["Content-Length"])
        with open(self.path_on_disk(), "wb") as out:
            while left:
                block = self.rfile.read(min(BLOCK, left))
                if not block: break
                out.write(block)
                left -= len(block)
        self.send_response(201); self.send_header("Content-Length", "0"); self.end_headers()
    def do_GET(self):
        path = self.path_on_disk()
        self.send_response(200)
        self.send_header("Content-Length", str(os.path.getsize(path)))
        self.end_headers()
        with open(path, "rb") as source:
            while block := source.read(BLOCK):
                self.wfile.write(block)
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(certificate, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
PYTHON
python3 "$work/static.py" "$work/static" "$work/static.pem" "$work/static.key" >"$work/static.port" &
static_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/static.port" ] && break
  sleep 0.1
done
static="https://127.0.0.1:$(cat "$work/static.port")"

# One round: the storage service's upload and download, then the static server's (or the
# other way round, every second round). Each side's file is removed after its download, so
# that both write into page cache the machine already uses: on a virtual machine the first
# touch of fresh memory costs more than the copy, and would go to whichever side ran later.
storage_round() {
  local round=$1 ticket upload_url method headers=() confirm version download_url key cpu_before
  ticket=$(api -X POST -d "{\"fileName\":\"big-$round.mp4\",\"contentType\":\"video/mp4\",\"folderId\":\"$bench_folder\"}" \
    "$portal/api/portal/files/upload-url")
  upload_url=$(echo "$ticket" | json 'd["uploadUrl"]')
  method=$(echo "$ticket" | json 'd["method"]')
  while IFS= read -r header; do headers+=(-H "$header"); done < <(echo "$ticket" | json '"\n".join(k+": "+v for k,v in d["headers"].items())')
  cpu_before=$(cpu_seconds)
  upload_seconds+=("$(timed "${tls[@]}" -X "$method" "${headers[@]}" --data-binary "@$work/big.bin" "$upload_url")")
  upload_cpu+=("$(python3 -c "print($(cpu_seconds) - $cpu_before)")")
  confirm=$(echo "$ticket" | json 'json.dumps({"storageKey":d["storageKey"],"fileId":d["fileId"],"fileVersionId":d["fileVersionId"],"fileName":"big-'"$round"'.mp4","contentType":"video/mp4","folderId":"'"$bench_folder"'"})')
  api -X POST -d "$confirm" "$portal/api/portal/files/upload-confirm" >/dev/null
  version=$(echo "$ticket" | json 'd["fileVersionId"]')
  download_url=$(api "$portal/api/portal/versions/$version/download-url" | json 'd["url"]')
  cpu_before=$(cpu_seconds)
  download_seconds+=("$(timed "${tls[@]}" "$download_url")")
  download_cpu+=("$(python3 -c "print($(cpu_seconds) - $cpu_before)")")
  key=$(echo "$ticket" | json 'd["storageKey"]')
  rm -f "$work/data/storage/objects/$key"
}
static_round() {
  plain_upload_seconds+=("$(timed --cacert "$work/static.pem" -X PUT --data-binary "@$work/big.bin" "$static/big.bin")")
  plain_download_seconds+=("$(timed --cacert "$work/static.pem" "$static/big.bin")")
  rm -f "$work/static/big.bin"
}
upload_seconds=() upload_cpu=() download_seconds=() download_cpu=()
plain_upload_seconds=() plain_download_seconds=()
for round in $(seq 1 "$rounds"); do
  if [ $((round % 2)) = 1 ]; then storage_round "$round"; static_round; else static_round; storage_round "$round"; fi
done
rss_peak=$(memory VmHWM)

python3 - "$megabytes" "$rss_before" "$rss_peak" "${upload_seconds[*]}" "${plain_upload_seconds[*]}" \
  "${download_seconds[*]}" "${plain_download_seconds[*]}" "${upload_cpu[*]}" "${download_cpu[*]}" <<'PYTHON'
import statistics, sys
mb = float(sys.argv[1])
before, peak = int(sys.argv[2]), int(sys.argv[3])
up, plain_up, down, plain_down, up_cpu, down_cpu = ([float(x) for x in a.split()] for a in sys.argv[4:10])
for label, ours, plain, cpu in (("Upload", up, plain_up, up_cpu), ("Download", down, plain_down, down_cpu)):
    rates = " ".join(f"{mb / o:.0f}/{mb / p:.0f}" for o, p in zip(ours, plain))
    print(f"{label}: storage service {mb / statistics.median(ours):.0f} MB/s, static server "
          f"{mb / statistics.median(plain):.0f} MB/s (medians), ratio "
          f"{statistics.median(plain) / statistics.median(ours):.2f}x (goal >= 0.8x), best against "
          f"best {min(plain) / min(ours):.2f}x; server CPU {statistics.median(cpu) * 1000 / mb:.2f} "
          f"ms per MB; rounds (ours/static MB/s): {rates}")
print(f"Server RSS: {before / 1024:.1f} MB before, peak {peak / 1024:.1f} MB, "
      f"growth {(peak - before) / 1024:.1f} MB (goal < 32 MB)")
PYTHON

echo
echo "== listFolderContents of a folder with 1,000 files, 50 connections, $duration (load $(cut -d' ' -f1 /proc/loadavg))"
# The rows are written straight into the database (the server reads it in WAL mode), as a
# thousand uploads through the API would make them.
sqlite3 "$work/data/vellumdesk.db" >/dev/null <<SQL
PRAGMA busy_timeout = 5000;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
INSERT INTO files (id, organization_id, folder_id, name, mime_type, uploaded_by_role, created_at, updated_at)
SELECT 'bench-file-' || i, f.organization_id, f.id, 'Bench file ' || i || '.pdf', 'application/pdf',
  'admin', 1, 1
FROM n, folders f WHERE f.id = '$bench_folder';
INSERT INTO file_versions (id, file_id, version_number, name, mime_type, size_bytes, storage_key,
  uploader_role, share_status, created_at)
SELECT 'bench-version-' || substr(id, 12), id, 1, name, mime_type, 1024, 'bench-key-' || substr(id, 12),
  'admin', 'draft', 1
FROM files WHERE id LIKE 'bench-file-%';
SQL
contents="$portal/api/portal/folders/contents?parentFolderId=$bench_folder"
listed=$(api "$contents" | json 'len(d["files"])')
cpu_before=$(cpu_seconds)
for _ in $(seq 1 20); do api -o /dev/null "$contents"; done
[ -n "${BENCH_FILES_PROFILE:-}" ] && perf record -g -p "$server_pid" -o "$BENCH_FILES_PROFILE" -- \
  bash -c "for _ in \$(seq 1 20); do curl -sf -o /dev/null ${tls[*]} -H 'authorization: Bearer $token' '$contents'; done" 2>/dev/null
echo "Files listed: $listed; server CPU per request, one at a time: $(python3 -c "print(f'{($(cpu_seconds) - $cpu_before) * 50:.1f}')") ms"
# Once as a plain client asks, once as browsers do (gzip taken).
under_load() {
  local label=$1
  shift
  echo "-- $label (load $(cut -d' ' -f1 /proc/loadavg))"
  cpu_before=$(cpu_seconds)
  wrk -t2 -c50 -d"$duration" --timeout 30s --latency -H "Host: studio-north.$domain" \
    -H "Authorization: Bearer $token" "$@" \
    "https://127.0.0.1:$port/api/portal/folders/contents?parentFolderId=$bench_folder" \
    >"$work/wrk.txt" 2>&1 || true
  grep -E 'Requests/sec|50%|99%|Non-2xx|Socket errors|Transfer/sec' "$work/wrk.txt" || true
  requests=$(awk '/requests in/ {print $1}' "$work/wrk.txt")
  python3 -c "print(f'Server CPU per request: {($(cpu_seconds) - $cpu_before) * 1000 / max(1, ${requests:-0}):.2f} ms')"
}
under_load "identity"
under_load "Accept-Encoding: gzip" -H "Accept-Encoding: gzip, deflate, br"
echo "Server RSS after the runs: $(memory VmRSS) kB, peak $(memory VmHWM) kB"
