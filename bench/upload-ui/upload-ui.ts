// A 200 MB upload through the user interface's queue in Chromium beside `curl` sending the same
// file to a fresh signed storage address of the same local server, run after run in turn. Prints
// the transfer times, their ratio, and the page's longest main-thread task while the transfer's
// progress events arrive. Run by bench/upload-ui/run.sh; not part of make test.
import { execFile } from 'node:child_process';
import { mkdtemp, open, readdir, readFile, rm } from 'node:fs/promises';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { randomBytes } from 'node:crypto';
import { promisify } from 'node:util';
import type { Page } from 'playwright-core';
import type { UploadTicket } from '../../web/api/records/files';
import type { Project } from '../../web/api/records/projects';
import { launchBrowserFor } from '../../tests/e2e/support/browser';
import { startLocalServer, type LocalServer } from '../../tests/e2e/support/local-server';
import { portalApi } from '../../tests/e2e/support/portal-api';

const MIB = 1024 * 1024;
const FILE_BYTES = 200 * MIB;
const FILE_NAME = 'bench.zip';
const CONTENT_TYPE = 'application/zip';
const UPLOAD_TIMEOUT_MS = 10 * 60_000;

interface UiRun {
  /** From choosing the file to the summary notice: ticket, transfer, confirmation, refresh. */
  itemMs: number;
  /** The storage request alone, as the page's resource timing saw it. */
  transferMs: number;
  /** Long tasks (50 ms and more) that overlapped the transfer. */
  longTasksDuringTransferMs: number[];
  /** Long tasks from choosing the file to the notice. */
  longTasksMs: number[];
  progressUpdates: number;
  /** CPU time of the browser's processes from choosing the file to the notice. */
  browserCpuMs: number;
}

const CLOCK_TICKS_PER_SECOND = 100;

/**
 * CPU time (user and system, in ms) of this process's descendants, the local server left out:
 * the browser's processes while only the browser works.
 */
async function browserCpuMs(): Promise<number> {
  const processes = new Map<number, { parent: number; name: string; ticks: number }>();
  for (const entry of await readdir('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const stat = await readFile(`/proc/${entry}/stat`, 'utf8').catch(() => null);
    if (!stat) continue;
    // pid (name) state ppid ... utime stime are fields 14 and 15; the name may hold spaces.
    const close = stat.lastIndexOf(')');
    const fields = stat.slice(close + 2).split(' ');
    processes.set(Number(entry), {
      parent: Number(fields[1]),
      name: stat.slice(stat.indexOf('(') + 1, close),
      ticks: Number(fields[11]) + Number(fields[12]),
    });
  }
  const isOurs = (pid: number): boolean => {
    for (let at = processes.get(pid); at; at = processes.get(at.parent)) if (at.parent === process.pid) return true;
    return false;
  };
  let ticks = 0;
  for (const [pid, entry] of processes) {
    if (isOurs(pid) && !entry.name.startsWith('vellumdesk-serv')) ticks += entry.ticks;
  }
  return (ticks * 1000) / CLOCK_TICKS_PER_SECOND;
}

async function writeRandomFile(path: string, bytes: number): Promise<void> {
  const handle = await open(path, 'w');
  try {
    for (let written = 0; written < bytes; written += MIB)
      await handle.write(randomBytes(Math.min(MIB, bytes - written)));
  } finally {
    await handle.close();
  }
}

async function newFolder(page: Page, project: Project, name: string): Promise<string> {
  const folder = await portalApi(page).call<{ id: string }>('POST', '/api/portal/folders', {
    name,
    parentFolderId: project.folderId,
  });
  return folder.id;
}

/** Watches the page's main thread and the upload card's progress bar from now on. */
function startWatching(page: Page): Promise<void> {
  return page.evaluate(() => {
    const watch = { longTasks: [] as { start: number; duration: number }[], progressUpdates: 0 };
    Object.assign(window, { __uploadBench: watch });
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) watch.longTasks.push({ start: entry.startTime, duration: entry.duration });
    }).observe({ type: 'longtask' });
    new MutationObserver((changes) => {
      watch.progressUpdates += changes.length;
    }).observe(document.body, { subtree: true, attributes: true, attributeFilter: ['aria-valuenow'] });
    performance.clearResourceTimings();
  });
}

