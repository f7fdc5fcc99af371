// The file page in Chromium against the local server with the demo files: every viewer shows its
// file, the PDF's page modes and zoom, untrusted Markdown and Word stay inert, and a client's decision.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { ElementHandle, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { PortalFile } from '../../../web/api/records/files';
import { expectAccessible } from '../support/accessibility';
import { usePortalUnderTest } from '../support/browser';
import { portalApi } from '../support/portal-api';
import { expectStoredPeaks, READ_STORED_WAVEFORM } from '../support/recording-peaks';

const local = usePortalUnderTest();
const ADMIN = 'admin@studio-north.test';
const SAMPLES = join(import.meta.dirname, '../../../build/samples');

const fileIds = new Map<string, string>();

/** The demo file's id, read once from the organisation's file list as the admin sees it. */
async function demoFileId(name: string): Promise<string> {
  if (fileIds.size === 0) {
    const page = await local.browser.signedInPage(ADMIN);
    await page.goto(`${local.server.organizationUrl()}/files`);
    for (const file of await portalApi(page).call<PortalFile[]>('GET', '/api/portal/all-files')) {
      fileIds.set(file.name, file.id);
    }
  }
  const id = fileIds.get(name);
  if (!id) throw new Error(`no demo file ${name}`);
  return id;
}

async function openFile(email: string, name: string): Promise<Page> {
  const id = await demoFileId(name);
  const page = await local.browser.signedInPage(email);
  await page.goto(`${local.server.organizationUrl()}/files/file/${id}`);
  await page.getByRole('heading', { name }).waitFor();
  return page;
}

/** The offset of a PDF page's top from the top of the preview's scroll area. */
const pageTopInView = (page: Page, pageNumber: number) =>
  page.evaluate((number) => {
    const area = document.querySelector('[data-testid="preview-area"]')!;
    const drawn = document.querySelector(`[data-page-number="${number}"]`)!;
    return drawn.getBoundingClientRect().top - area.getBoundingClientRect().top;
  }, pageNumber);

