// Pinned comments in Chromium against the local server: place pins on pages of the demo PDF (page
// by page and continuous) and on the demo image, and moment pins on the demo video, placed,
// kept across a reload, opened from their markers and followed by playback.
import type { Locator, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { VersionComments } from '../../../web/api/records/comments';
import type { PortalFile } from '../../../web/api/records/files';
import { usePortalUnderTest } from '../support/browser';
import { portalApi } from '../support/portal-api';

const local = usePortalUnderTest();
const ADMIN = 'admin@studio-north.test';

/** Opens a demo file's page as the admin, finding its id in the organisation's file list. */
async function openDemoFile(name: string): Promise<Page> {
  return (await openDemoFileWithRecord(name)).page;
}

async function openDemoFileWithRecord(name: string): Promise<{ page: Page; file: PortalFile }> {
  const page = await local.browser.signedInPage(ADMIN);
  await page.goto(`${local.server.organizationUrl()}/files`);
  const files = await portalApi(page).call<PortalFile[]>('GET', '/api/portal/all-files');
  const file = files.find((entry) => entry.name === name);
  if (!file) throw new Error(`no demo file ${name}`);
  await page.goto(`${local.server.organizationUrl()}/files/file/${file.id}`);
  await page.getByRole('heading', { name }).waitFor();
  await page.getByRole('region', { name: 'Comments' }).waitFor();
  return { page, file };
}

/** The version's threads as the server lists them. */
function commentsOf(page: Page, file: PortalFile): Promise<VersionComments> {
  return portalApi(page).call<VersionComments>('GET', `/api/portal/versions/${file.currentVersionId}/comments`);
}

/** Turns the PDF's pages with "Next page" until the wanted one shows. */
async function goToPdfPage(page: Page, wanted: number): Promise<void> {
  const indicator = page.getByText(/^Page \d+ of 12$/);
  await indicator.waitFor();
  for (let turns = 0; turns < 12; turns++) {
    const shown = Number(/^Page (\d+)/.exec((await indicator.textContent()) ?? '')?.[1]);
    if (shown === wanted) break;
    await page.getByRole('button', { name: shown < wanted ? 'Next page' : 'Previous page' }).click();
    await page.getByText(`Page ${shown < wanted ? shown + 1 : shown - 1} of 12`).waitFor();
  }
  await page.locator(`[data-page-number="${wanted}"] canvas`).waitFor();
}

describe('a place pin on a PDF page', () => {
  it('is placed with a comment, kept across a reload, opened from its marker and resolved', async () => {
    const page = await openDemoFile('brand-guidelines.pdf');
    await goToPdfPage(page, 3);
    const layer = page.locator('[data-pin-layer="3"]');
    expect(await layer.getByRole('button', { name: 'Open pin thread' }).count()).toBe(0);

    await page.getByRole('button', { name: 'Toggle comment mode' }).click();
    await layer.click({ position: { x: 120, y: 160 } });
    const draft = page.getByRole('dialog', { name: 'Add a comment...' });
    await draft.getByPlaceholder('Add a comment...').fill('  The caption overlaps the photo here.  ');
    await draft.getByRole('button', { name: 'Comment' }).click();
    await draft.waitFor({ state: 'detached' });
    const marker = layer.getByRole('button', { name: 'Open pin thread' });
    await marker.waitFor();
    const panel = page.getByRole('region', { name: 'Comments' });
    await panel.getByText('The caption overlaps the photo here.').waitFor();

    await page.reload();
    await goToPdfPage(page, 3);
    await marker.waitFor();
    await marker.click();
    const thread = page.getByRole('dialog', { name: 'Open pin thread' });
    await thread.getByText('The caption overlaps the photo here.').waitFor();

    await thread.getByRole('button', { name: 'Resolve thread' }).click();
    await thread.waitFor({ state: 'detached' });
    await expect.poll(() => layer.getByRole('button', { name: 'Open pin thread' }).count()).toBe(0);
    await panel.getByRole('tab', { name: 'Resolved' }).click();
    await panel.getByText('The caption overlaps the photo here.').waitFor();

    // Resolved is kept too: after another reload the page has no marker, the thread is resolved.
    await page.reload();
    await goToPdfPage(page, 3);
    await page.getByRole('region', { name: 'Comments' }).getByRole('tab', { name: 'Resolved' }).click();
    await panel.getByText('The caption overlaps the photo here.').waitFor();
    expect(await layer.getByRole('button', { name: 'Open pin thread' }).count()).toBe(0);
  });
});

describe('a moment pin on a video', () => {
  it('is placed at the current moment, kept across a reload, and its marker seeks back to it', async () => {
    const page = await openDemoFile('teaser.mp4');
    const video = page.locator('video');
    await expect
      .poll(() => video.evaluate((node: HTMLVideoElement) => node.duration), { timeout: 15_000 })
      .toBeGreaterThan(3);

    // To 2.5 s on the timeline, as dragging its handle there would; the slider runs from 0 to 1.
    const duration = await video.evaluate((node: HTMLVideoElement) => node.duration);
    await page.getByRole('slider', { name: 'Seek' }).fill(String(2.5 / duration));
    await expect.poll(() => video.evaluate((node: HTMLVideoElement) => node.currentTime)).toBeCloseTo(2.5, 1);
    const composer = page.locator('[data-moment-composer]');
    await composer.getByText('0:02', { exact: true }).waitFor();

    await composer.getByPlaceholder('Add a comment...').fill('Hold this frame a little longer.');
    await composer.getByRole('button', { name: 'Comment' }).click();
    const marker = page.getByRole('button', { name: 'Comment at 0:02' });
    await marker.waitFor();

    await page.reload();
    await expect
      .poll(() => video.evaluate((node: HTMLVideoElement) => node.duration), { timeout: 15_000 })
      .toBeGreaterThan(3);
    await page.getByRole('region', { name: 'Comments' }).getByText('Hold this frame a little longer.').waitFor();
    expect(await video.evaluate((node: HTMLVideoElement) => node.currentTime)).toBe(0);
    await marker.click();
    await expect.poll(() => video.evaluate((node: HTMLVideoElement) => node.currentTime)).toBeCloseTo(2.5, 1);
    await composer.getByText('0:02', { exact: true }).waitFor();
  });
});

describe('a place pin in continuous mode', () => {
  it('is placed on the page it was clicked on and shows only there, in both modes', async () => {
    const { page, file } = await openDemoFileWithRecord('brand-guidelines.pdf');
    await goToPdfPage(page, 5);
    await page.getByRole('button', { name: 'Toggle continuous scroll' }).click();
    const layerOf = (number: number) => page.locator(`[data-pin-layer="${number}"]`);
    const markersOn = (number: number) => layerOf(number).getByRole('button', { name: 'Open pin thread' });
    await page.locator('[data-page-number="5"] canvas').waitFor();
    await page.locator('[data-page-number="6"] canvas').waitFor();

    await page.getByRole('button', { name: 'Toggle comment mode' }).click();
    const box = await layerOf(5).boundingBox();
    if (!box) throw new Error('page 5 is not drawn');
    await layerOf(5).click({ position: { x: box.width * 0.25, y: box.height * 0.6 } });
    const draft = page.getByRole('dialog', { name: 'Add a comment...' });
    await draft.getByPlaceholder('Add a comment...').fill('Tighten the spacing under this heading.');
    await draft.getByRole('button', { name: 'Comment' }).click();
    await draft.waitFor({ state: 'detached' });
    await markersOn(5).waitFor();
    expect(await markersOn(6).count()).toBe(0);

    const stored = (await commentsOf(page, file)).pins.find(
      (listed) => listed.comments[0]?.body === 'Tighten the spacing under this heading.',
    );
    expect(stored?.thread.page).toBe(5);
    expect(stored?.thread.xPercent).toBeCloseTo(25, 0);
    expect(stored?.thread.yPercent).toBeCloseTo(60, 0);

    // The page-1 pin of the demo, chosen in the list, scrolls the document up to its page.
    await page.getByRole('button', { name: /Could the logo on the cover be a little larger\?/ }).click();
    const thread = page.getByRole('dialog', { name: 'Open pin thread' });
    await thread.getByText(/^Sure, we.ll try 120% in the next version\.$/).waitFor();
    await expect.poll(() => markersOn(1).count()).toBe(1);
    await page.keyboard.press('Escape');

    // Page by page, the new pin is on page 5 alone.
    await page.getByRole('button', { name: 'Toggle continuous scroll' }).click();
    await goToPdfPage(page, 5);
    await markersOn(5).waitFor();
    for (const other of [4, 6]) {
      await goToPdfPage(page, other);
      expect(await markersOn(other).count()).toBe(0);
    }
  });
});

describe('a place pin on an image', () => {
  it('stores the clicked point as percentages of the drawn image and keeps its marker', async () => {
    const { page, file } = await openDemoFileWithRecord('hero.png');
    const layer = page.locator('[data-pin-layer="1"]');
    const markers = layer.getByRole('button', { name: 'Open pin thread' });
    await expect.poll(() => markers.count()).toBe(1); // the demo's own pin

    await page.getByRole('button', { name: 'Toggle comment mode' }).click();
    const box = await layer.boundingBox();
    if (!box) throw new Error('the image is not drawn');
    await layer.click({ position: { x: box.width * 0.2, y: box.height * 0.8 } });
    const draft = page.getByRole('dialog', { name: 'Add a comment...' });
    await draft.getByPlaceholder('Add a comment...').fill('Crop a little tighter on this side.');
    await draft.getByRole('button', { name: 'Comment' }).click();
    await draft.waitFor({ state: 'detached' });
    await expect.poll(() => markers.count()).toBe(2);

    const stored = (await commentsOf(page, file)).pins.find(
      (listed) => listed.comments[0]?.body === 'Crop a little tighter on this side.',
    );
    expect(stored?.thread).toMatchObject({ page: 1, timestampMs: null, resolvedAt: null });
    expect(stored?.thread.xPercent).toBeCloseTo(20, 0);
    expect(stored?.thread.yPercent).toBeCloseTo(80, 0);

    await page.reload();
    await page.getByRole('region', { name: 'Comments' }).getByText('Crop a little tighter on this side.').waitFor();
    await expect.poll(() => markers.count()).toBe(2);
    // A marker stands on the point: its centre 20 % of the way across the image.
    const drawn = await layer.boundingBox();
    const across = await Promise.all(
      (await markers.all()).map(async (marker) => {
        const found = await marker.boundingBox();
        return found && drawn ? (found.x + found.width / 2 - drawn.x) / drawn.width : -1;
      }),
    );
    expect(across.some((x) => Math.abs(x - 0.2) < 0.02)).toBe(true);
  });
});

describe('playback over moment pins', () => {
  it('activates each moment thread as the playhead reaches it and lets it go as playback moves on', async () => {
    const { page, file } = await openDemoFileWithRecord('teaser.mp4');
    const video = page.locator('video');
    await expect
      .poll(() => video.evaluate((node: HTMLVideoElement) => node.duration), { timeout: 15_000 })
      .toBeGreaterThan(4);
    // The demo's moments at 1.5 s and 3.2 s, and any placed by the cases above, in playing order.
    const moments = (await commentsOf(page, file)).pins
      .filter(({ thread }) => thread.timestampMs !== null && thread.resolvedAt === null)
      .sort((a, b) => (a.thread.timestampMs ?? 0) - (b.thread.timestampMs ?? 0))
      .map(({ thread }) => thread.id);
    expect(moments.length).toBeGreaterThanOrEqual(2);

    // Record every change of the expanded (active) thread in the list, however short it lasts.
    await page.evaluate(() => {
      const current = () =>
        [...document.querySelectorAll('[data-thread-id]')]
          .find((node) => node.querySelector('textarea'))
          ?.getAttribute('data-thread-id') ?? null;
      const seen = [current()];
      (window as unknown as { activeThreads: (string | null)[] }).activeThreads = seen;
      const observer = new MutationObserver(() => {
        const now = current();
        if (seen[seen.length - 1] !== now) seen.push(now);
      });
      observer.observe(document.body, { subtree: true, childList: true });
    });
    const activeThreads = () =>
      page.evaluate(() => (window as unknown as { activeThreads: (string | null)[] }).activeThreads);

    await page.getByRole('button', { name: 'Play' }).click();
    await expect
      .poll(() => video.evaluate((node: HTMLVideoElement) => node.ended || node.currentTime > 4.2), { timeout: 20_000 })
      .toBe(true);
    // Each thread became active in turn and was let go again once the playhead had moved on.
    expect(await activeThreads()).toEqual([null, ...moments.flatMap((id) => [id, null])]);
  });
});

describe('pin pop-ups, presses and the keyboard', () => {
  interface OnTheImage {
    page: Page;
    layer: Locator;
    /** The new pin's pop-up and the open thread's. */
    draft: Locator;
    thread: Locator;
  }

  /** The demo image's page, its pins drawn. */
  async function openImage(): Promise<OnTheImage> {
    const page = await openDemoFile('hero.png');
    const layer = page.locator('[data-pin-layer="1"]');
    await layer.getByRole('button', { name: 'Open pin thread' }).first().waitFor();
    return {
      page,
      layer,
      draft: page.getByRole('dialog', { name: 'Add a comment...' }),
      thread: page.getByRole('dialog', { name: 'Open pin thread' }),
    };
  }

  /** Clicks the image at a fraction of its width, half-way down. */
  async function clickImage({ layer }: OnTheImage, across: number): Promise<void> {
    const box = await layer.boundingBox();
    if (!box) throw new Error('the image is not drawn');
    // The pointer goes where a person would press, whatever stands over the image there.
    await layer.page().mouse.click(box.x + box.width * across, box.y + box.height * 0.5);
  }

  async function placeDraft(on: OnTheImage, text: string): Promise<void> {
    await on.page.getByRole('button', { name: 'Toggle comment mode' }).click();
    await clickImage(on, 0.3);
    await on.draft.getByPlaceholder('Add a comment...').fill(text);
  }

  /** The file page is still shown, at the address it was opened at. */
  async function stillOnThePage({ page }: OnTheImage, address: string): Promise<void> {
    expect(page.url()).toBe(address);
    expect(await page.getByRole('heading', { name: 'hero.png' }).isVisible()).toBe(true);
  }

  const cases: [string, (on: OnTheImage) => Promise<void>][] = [
    [
      'Escape with a thread pop-up open closes it, stays on the page and keeps the reply typed there',
      async (on) => {
        const address = on.page.url();
        const marker = on.layer.getByRole('button', { name: 'Open pin thread' }).first();
        await marker.click();
        await on.thread.getByPlaceholder('Add a comment...').fill('Half a reply');
        await on.page.keyboard.press('Escape');
        await on.thread.waitFor({ state: 'detached' });
        await stillOnThePage(on, address);
        await marker.click();
        expect(await on.thread.getByPlaceholder('Add a comment...').inputValue()).toBe('Half a reply');
      },
    ],
    [
      'Escape with the pin draft open discards the draft alone: the page and placing mode stay',
      async (on) => {
        const address = on.page.url();
        await placeDraft(on, 'Not this one');
        await on.page.keyboard.press('Escape');
        await on.draft.waitFor({ state: 'detached' });
        await stillOnThePage(on, address);
        const toggle = on.page.getByRole('button', { name: 'Toggle comment mode' });
        expect(await toggle.getAttribute('aria-pressed')).toBe('true');
      },
    ],
    [
      'a zoom press with the draft open keeps the draft and its text, inside the preview area',
      async (on) => {
        await placeDraft(on, 'Keep me');
        await on.page.getByRole('button', { name: 'Zoom in' }).click();
        await on.page.getByRole('button', { name: 'Zoom' }).getByText('125%').waitFor();
        expect(await on.draft.getByPlaceholder('Add a comment...').inputValue()).toBe('Keep me');
        const area = await on.page.getByTestId('preview-area').boundingBox();
        const popUp = await on.draft.boundingBox();
        if (!area || !popUp) throw new Error('the preview area or the draft is not drawn');
        expect(popUp.x).toBeGreaterThanOrEqual(area.x);
        expect(popUp.x + popUp.width).toBeLessThanOrEqual(area.x + area.width);
      },
    ],
    [
      'a second press on the image with the draft open only closes it',
      async (on) => {
        await placeDraft(on, 'Changed my mind');
        // Left of the draft's point: the pop-up stands to its right.
        await clickImage(on, 0.1);
        await expect.poll(() => on.draft.count()).toBe(0);
      },
    ],
    [
      'a press on the image with a thread pop-up open in placing mode only closes it',
      async (on) => {
        await on.page.getByRole('button', { name: 'Toggle comment mode' }).click();
        await on.layer.getByRole('button', { name: 'Open pin thread' }).first().click();
        await on.thread.waitFor();
        await clickImage(on, 0.6);
        await on.thread.waitFor({ state: 'detached' });
        await expect.poll(() => on.draft.count()).toBe(0);
      },
    ],
  ];

  it.each(cases)('%s', async (_case, run) => {
    const on = await openImage();
    await run(on);
    await on.page.close();
  });
});
