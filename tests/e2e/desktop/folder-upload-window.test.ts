// A folder dropped on a project page in the real desktop window is rebuilt on the server, its
// files uploaded from the window into their folders.
import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { describe, expect, it } from 'vitest';
import { dispatchFolderDrop } from '../support/folder-drop';
import { openFirstProject, useDesktopPortalUnderTest } from '../support/desktop-steps';

const local = useDesktopPortalUnderTest();

/** The live folders and uploaded files below the project's "Window drop" folder, as paths. */
async function storedUnder(projectId: string): Promise<string[]> {
  const sql = `
    WITH RECURSIVE below(id, path) AS (
      SELECT id, '' FROM folders WHERE project_id = '${projectId.replace(/'/g, "''")}'
      UNION ALL
      SELECT f.id, below.path || f.name || '/' FROM folders f JOIN below ON f.parent_id = below.id
        WHERE f.archived_at IS NULL)
    SELECT path FROM below WHERE path LIKE 'Window drop/%'
    UNION ALL
    SELECT below.path || files.name FROM files JOIN below ON files.folder_id = below.id
      WHERE files.archived_at IS NULL AND below.path LIKE 'Window drop/%'
        AND EXISTS (SELECT 1 FROM file_versions v WHERE v.file_id = files.id)
    ORDER BY 1;`;
  const { stdout } = await promisify(execFile)('sqlite3', [join(local.server.dataDir, 'vellumdesk.db'), sql]);
  return stdout.trim().split('\n').filter(Boolean);
}

describe('folder upload in the desktop window', () => {
  it('rebuilds a dropped folder on the project page and uploads its files', async () => {
    const win = await local.signedInWindow();

    await openFirstProject(win);
    const projectId = await win.waitFor<string>(
      `return location.pathname.match(/^\\/clients\\/[^/]+\\/projects\\/([^/]+)$/)?.[1];`,
      'the project page',
    );
    await win.waitFor(
      `return document.querySelectorAll('main [data-testid=file-browser-row]').length > 0;`,
      'the file rows',
    );

    const files = { 'cover.pdf': '%PDF-1.4\n%%EOF\n', 'Layouts/spread.pdf': '%PDF-1.4\n%%EOF\n' };
    await win.execute(`(${dispatchFolderDrop.toString()})(...arguments);`, ['Window drop', files]);
    await win.waitFor(
      `return [...document.querySelectorAll('main [data-testid=file-browser-row] a')].some((a) => a.textContent.trim() === 'Window drop');`,
      'the dropped folder in the table',
    );
    await expect
      .poll(() => storedUnder(projectId), { timeout: 30_000, interval: 250 })
      .toEqual(['Window drop/', 'Window drop/Layouts/', 'Window drop/Layouts/spread.pdf', 'Window drop/cover.pdf']);
  });
});
