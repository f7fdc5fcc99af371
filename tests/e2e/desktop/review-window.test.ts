// Reviewing in the real desktop window: a comment in a document's general thread, a place pin on
// the demo image, and sharing a draft from its row with a note, which turns its badge to "In review".
import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { describe, expect, it } from 'vitest';
import { type DesktopWindow } from '../support/desktop-session';
import { clearVault, control, portalShown, signIn, useDesktopPortalUnderTest } from '../support/desktop-steps';

const local = useDesktopPortalUnderTest();
let win: DesktopWindow | undefined;

/** Answers one query on the local server's database, a row per line, columns split by "|". */
async function query(sql: string): Promise<string> {
  const { stdout } = await promisify(execFile)('sqlite3', [join(local.server.dataDir, 'vellumdesk.db'), sql]);
  return stdout.trim();
}

async function openFile(target: DesktopWindow, name: string): Promise<void> {
  const id = await query(`SELECT id FROM files WHERE name = '${name}' LIMIT 1;`);
  await target.execute(
    `history.pushState(null, '', '/files/file/${id}'); dispatchEvent(new PopStateEvent('popstate'));`,
  );
  await target.waitFor(`return document.querySelector('h1')?.textContent === ${JSON.stringify(name)};`, name);
}

async function signedInWindow(): Promise<DesktopWindow> {
  if (win) return win;
  await clearVault();
  win = await local.openWindow();
  await signIn(win, local.server, 'admin@studio-north.test');
  await portalShown(win);
  return win;
}

/** The element a script finds (a function body returning an element or null), once it is there. */
async function found(target: DesktopWindow, script: string, what: string): Promise<string> {
  return Object.values(await target.waitFor<Record<string, string>>(script, what))[0]!;
}

const markerCount = (target: DesktopWindow) =>
  target.execute<number>(
    `return document.querySelectorAll('[data-pin-layer="1"] button[aria-label="Open pin thread"]').length;`,
  );

describe('comments in the desktop window', () => {
  it('posts in the general thread of a document and places a pin on an image', async () => {
    const target = await signedInWindow();

    await openFile(target, 'proposal.docx');
    const general = `document.querySelector('[data-testid=general-thread]')`;
    await target.type(
      await found(target, `return ${general}?.querySelector('textarea') ?? null;`, 'the general thread field'),
      'Could the timeline move to page two?',
    );
    await target.click(
      await found(
        target,
        `return [...${general}.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Comment') ?? null;`,
        'the Comment button',
      ),
    );
    await target.waitFor(
      `return ${general}?.querySelector('textarea')?.value === '' &&
         ${general}.innerText.includes('Could the timeline move to page two?');`,
      'the posted comment',
    );

    await openFile(target, 'hero.png');
    await target.waitFor(`return !!document.querySelector('[data-pin-layer="1"]');`, 'the pin layer');
    await expect.poll(() => markerCount(target)).toBe(1); // the demo's own pin
    await target.click(await target.findCss('button[aria-label="Toggle comment mode"]'));
    // WebDriver clicks the middle of the drawn image.
    await target.click(await target.findCss('[data-pin-layer="1"]'));
    await target.type(
      await found(target, `return document.querySelector('[role=dialog] textarea');`, 'the pin draft'),
      'More air above the headline.',
    );
    await target.click(
      await found(
        target,
        `return [...document.querySelectorAll('[role=dialog] button')].find((b) => b.textContent.trim() === 'Comment') ?? null;`,
        'the draft Comment button',
      ),
    );
    await expect.poll(() => markerCount(target), { timeout: 20_000 }).toBe(2);

    const [page, x, y] = (
      await query(
        `SELECT t.page, t.x_percent, t.y_percent FROM comment_threads t JOIN comments c ON c.thread_id = t.id
         WHERE c.body = 'More air above the headline.';`,
      )
    ).split('|');
    expect(Number(page)).toBe(1);
    expect(Number(x)).toBeCloseTo(50, 0);
    expect(Number(y)).toBeCloseTo(50, 0);
    expect(await query(`SELECT count(*) FROM comments WHERE body = 'Could the timeline move to page two?';`)).toBe('1');
  });
});

describe('sharing in the desktop window', () => {
  it('shares a draft from its row with a note, and the row shows "In review"', async () => {
    const target = await signedInWindow();
    await target.execute(`history.pushState(null, '', '/files'); dispatchEvent(new PopStateEvent('popstate'));`);
    await target.click(await control(target, 'Spring campaign'));
    const row = `[...document.querySelectorAll('[data-testid=file-browser-row]')]
       .find((row) => [...row.querySelectorAll('a')].some((link) => link.textContent.trim() === 'proposal.docx'))`;
    await target.waitFor(`return ${row}?.innerText.includes('Draft');`, 'the draft row');

    await target.click(
      await found(
        target,
        `const found = ${row};
         return found && [...found.querySelectorAll('button')].find((b) =>
           b.getAttribute('aria-label') === 'Share' || b.textContent.trim() === 'Share') || null;`,
        'the row Share button',
      ),
    );
    const note = await found(target, `return document.querySelector('[role=dialog] textarea');`, 'the note field');
    await target.type(note, 'Please check the pricing page.');
    await target.click(
      await found(
        target,
        `return [...document.querySelectorAll('[role=dialog] button')].find((b) => b.textContent.trim() === 'Share') ?? null;`,
        'the sheet Share button',
      ),
    );
    await target.waitFor(`return !document.querySelector('[role=dialog]');`, 'the sheet closed');
    await target.waitFor(
      `const found = ${row}; return !!found && found.innerText.includes('In review') && !found.innerText.includes('Draft');`,
      'the badge "In review"',
    );
    await expect
      .poll(async () =>
        (await local.server.outbox())
          .filter((mail) => mail.subject.includes('proposal.docx'))
          .some((mail) => mail.text.includes('Please check the pricing page.')),
      )
      .toBe(true);
  });
});
