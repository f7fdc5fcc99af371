// An upload in the real desktop window: a file chosen through the project page's file input goes
// from the web view straight to the storage address on the organisation's host, which the
// window reaches and trusts, and is then listed.
import { copyFile, mkdtemp, rm, stat } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { type DesktopWindow, keepScreenshot, repoRoot } from '../support/desktop-session';
import { useDesktopPortalUnderTest, waitForText } from '../support/desktop-steps';
import { readDatabase } from '../support/portal-api';

const local = useDesktopPortalUnderTest();
const UPLOADED = 'window-upload.pdf';
let chosenDir: string | undefined;

afterAll(async () => {
  if (chosenDir) await rm(chosenDir, { recursive: true, force: true });
});

async function openProject(target: DesktopWindow, name: string): Promise<void> {
  const [projectId, clientId] = (
    await readDatabase(local.server, `SELECT id, client_id FROM projects WHERE name = '${name}' LIMIT 1;`)
  ).split('|');
  await target.execute(
    `history.pushState(null, '', '/clients/${clientId}/projects/${projectId}'); dispatchEvent(new PopStateEvent('popstate'));`,
  );
  await target.waitFor(
    `return document.querySelectorAll('main [data-testid=file-browser-row]').length > 0;`,
    'the file rows',
  );
}

describe('uploading in the desktop window', () => {
  it('sends a file chosen in the file input to the storage and lists it', async () => {
    chosenDir = await mkdtemp(join(tmpdir(), 'vellumdesk-upload-'));
    const chosen = join(chosenDir, UPLOADED);
    await copyFile(join(repoRoot, 'build/samples/brand-guidelines.pdf'), chosen);

    const win = await local.signedInWindow();
    await openProject(win, 'Spring campaign');

    // WebDriver hands a path to a file input as the file chooser would.
    await win.type(await win.findCss('input[data-testid=upload-file-input]'), chosen);
    await waitForText(win, `${UPLOADED} uploaded`);
    await win.waitFor(
      `return [...document.querySelectorAll('main [data-testid=file-browser-row] a')]
         .some((link) => link.textContent === ${JSON.stringify(UPLOADED)});`,
      'the uploaded file in the list',
    );
    const stored = await readDatabase(
      local.server,
      `SELECT v.size_bytes FROM files f JOIN file_versions v ON v.file_id = f.id WHERE f.name = '${UPLOADED}';`,
    );
    expect(Number(stored)).toBe((await stat(chosen)).size);
    await win.executeAsync(
      `const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 500)));`,
    );
    await keepScreenshot('desktop-upload.png');
  });
});