describe('the viewers', () => {
  it('draws a PDF page with its text layer, and moves between pages', async () => {
    const page = await openFile(ADMIN, 'brand-guidelines.pdf');
    await page.locator('[data-page-number="1"] canvas').waitFor();
    await page.locator('.textLayer span').first().waitFor();
    await page.getByText('Page 1 of 12').waitFor();
    await page.getByRole('button', { name: 'Next page' }).click();
    await page.getByText('Page 2 of 12').waitFor();
    expect(await page.getByRole('button', { name: 'Previous page' }).isDisabled()).toBe(false);
  });

  it('keeps the page when leaving continuous mode, and the point at the top when zooming', async () => {
    const page = await openFile(ADMIN, 'brand-guidelines.pdf');
    await page.getByText('Page 1 of 12').waitFor();
    await page.getByRole('button', { name: 'Toggle continuous scroll' }).click();
    await page.locator('[data-page-number="2"]').waitFor();
    // Page 7 to the top of the view, a little way into it.
    for (let step = 0; step < 40 && (await page.locator('[data-page-number="7"]').count()) === 0; step++) {
      await page.evaluate(() => {
        document.querySelector('[data-testid="preview-area"]')!.scrollTop += 500;
      });
    }
    const offset = await pageTopInView(page, 7);
    await page.evaluate((by) => {
      document.querySelector('[data-testid="preview-area"]')!.scrollTop += by + 10;
    }, offset);
    await expect.poll(() => pageTopInView(page, 7)).toBeLessThanOrEqual(0);

    const before = await pageTopInView(page, 7);
    await page.getByRole('button', { name: /^Zoom \d+%$/ }).click();
    await page.getByRole('menuitem', { name: '200%' }).click();
    // Page 7 stays at the top, the same point of it (twice as far in at twice the size).
    await expect.poll(async () => Math.abs((await pageTopInView(page, 7)) - 2 * before)).toBeLessThan(4);

    await page.getByRole('button', { name: 'Toggle continuous scroll' }).click();
    await page.getByText('Page 7 of 12').waitFor();
  });

  it('shows Word, Markdown and text as HTML and text', async () => {
    const word = await openFile(ADMIN, 'proposal.docx');
    await word.locator('[data-testid="preview-area"] p').first().waitFor();
    const markdown = await openFile(ADMIN, 'readme.md');
    await markdown.locator('[data-testid="preview-area"] h1').first().waitFor();
    const text = await openFile(ADMIN, 'meeting-notes.txt');
    await text.locator('[data-testid="preview-area"] pre').waitFor();
    expect((await text.locator('[data-testid="preview-area"] pre').innerText()).length).toBeGreaterThan(0);
  });

  it('shows an image and zooms it around its centre', async () => {
    const page = await openFile(ADMIN, 'hero.png');
    const image = page.locator('[data-testid="preview-area"] img');
    await expect.poll(() => image.evaluate((node: HTMLImageElement) => node.naturalWidth)).toBeGreaterThan(0);
    await page.getByRole('button', { name: 'Zoom in' }).click();
    await page.getByRole('button', { name: 'Zoom 125%', exact: true }).waitFor();
    const transform = await image.evaluate((node) => node.parentElement!.style.transform);
    expect(transform).toBe('scale(1.25)');
  });

  it('plays a video whose duration is read', async () => {
    const page = await openFile(ADMIN, 'teaser.mp4');
    const video = page.locator('video');
    await video.waitFor({ state: 'attached' });
    await expect
      .poll(() => video.evaluate((node: HTMLVideoElement) => node.duration), { timeout: 15_000 })
      .toBeGreaterThan(0);
    const paused = () => video.evaluate((node: HTMLVideoElement) => node.paused);
    await page.getByRole('button', { name: 'Play' }).click();
    await page.getByRole('button', { name: 'Pause' }).waitFor();
    expect(await paused()).toBe(false);
    // Space anywhere on the page pauses and plays again; the player's own keys are off, so once.
    await page.locator('body').press('Space');
    await expect.poll(paused).toBe(true);
    await page.getByRole('button', { name: 'Play' }).waitFor();
    await page.locator('body').press('Space');
    await expect.poll(paused).toBe(false);

    // Muting is the player's, and stays out of local storage, which holds only the app's settings.
    await page.getByRole('button', { name: 'Mute' }).click();
    await page.getByRole('button', { name: 'Unmute' }).waitFor();
    expect(await video.evaluate((node: HTMLVideoElement) => node.muted)).toBe(true);
    expect(
      await page.evaluate(() => Object.keys(localStorage).filter((key) => !key.startsWith('vellumdesk:'))),
    ).toEqual([]);

    // In a browser, full screen is the document's, of the player, with the browser's own controls.
    await page.getByRole('button', { name: 'Enter fullscreen' }).click();
    await expect
      .poll(() => page.evaluate(() => document.fullscreenElement?.tagName.toLowerCase() ?? null))
      .toBe('media-controller');
    await expect.poll(() => video.evaluate((node: HTMLVideoElement) => node.controls)).toBe(true);
    await page.evaluate(() => document.exitFullscreen());
    await expect.poll(() => video.evaluate((node: HTMLVideoElement) => node.controls)).toBe(false);
    await page.getByRole('button', { name: 'Enter fullscreen' }).waitFor();
  });

  it('draws the waveform of an audio recording, lighter up to the pointer over the timeline', async () => {
    const page = await openFile(ADMIN, 'voiceover.mp3');
    const waveform = page.getByTestId('waveform');
    await page.locator('[data-testid="waveform"][data-state="ready"]').waitFor({ timeout: 20_000 });
    expect(await waveform.locator('div').count()).toBeGreaterThan(10);

    const hovered = waveform.locator('div.bg-primary\\/50');
    expect(await hovered.count()).toBe(0);
    const box = (await waveform.boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    // At the start, every bar up to the middle is before the pointer and after the playhead.
    await expect.poll(() => hovered.count()).toBeGreaterThan(10);
    await page.mouse.move(box.x + box.width / 2, box.y + box.height + 200);
    await expect.poll(() => hovered.count()).toBe(0);
  });

  it.each(['voiceover.mp3', 'voiceover.wav'])(
    "takes the waveform's peaks of %s from every sample, in place, across the pieces it decodes",
    async (recording) => {
      const audioId = await demoFileId('voiceover.mp3');
      const page = await local.browser.signedInPage(ADMIN);
      // The demo recording's bytes read for its waveform are those of the sample under test.
      const bytes = readFileSync(join(SAMPLES, recording));
      await page.route('**/storage/**', async (route) => {
        if (route.request().resourceType() !== 'fetch') return route.continue();
        await route.fulfill({ status: 200, contentType: 'application/octet-stream', body: bytes });
      });
      await page.goto(`${local.server.organizationUrl()}/files/file/${audioId}`);
      await page.locator('[data-testid="waveform"][data-state="ready"]').waitFor({ timeout: 20_000 });
      await expectStoredPeaks(await page.evaluate<string | null>(`(() => { ${READ_STORED_WAVEFORM} })()`), recording);
    },
  );
});

/** What shows that each demo file's viewer has drawn its file, with its markers where it has any. */
const VIEWER_SHOWN: [name: string, shown: string][] = [
  ['brand-guidelines.pdf', '.textLayer span'],
  ['proposal.docx', '[data-testid="preview-area"] p'],
  ['readme.md', '[data-testid="preview-area"] input[type="checkbox"]'],
  ['meeting-notes.txt', '[data-testid="preview-area"] pre'],
  ['hero.png', '[data-testid="preview-area"] img'],
  ['moodboard.jpg', '[data-testid="preview-area"] img'],
  ['teaser.mp4', 'button[aria-label="Comment at 0:03"]'],
  ['voiceover.mp3', '[data-testid="waveform"][data-state="ready"]'],
];

describe('accessibility of the file page', () => {
  it.each(VIEWER_SHOWN)('passes the gate for %s with the side card open', async (name, shown) => {
    const page = await openFile(ADMIN, name);
    await page.locator(shown).first().waitFor({ timeout: 20_000 });
    await page.getByRole('button', { name: 'Hide panel' }).waitFor();
    const comments = page.getByRole('region', { name: 'Comments' });
    await comments.getByRole('tabpanel').waitFor();
    await comments.getByText('Loading comments...').waitFor({ state: 'detached' });
    await expectAccessible(page, `the file page of ${name}`);
  });
});

describe('a video that will not load', () => {
  /** Opens the demo video with its bytes from storage answered by `answer`, or never answered. */
  async function openVideoServed(answer: Buffer | null): Promise<Page> {
    const teaserId = await demoFileId('teaser.mp4');
    const page = await local.browser.signedInPage(ADMIN);
    await page.route('**/*', async (route) => {
      const request = route.request();
      if (request.resourceType() !== 'media' || !request.url().includes('/storage/')) return route.continue();
      if (answer) await route.fulfill({ status: 200, contentType: 'video/mp4', body: answer });
      // Otherwise left unanswered: the metadata never arrives.
    });
    await page.goto(`${local.server.organizationUrl()}/files/file/${teaserId}`);
    return page;
  }

  it('gives way to the no-preview card with its download when the bytes are no video', async () => {
    const page = await openVideoServed(Buffer.from('this is not a video'));
    const area = page.getByTestId('preview-area');
    await area.getByText('No preview available').waitFor();
    await area.getByRole('button', { name: 'Download' }).waitFor();
    expect(await area.locator('video').count()).toBe(0);
  });

  it('shows the player after four seconds when the metadata never arrives', async () => {
    const page = await openVideoServed(null);
    const area = page.getByTestId('preview-area');
    await area.getByText('Loading preview...').waitFor();
    await area.getByRole('button', { name: 'Play' }).waitFor({ state: 'visible', timeout: 15_000 });
    expect(await area.getByText('Loading preview...').count()).toBe(0);
  });
});

describe('closing a viewer', () => {
  /** Moves within the app, as a link would: a full load would throw away what a leak holds. */
  const moveTo = (page: Page, path: string) =>
    page.evaluate((to) => {
      history.pushState(null, '', to);
      dispatchEvent(new PopStateEvent('popstate'));
    }, path);

  it("ends the viewers' workers and leaves no closed page behind over repeated openings", async () => {
    const pdf = `/files/file/${await demoFileId('brand-guidelines.pdf')}`;
    const audio = `/files/file/${await demoFileId('voiceover.mp3')}`;
    const page = await local.browser.signedInPage(ADMIN);
    await page.goto(`${local.server.organizationUrl()}/files`);
    await page.getByText('All files').first().waitFor();
    const cdp = await page.context().newCDPSession(page);
    // Elements alive after a collection: a closed file page kept by anything shows here whole.
    const liveNodes = async () => {
      await cdp.send('HeapProfiler.collectGarbage');
      return (await cdp.send('Memory.getDOMCounters')).nodes;
    };

    // The recording's bytes read for its waveform: a read of storage while the audio page is open.
    let onAudioPage = false;
    let waveformReads = 0;
    page.on('request', (request) => {
      if (onAudioPage && request.resourceType() === 'fetch' && request.url().includes('/storage/')) waveformReads++;
    });

    const openAndClose = async () => {
      await moveTo(page, pdf);
      await page.locator('[data-page-number="1"][data-state="drawn"]').waitFor();
      expect(page.workers().length).toBeGreaterThan(0);
      onAudioPage = true;
      await moveTo(page, audio);
      await page.locator('[data-testid="waveform"][data-state="ready"]').waitFor({ timeout: 20_000 });
      onAudioPage = false;
      await moveTo(page, '/files');
      await page.getByText('All files').first().waitFor();
      await expect.poll(() => page.workers().length).toBe(0);
    };

    await openAndClose();
    const first = await liveNodes();
    for (let opening = 2; opening <= 10; opening++) await openAndClose();
    expect(await liveNodes()).toBeLessThanOrEqual(first * 1.1);
    // Stored per version, the waveform is computed only at the first opening.
    expect(waveformReads).toBe(1);
  });

  const NETWORK_EMPTY = 0;
  const HAVE_NOTHING = 0;
  it.each([
    ['teaser.mp4', 'video'],
    ['voiceover.mp3', 'audio'],
  ])('lets go of the media data of %s at once, before any collection', async (name, selector) => {
    const file = `/files/file/${await demoFileId(name)}`;
    const page = await local.browser.signedInPage(ADMIN);
    await page.goto(`${local.server.organizationUrl()}${file}`);
    // Held from here, the element outlives its page as it would until a collection finds it.
    const media = (await page.locator(selector).elementHandle()) as ElementHandle<HTMLMediaElement>;
    await page.waitForFunction((element) => element.readyState >= 1, media);

    await moveTo(page, '/files');
    await page.getByText('All files').first().waitFor();
    const held = await media.evaluate(({ networkState, readyState }) => ({ networkState, readyState }));
    expect(held).toEqual({ networkState: NETWORK_EMPTY, readyState: HAVE_NOTHING });
  });
});

describe('untrusted Markdown', () => {
  it('blocks remote images, draws data: images and runs nothing', async () => {
    const readmeId = await demoFileId('readme.md');
    const page = await local.browser.signedInPage(ADMIN);
    // The demo Markdown file's content replaced by a hostile one on its way from storage.
    const corpus = [
      '# Corpus',
      '![logo](https://tracker.example/pixel.png)',
      '![](https://tracker.example/anon.png)',
      '![dot](data:image/gif;base64,R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==)',
      '<script>window.__hit = "script"</script>',
      '<img src="x" onerror="window.__hit = \'handler\'">',
      '[click](javascript:window.__hit="link")',
      '<svg><script>window.__hit = "svg"</script></svg>',
    ].join('\n\n');
    await page.route('**/*', async (route) => {
      const url = route.request().url();
      if (url.includes('readme.md') || (route.request().resourceType() === 'fetch' && url.includes('/storage/'))) {
        await route.fulfill({ status: 200, contentType: 'text/markdown', body: corpus });
      } else {
        await route.continue();
      }
    });
    await page.goto(`${local.server.organizationUrl()}/files/file/${readmeId}`);
    const area = page.getByTestId('preview-area');
    await area.getByText('Remote image blocked (logo)').waitFor();
    await area.getByText('Remote image blocked', { exact: true }).waitFor();
    await expect
      .poll(() => area.locator('img[alt="dot"]').evaluate((node: HTMLImageElement) => node.naturalWidth))
      .toBe(1);
    await area.getByText('click').click();
    expect(await page.evaluate(() => (window as { __hit?: string }).__hit)).toBeUndefined();
    expect(await area.locator('script, svg, [onerror]').count()).toBe(0);
    expect(await area.getByRole('link', { name: 'click' }).count()).toBe(0);
  });
});

describe('an untrusted Word document', () => {
  it('runs none of its scripts, handlers or links and loads nothing from outside', async () => {
    const proposalId = await demoFileId('proposal.docx');
    const page = await local.browser.signedInPage(ADMIN);
    const hostile = readFileSync(join(SAMPLES, 'hostile.docx'));
    const outside: string[] = [];
    page.on('request', (request) => {
      if (request.url().includes('tracker.example')) outside.push(request.url());
    });
    // The demo Word file's bytes replaced by the hostile document's on their way from storage.
    await page.route('**/*', async (route) => {
      const url = route.request().url();
      if (route.request().resourceType() === 'fetch' && url.includes('/storage/')) {
        await route.fulfill({ status: 200, contentType: 'application/octet-stream', body: hostile });
      } else {
        await route.continue();
      }
    });
    await page.goto(`${local.server.organizationUrl()}/files/file/${proposalId}`);
    const area = page.getByTestId('preview-area');
    await area.getByText('Hostile document').waitFor();

    // Markup typed as text stays text.
    await area.getByText('<script>window.__hit = "script"</script>').waitFor();
    // The embedded SVG is drawn as a picture, where its script cannot run.
    await expect
      .poll(() =>
        area
          .locator('img')
          .first()
          .evaluate((node: HTMLImageElement) => node.naturalWidth),
      )
      .toBe(8);
    for (const name of ['script link', 'data link', 'field link']) {
      expect(await area.getByRole('link', { name }).count(), name).toBe(0);
      await area.getByText(name).click();
    }
    const safe = area.getByRole('link', { name: 'safe link' });
    expect(await safe.getAttribute('href')).toBe('https://example.test/brief');
    expect(await safe.getAttribute('target')).toBe('_blank');
    expect(await safe.getAttribute('rel')).toBe('noopener noreferrer');

    expect(await page.evaluate(() => (window as { __hit?: string }).__hit)).toBeUndefined();
    expect(await area.locator('script, svg, iframe, object, embed, [onerror], [onload], [onclick]').count()).toBe(0);
    expect(await area.locator('a[href^="javascript:"], a[href^="data:"]').count()).toBe(0);
    expect(page.context().pages()).toEqual([page]);
    expect(outside).toEqual([]);
  });
});

describe('the review decision', () => {
  it('lets a client approve a version in review, and the admin sees it approved', async () => {
    const client = await openFile('client@acme.test', 'hero.png');
    await client.getByText('In review').waitFor();
    await client.getByRole('button', { name: 'Approve' }).click();
    await client.getByText('Approved').waitFor();
    expect(await client.getByRole('button', { name: 'Approve' }).count()).toBe(0);

    const admin = await openFile(ADMIN, 'hero.png');
    await admin.getByText('Approved').waitFor();
  });

  it('keeps the approve and request-changes buttons from versions not awaiting a decision', async () => {
    const client = await openFile('client@acme.test', 'readme.md');
    await client.getByRole('button', { name: 'Version 1' }).waitFor();
    expect(await client.getByRole('button', { name: 'Approve' }).count()).toBe(0);
    expect(await client.getByRole('button', { name: 'Request changes' }).count()).toBe(0);
  });
});