async function uploadThroughUi(page: Page, server: LocalServer, project: Project, run: number, file: string) {
  const folderId = await newFolder(page, project, `Upload bench ${run}`);
  await page.goto(`${server.organizationUrl()}/clients/${project.clientId}/projects/${project.id}/${folderId}`);
  await page.getByText('Empty', { exact: true }).waitFor();
  await startWatching(page);
  const cpuBefore = await browserCpuMs();
  const started = performance.now();
  await page.getByTestId('upload-file-input').setInputFiles(file);
  await page
    .locator('[data-sonner-toast]')
    .filter({ hasText: `${FILE_NAME} uploaded` })
    .waitFor({ timeout: UPLOAD_TIMEOUT_MS });
  const itemMs = performance.now() - started;
  const cpuMs = (await browserCpuMs()) - cpuBefore;
  const seen = await page.evaluate(() => {
    const watch = (window as unknown as { __uploadBench: { longTasks: { start: number; duration: number }[] } })
      .__uploadBench;
    const transfer = performance.getEntriesByType('resource').find((entry) => entry.name.includes('/storage/')) as
      PerformanceResourceTiming | undefined;
    return { watch, transfer: transfer && { start: transfer.startTime, end: transfer.responseEnd } };
  });
  if (!seen.transfer) throw new Error('the page made no storage request');
  const { start, end } = seen.transfer;
  const watch = seen.watch as typeof seen.watch & { progressUpdates: number };
  return {
    itemMs,
    transferMs: end - start,
    longTasksMs: watch.longTasks.map((task) => task.duration),
    longTasksDuringTransferMs: watch.longTasks
      .filter((task) => task.start < end && task.start + task.duration > start)
      .map((task) => task.duration),
    progressUpdates: watch.progressUpdates,
    browserCpuMs: cpuMs,
  } satisfies UiRun;
}

async function uploadWithCurl(page: Page, server: LocalServer, project: Project, run: number, file: string) {
  const folderId = await newFolder(page, project, `Curl bench ${run}`);
  const ticket = await portalApi(page).call<UploadTicket>('POST', '/api/portal/files/upload-url', {
    contentType: CONTENT_TYPE,
    fileName: FILE_NAME,
    folderId,
  });
  const url = new URL(ticket.uploadUrl);
  const headers = Object.entries(ticket.headers).flatMap(([name, value]) => ['-H', `${name}: ${value}`]);
  const { stdout, stderr } = await promisify(execFile)('/usr/bin/time', [
    '--format',
    '%U %S',
    'curl',
    '--silent',
    '--show-error',
    '--output',
    '/dev/null',
    '--write-out',
    '%{http_code} %{time_total}',
    '--request',
    ticket.method,
    // No wait for "100 Continue": the browser does not wait either.
    '-H',
    'Expect:',
    ...headers,
    '--cacert',
    server.tls.caFile,
    '--resolve',
    `${url.hostname}:${url.port}:127.0.0.1`,
    '--upload-file',
    file,
    ticket.uploadUrl,
  ]);
  const [status, seconds] = stdout.trim().split(' ');
  if (!status?.startsWith('2')) throw new Error(`the storage answered ${status} to curl`);
  const [user, system] = stderr.trim().split('\n').at(-1)!.split(' ').map(Number);
  return { ms: Number(seconds) * 1000, cpuMs: (user! + system!) * 1000 };
}

