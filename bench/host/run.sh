#!/usr/bin/env bash
# Measures the desktop host beside WebKitGTK's own MiniBrowser opening the same built UI:
# binary size, compressed vs raw asset bytes, start-up to the entry page's first paint
# under Xvfb, and idle memory of the whole process tree. Not part of `make test`.
#   bench/host/run.sh                (starts its own private desktop session)
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ -z "${VELLUMDESK_IN_DESKTOP_SESSION:-}" ]; then
  exec scripts/with-desktop-session.sh "$0" "$@"
fi

host=build/host/vellumdesk-desktop
minibrowser=/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser
web=dist/web
runs=${BENCH_RUNS:-5}
for need in "$host" "$minibrowser" "$web/index.html"; do
  [ -e "$need" ] || { echo "missing $need (run make native first)" >&2; exit 1; }
done

kib() { echo $(( ($1 + 1023) / 1024 )); }

echo "== Binary size"
stripped=$(mktemp)
strip -o "$stripped" "$host"
webkit_lib=$(ldd "$host" | awk '/libwebkit2gtk-4.1/ {print $3}')
printf '%-34s %8s KiB (stripped %s KiB)\n' "vellumdesk-desktop" "$(kib "$(stat -c %s "$host")")" "$(kib "$(stat -c %s "$stripped")")"
printf '%-34s %8s KiB (+ UI files on disk)\n' "MiniBrowser" "$(kib "$(stat -c %s "$minibrowser")")"
printf '%-34s %8s KiB (shared by both)\n' "$(basename "$webkit_lib")" "$(kib "$(stat -L -c %s "$webkit_lib")")"
rm -f "$stripped"

echo "== Embedded assets"
raw=0
compressed=0
files=0
while IFS= read -r -d '' file; do
  raw=$((raw + $(stat -c %s "$file")))
  compressed=$((compressed + $(brotli -c -q 11 -w 22 "$file" | wc -c)))
  files=$((files + 1))
done < <(find "$web" -type f -print0)
printf 'files %d, raw %d bytes, brotli-11 %d bytes (%d%%); MiniBrowser reads the raw files\n' \
  "$files" "$raw" "$compressed" $((compressed * 100 / raw))

echo "== Start-up to first paint, idle memory ($runs runs each, median)"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 -d "$web" >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT

HOST="$(pwd)/$host" MINIBROWSER="$minibrowser" PAGE="http://127.0.0.1:$port/" RUNS="$runs" \
  node --input-type=module - <<'JS'
import { spawn } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { createServer } from 'node:net';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const port = await new Promise((resolve) => {
  const s = createServer().listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => resolve(p)); });
});
const driver = spawn('WebKitWebDriver', [`--port=${port}`], { stdio: 'ignore' });
const base = `http://127.0.0.1:${port}`;
async function call(method, path, body) {
  const r = await fetch(base + path, { method, headers: { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body) });
  const json = await r.json();
  if (!r.ok) throw new Error(JSON.stringify(json.value));
  return json.value;
}
for (let i = 0; i < 100; i++) { try { if ((await fetch(base + '/status')).ok) break; } catch {} await sleep(50); }

// Process start in epoch milliseconds, from /proc (clock ticks since boot).
const bootEpochMs = Number(readFileSync('/proc/stat', 'utf8').match(/^btime (\d+)/m)[1]) * 1000;
const startEpochMs = (pid) => bootEpochMs + Number(readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ')[19]) * 10;
const children = (pid) => {
  const out = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const ppid = Number(readFileSync(`/proc/${entry}/stat`, 'utf8').split(') ')[1].split(' ')[1]);
      if (ppid === pid) out.push(Number(entry), ...children(Number(entry)));
    } catch {}
  }
  return out;
};
const memoryKiB = (pids) => pids.reduce((sum, pid) => {
  try {
    const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    sum.pss += Number(rollup.match(/^Pss:\s+(\d+)/m)[1]);
    sum.rss += Number(rollup.match(/^Rss:\s+(\d+)/m)[1]);
  } catch {}
  return sum;
}, { pss: 0, rss: 0 });
const paintScript = `const p = performance.getEntriesByType('paint');
  const first = p.find((e) => e.name === 'first-contentful-paint') || p[0];
  return first ? { at: performance.timeOrigin + first.startTime, afterNavigation: first.startTime, url: location.href } : null;`;

async function measure(binary, args, navigateTo) {
  const session = await call('POST', '/session', { capabilities: { alwaysMatch: {
    'webkitgtk:browserOptions': { binary, args } } } });
  const id = session.sessionId;
  const browserPid = children(driver.pid).find((pid) => {
    try { return readFileSync(`/proc/${pid}/cmdline`, 'utf8').startsWith(binary); } catch { return false; }
  });
  const startedAt = startEpochMs(browserPid);
  if (navigateTo) await call('POST', `/session/${id}/url`, { url: navigateTo });
  let paint = null;
  for (let i = 0; i < 100 && !paint; i++) {
    paint = await call('POST', `/session/${id}/execute/sync`, { script: paintScript, args: [] });
    if (!paint) await sleep(50);
  }
  await sleep(3000);  // idle
  const tree = [browserPid, ...children(browserPid)];
  const memory = memoryKiB(tree);
  await call('DELETE', `/session/${id}`);
  return { startToPaint: paint.at - startedAt, afterNavigation: paint.afterNavigation,
           processes: tree.length, ...memory, url: paint.url };
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const runs = Number(process.env.RUNS);
const subjects = [
  ['vellumdesk-desktop', process.env.HOST, ['--automation'], null],
  ['MiniBrowser', process.env.MINIBROWSER, ['--automation'], process.env.PAGE],
];
console.log('%s  %s  %s  %s  %s  %s', 'subject'.padEnd(20), 'start→paint ms'.padStart(15),
  'navigation→paint ms'.padStart(20), 'processes'.padStart(9), 'PSS KiB'.padStart(9), 'RSS KiB'.padStart(9));
for (const [name, binary, args, page] of subjects) {
  const results = [];
  for (let i = 0; i < runs; i++) results.push(await measure(binary, args, page));
  console.log('%s  %s  %s  %s  %s  %s', name.padEnd(20),
    median(results.map((r) => r.startToPaint)).toFixed(0).padStart(15),
    median(results.map((r) => r.afterNavigation)).toFixed(0).padStart(20),
    String(results[0].processes).padStart(9), String(median(results.map((r) => r.pss))).padStart(9),
    String(median(results.map((r) => r.rss))).padStart(9));
}
console.log('(MiniBrowser ignores a start address under automation: its start→paint includes one WebDriver navigation.)');
driver.kill();
JS
