// The file browser with a folder of 5,000 files, in Chromium and in the desktop window side by
// side: time from navigation to the rows painted, from a click on a sort header to the next
// paint, and the page's memory. Run by scripts/bench-browser.sh inside a desktop session.
import { execFile } from 'node:child_process';
import { writeFile } from 'node:fs/promises';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import type { Page } from 'playwright-core';
import { it } from 'vitest';
import { launchBrowserFor } from '../e2e/support/browser';
import { hostBinary, WebDriver, type DesktopWindow } from '../e2e/support/desktop-session';
import { clearVault, portalShown, signIn } from '../e2e/support/desktop-steps';
import { startLocalServer, type LocalServer } from '../e2e/support/local-server';
import * as probe from './browser-probes';
import { descendantsPssMib } from './process-memory';

const run = promisify(execFile);
const ADMIN = 'admin@studio-north.test';
const FILES_PER_FOLDER = 5_000;
/**
 * Each opening is of a folder not seen before, so that nothing comes from the page's cache. The
 * folders are seeded once each page has landed on the admin's flat list of every file, which
 * would otherwise hold them all.
 */
const RUNS = 3;
/** Clicks on "Name" per opening: descending, ascending, and so on. */
const SORT_CLICKS = 4;
const VIEW = { width: 1280, height: 800 };
// The desktop window's page has no port of its own: the server must listen on the built one.
const PORT = 8443;

/** A page in one of the two hosts, driven by function bodies run in it. */
interface Target {
  name: string;
  /** Which descendant processes hold the page's content. */
  contentProcess: RegExp;
  run<T>(script: string): Promise<T>;
  until(script: string, what: string, timeoutMs?: number): Promise<void>;
}

function chromiumTarget(page: Page): Target {
  return {
    name: 'Chromium',
    contentProcess: /--type=renderer/,
    run: (script) => page.evaluate(`(() => { ${script} })()`),
    // Polled from here: the portal's content policy forbids the page evaluating strings itself.
    until: async (script, what, timeoutMs = 60_000) => {
      const deadline = Date.now() + timeoutMs;
      while (!(await page.evaluate(`(() => { ${script} })()`))) {
        if (Date.now() > deadline)
          throw new Error(`timed out waiting for ${what}: ${await page.evaluate<string>(probe.pageState)}`);
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
    },
  };
}

function desktopTarget(win: DesktopWindow): Target {
  return {
    name: 'Desktop window',
    contentProcess: /WebKitWebProcess/,
    run: (script) => win.execute(script),
    until: async (script, what, timeoutMs = 60_000) => {
      await win.waitFor(script, what, timeoutMs);
    },
  };
}

/** A project's folders (on the admin's project page) of 5,000 files each, written straight into the database. */
interface BenchFolders {
  projectPath: string;
  paths: string[];
}

async function seedFolders(server: LocalServer, prefix: string): Promise<BenchFolders> {
  const ids = Array.from({ length: RUNS }, (_, index) => `${prefix}-${index + 1}`);
  const project = `(SELECT id FROM folders WHERE project_id IS NOT NULL ORDER BY id LIMIT 1)`;
  const folders = ids
    .map(
      (id, index) =>
        `INSERT INTO folders (id, organization_id, parent_id, name, created_at, updated_at)
         SELECT '${id}', organization_id, id, 'Bench ${index + 1}', 1, 1 FROM folders WHERE id = ${project};`,
    )
    .join('\n');
  const { stdout } = await run('sqlite3', [
    join(server.dataDir, 'vellumdesk.db'),
    `PRAGMA busy_timeout = 5000;
     BEGIN;
     ${folders}
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${FILES_PER_FOLDER})
     INSERT INTO files (id, organization_id, folder_id, name, mime_type, uploaded_by_role, created_at, updated_at)
     SELECT f.id || '-file-' || i, f.organization_id, f.id, 'Bench file ' || printf('%05d', i) || '.pdf',
       'application/pdf', 'admin', 1700000000000 + i * 60000, 1700000000000 + i * 60000
     FROM n, folders f WHERE f.id LIKE '${prefix}-%';
     INSERT INTO file_versions (id, file_id, version_number, name, mime_type, size_bytes, storage_key,
       uploader_role, share_status, created_at)
     SELECT id || '-v1', id, 1, name, mime_type, 1024, id || '-key', 'admin', 'draft', created_at
     FROM files WHERE folder_id LIKE '${prefix}-%';
     COMMIT;
     SELECT client_id || '/projects/' || id FROM projects WHERE id = (SELECT project_id FROM folders WHERE id = ${project});`,
  ]);
  // The pragma prints its value first; the project is the last line.
  const projectPath = `/clients/${stdout.trim().split('\n').pop()!}`;
  return { projectPath, paths: ids.map((id) => `${projectPath}/${id}`) };
}

async function removeFolders(server: LocalServer, prefix: string): Promise<void> {
  await run('sqlite3', [
    join(server.dataDir, 'vellumdesk.db'),
    `PRAGMA busy_timeout = 5000;
     BEGIN;
     DELETE FROM file_versions WHERE file_id LIKE '${prefix}-%';
     DELETE FROM files WHERE folder_id LIKE '${prefix}-%';
     DELETE FROM folders WHERE id LIKE '${prefix}-%';
     COMMIT;`,
  ]);
}

interface Figures {
  openMs: number[];
  sortMs: number[];
  rowsDrawn: number;
  beforeMib: number;
  openMib: number;
  sortedMib: number;
  heapMib: number | null;
}

async function measure(target: Target, { projectPath, paths }: BenchFolders): Promise<Figures> {
  const figures: Figures = {
    openMs: [],
    sortMs: [],
    rowsDrawn: 0,
    beforeMib: 0,
    openMib: 0,
    sortedMib: 0,
    heapMib: null,
  };
  await target.run(probe.leaveFor(projectPath));
  await target.until(probe.browserShownAt(projectPath), 'the project page');
  figures.beforeMib = descendantsPssMib(target.contentProcess);
  for (const [index, folder] of paths.entries()) {
    await target.run(probe.openFolder(folder, FILES_PER_FOLDER));
    await target.until('return window.__bench.openMs !== undefined;', `the rows of ${folder}`);
    if (index === 0) figures.openMib = descendantsPssMib(target.contentProcess);
    for (let click = 0; click < SORT_CLICKS; click++) {
      await target.run(probe.clickSortHeader('Name'));
      await target.until(`return window.__bench.sorts.length === ${click + 1};`, `sort ${click + 1} of ${folder}`);
    }
    const { openMs, rowsDrawn, sorts } = await target.run<{ openMs: number; rowsDrawn: number; sorts: number[] }>(
      probe.readFigures,
    );
    figures.openMs.push(openMs);
    figures.sortMs.push(...sorts);
    figures.rowsDrawn = rowsDrawn;
    if (index === 0) {
      figures.sortedMib = descendantsPssMib(target.contentProcess);
      figures.heapMib = await target.run<number | null>(probe.jsHeapMib);
    }
    await target.run(probe.leaveFor(projectPath));
    await target.until(probe.folderGone(FILES_PER_FOLDER), 'the project page');
  }
  return figures;
}

const median = (values: readonly number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor((sorted.length - 1) / 2)]!;
};
const ms = (value: number) => `${Math.round(value)} ms`;
const load = () => loadavg()[0]!.toFixed(2);

