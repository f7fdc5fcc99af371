// Reviewing in the real desktop window: a comment in a document's general thread, place pins on the
// demo image and on a page of the demo PDF, a moment pin on the demo video, and sharing a draft from
// its row with a note, which turns its badge to "In review".
import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { describe, expect, it } from 'vitest';
import { type DesktopWindow } from '../support/desktop-session';
import { control, useDesktopPortalUnderTest } from '../support/desktop-steps';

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
  win = await local.signedInWindow();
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

/** Writes a comment in the open pin draft and sends it. */
async function commentInDraft(target: DesktopWindow, text: string): Promise<void> {
  await target.type(
    await found(target, `return document.querySelector('[role=dialog] textarea');`, 'the pin draft'),
    text,
  );
  await target.click(
    await found(
      target,
      `return [...document.querySelectorAll('[role=dialog] button')].find((b) => b.textContent.trim() === 'Comment') ?? null;`,
      'the draft Comment button',
    ),
  );
}

/** Where the thread of the comment `body` is pinned: page, x and y percent, moment. */
async function pinOf(body: string): Promise<{ page: number; x: number; y: number; ms: number }> {
  const [page, x, y, ms] = (
    await query(
      `SELECT t.page, t.x_percent, t.y_percent, t.timestamp_ms FROM comment_threads t
       JOIN comments c ON c.thread_id = t.id WHERE c.body = '${body}';`,
    )
  ).split('|');
  return { page: Number(page), x: Number(x), y: Number(y), ms: Number(ms) };
}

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
    await commentInDraft(target, 'More air above the headline.');
    await expect.poll(() => markerCount(target), { timeout: 20_000 }).toBe(2);

    const pin = await pinOf('More air above the headline.');
    expect(pin.page).toBe(1);
    expect(pin.x).toBeCloseTo(50, 0);
    expect(pin.y).toBeCloseTo(50, 0);
    expect(await query(`SELECT count(*) FROM comments WHERE body = 'Could the timeline move to page two?';`)).toBe('1');
  });

  it('places a pin on a PDF page and a moment pin on the video timeline', async () => {
    const target = await signedInWindow();

    await openFile(target, 'brand-guidelines.pdf');
    await target.waitFor(
      `return !!document.querySelector('[data-page-number="1"][data-state=drawn]');`,
      'page 1 drawn',
      30_000,
    );
    const before = await markerCount(target);
    await target.click(await target.findCss('button[aria-label="Toggle comment mode"]'));
    // WebDriver clicks the middle of the page's part in view: where that is, in percent of the page.
    const aimed = await target.execute<{ x: number; y: number }>(
      `const r = document.querySelector('[data-pin-layer="1"]').getBoundingClientRect();
       const left = Math.max(r.left, 0), right = Math.min(r.right, innerWidth);
       const top = Math.max(r.top, 0), bottom = Math.min(r.bottom, innerHeight);
       return { x: (100 * ((left + right) / 2 - r.left)) / r.width, y: (100 * ((top + bottom) / 2 - r.top)) / r.height };`,
    );
    await target.click(await target.findCss('[data-pin-layer="1"]'));
    await commentInDraft(target, 'Align the logo with the margin.');
    await expect.poll(() => markerCount(target), { timeout: 20_000 }).toBe(before + 1);
    const onPage = await pinOf('Align the logo with the margin.');
    expect(onPage.page).toBe(1);
    expect(Math.abs(onPage.x - aimed.x)).toBeLessThan(1);
    expect(Math.abs(onPage.y - aimed.y)).toBeLessThan(1);

    await openFile(target, 'teaser.mp4');
    await target.waitFor(
      `const video = document.querySelector('video'); return !!video && video.duration > 3;`,
      'the video metadata',
      30_000,
    );
    await target.execute(`document.querySelector('video').currentTime = 2.5;`);
    const composer = `document.querySelector('[data-moment-composer]')`;
    await target.waitFor(`return ${composer}?.innerText.includes('0:02');`, 'the composer at 0:02');
    await target.type(
      await found(target, `return ${composer}?.querySelector('textarea') ?? null;`, 'the moment composer'),
      'Hold this frame a little longer.',
    );
    await target.click(
      await found(
        target,
        `return [...${composer}.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Comment') ?? null;`,
        'the composer Comment button',
      ),
    );
    await target.waitFor(
      `return !!document.querySelector('button[aria-label="Comment at 0:02"]');`,
      'the marker at 0:02 on the timeline',
    );
    const moment = await pinOf('Hold this frame a little longer.');
    expect(moment.ms).toBeGreaterThanOrEqual(2400);
    expect(moment.ms).toBeLessThanOrEqual(2600);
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
