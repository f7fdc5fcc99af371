// The file browser with a folder of 5,000 files, in Chromium and in the desktop window side by
// side: time from navigation to the rows painted, from a click on a sort header to the next
// paint, and the page's memory. Run by `bench/browser/run.sh` inside a desktop session.
import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { it } from 'vitest';
import { startLocalServer, type LocalServer } from '../../tests/e2e/support/local-server';
import { DESKTOP_PORT, measureInBothHosts, ms, type Target } from '../support/both-hosts';
import * as probe from './browser-probes';
import { descendantsPssMib } from '../support/process-memory';

const run = promisify(execFile);
const FILES_PER_FOLDER = 5_000;
/**
 * Each opening is of a folder not seen before, so that nothing comes from the page's cache. The
 * folders are seeded once each page has landed on the admin's flat list of every file, which
 * would otherwise hold them all.
 */
const RUNS = 3;
/** Clicks on "Name" per opening: descending, ascending, and so on. */
const SORT_CLICKS = 4;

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

function report(figures: Figures): string[] {
  const heap = figures.heapMib === null ? '' : `; JavaScript heap ${figures.heapMib} MiB`;
  return [
    `open a folder of ${FILES_PER_FOLDER.toLocaleString('en')} files to rows painted: median ${ms(median(figures.openMs))},` +
      ` runs ${figures.openMs.map(ms).join(', ')} (goal ≤ 300 ms); ${figures.rowsDrawn} rows in the document`,
    `sort change to the next paint: median ${ms(median(figures.sortMs))}, longest ${ms(Math.max(...figures.sortMs))}` +
      ` over ${figures.sortMs.length} clicks (goal ≤ 100 ms)`,
    `content process memory: ${figures.beforeMib} MiB before, ${figures.openMib} MiB with the folder open,` +
      ` ${figures.sortedMib} MiB after sorting${heap}`,
  ];
}

it('measures a folder of 5,000 files in Chromium and in the desktop window', async () => {
  const server = await startLocalServer({ port: DESKTOP_PORT });
  try {
    await measureInBothHosts(
      server,
      async (target) => {
        const prefix = target.name === 'Chromium' ? 'bench-chromium' : 'bench-desktop';
        const folders = await seedFolders(server, prefix);
        try {
          return report(await measure(target, folders));
        } finally {
          await removeFolders(server, prefix);
        }
      },
      { pageState: probe.pageState },
    );
  } finally {
    await server.stop();
  }
});