function report(name: string, figures: Figures, loadAtStart: string): string {
  const heap = figures.heapMib === null ? '' : `; JavaScript heap ${figures.heapMib} MiB`;
  return [
    `${name} (load average ${loadAtStart} → ${load()})`,
    `  open a folder of ${FILES_PER_FOLDER.toLocaleString('en')} files to rows painted: median ${ms(median(figures.openMs))},` +
      ` runs ${figures.openMs.map(ms).join(', ')} (goal ≤ 300 ms); ${figures.rowsDrawn} rows in the document`,
    `  sort change to the next paint: median ${ms(median(figures.sortMs))}, longest ${ms(Math.max(...figures.sortMs))}` +
      ` over ${figures.sortMs.length} clicks (goal ≤ 100 ms)`,
    `  content process memory: ${figures.beforeMib} MiB before, ${figures.openMib} MiB with the folder open,` +
      ` ${figures.sortedMib} MiB after sorting${heap}`,
  ].join('\n');
}

it('measures a folder of 5,000 files in Chromium and in the desktop window', async () => {
  const server = await startLocalServer({ port: PORT });
  const lines: string[] = [];
  let driver: WebDriver | undefined;
  let win: DesktopWindow | undefined;
  const browser = await launchBrowserFor(server);
  try {
    const page = await browser.signedInPage(ADMIN);
    await page.setViewportSize(VIEW);
    await page.getByText('All files').first().waitFor();
    const chromium = chromiumTarget(page);
    const chromiumFolders = await seedFolders(server, 'bench-chromium');
    let loadAtStart = load();
    lines.push(report(chromium.name, await measure(chromium, chromiumFolders), loadAtStart));
    await browser.close();
    await removeFolders(server, 'bench-chromium');

    await clearVault();
    driver = await WebDriver.start({ ...process.env, VELLUMDESK_LOCAL_CERT: server.tls.certFile });
    win = await driver.newSession(hostBinary);
    await win.setWindowRect(VIEW);
    await signIn(win, server, ADMIN);
    await portalShown(win);
    const desktop = desktopTarget(win);
    const desktopFolders = await seedFolders(server, 'bench-desktop');
    loadAtStart = load();
    lines.push(report(desktop.name, await measure(desktop, desktopFolders), loadAtStart));
  } finally {
    await browser.close().catch(() => undefined);
    await win?.close().catch(() => undefined);
    await driver?.stop();
    await server.stop();
    await clearVault();
    const out = process.env.BENCH_BROWSER_OUT;
    if (out) await writeFile(out, `${lines.join('\n')}\n`);
  }
});