const median = (values: readonly number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle]! : (sorted[middle - 1]! + sorted[middle]!) / 2;
};
const seconds = (ms: number) => `${(ms / 1000).toFixed(2)} s`;
const throughput = (ms: number) => `${(FILE_BYTES / MIB / (ms / 1000)).toFixed(0)} MiB/s`;
const longest = (tasks: readonly number[]) => (tasks.length ? `${Math.max(...tasks).toFixed(0)} ms` : 'none ≥ 50 ms');

export async function main(args: string[]): Promise<void> {
  const runs = Number(args[0] ?? process.env.BENCH_RUNS ?? 5);
  const dir = await mkdtemp(join(tmpdir(), 'vellumdesk-upload-bench-'));
  const file = join(dir, FILE_NAME);
  await writeRandomFile(file, FILE_BYTES);
  const server = await startLocalServer();
  const browser = await launchBrowserFor(server).catch(async (error: unknown) => {
    await server.stop();
    throw error;
  });
  try {
    const page = await browser.signedInPage('admin@studio-north.test');
    await page.goto(`${server.organizationUrl()}/files`);
    const api = portalApi(page);
    const acme = (await api.listClients()).find((entry) => entry.client.name === 'Acme Co')!.client;
    const project = (await api.listProjects(acme.id)).find((entry) => entry.name === 'Spring campaign')!;

    const curlMs: number[] = [];
    const curlCpuMs: number[] = [];
    const ui: UiRun[] = [];
    const loads: number[] = [];
    for (let run = 1; run <= runs; run++) {
      loads.push(loadavg()[0]!);
      const byCurl = await uploadWithCurl(page, server, project, run, file);
      curlMs.push(byCurl.ms);
      curlCpuMs.push(byCurl.cpuMs);
      ui.push(await uploadThroughUi(page, server, project, run, file));
      const last = ui.at(-1)!;
      console.log(
        `run ${run}: curl ${seconds(curlMs.at(-1)!)}, UI transfer ${seconds(last.transferMs)}, ` +
          `UI item ${seconds(last.itemMs)}, longest task during transfer ${longest(last.longTasksDuringTransferMs)}`,
      );
    }

    // Under load the median shows the machine; the best run shows what the path can do.
    const figures = (values: readonly number[]) => ({ median: median(values), best: Math.min(...values) });
    const curl = figures(curlMs);
    const transfer = figures(ui.map((run) => run.transferMs));
    const item = figures(ui.map((run) => run.itemMs));
    const row = (what: string, ms: { median: number; best: number }) =>
      console.log(
        `${what.padEnd(36)} median ${seconds(ms.median).padStart(8)} (${throughput(ms.median)}), ` +
          `best ${seconds(ms.best).padStart(8)} (${throughput(ms.best)})`,
      );
    console.log(`200 MiB, ${runs} runs in turn; load average ${loads.map((load) => load.toFixed(1)).join(', ')}`);
    row('curl PUT to a fresh signed address', curl);
    row('UI queue: storage transfer', transfer);
    row('UI queue: ticket, transfer, confirm', item);
    const ratio = (key: 'median' | 'best') =>
      `transfer ${(curl[key] / transfer[key]).toFixed(2)}×, whole item ${(curl[key] / item[key]).toFixed(2)}×`;
    console.log(`throughput ratio UI/curl (goal ≥ 0.8×): median ${ratio('median')}; best ${ratio('best')}`);
    console.log(
      `longest main-thread task while progress arrives: ${longest(ui.flatMap((run) => run.longTasksDuringTransferMs))}` +
        ` (goal < 50 ms); over the whole item: ${longest(ui.flatMap((run) => run.longTasksMs))}`,
    );
    console.log(`progress bar updates per upload: ${ui.map((run) => run.progressUpdates).join(', ')}`);
    console.log(
      `CPU time per upload, median: curl ${seconds(median(curlCpuMs))}, ` +
        `the browser's processes ${seconds(median(ui.map((run) => run.browserCpuMs)))}`,
    );
  } finally {
    await browser.close();
    await server.stop();
    await rm(dir, { recursive: true, force: true });
  }
}
