// Pinned comments in Chromium against the local server: a place pin on a page of the demo PDF and
// a moment pin on the demo video, both kept across a reload and opened again from their markers.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { PortalFile } from '../../../web/api/records/files';
import { usePortalUnderTest } from '../support/browser';
import { portalApi } from '../support/portal-api';

const local = usePortalUnderTest();
const ADMIN = 'admin@studio-north.test';

/** Opens a demo file's page as the admin, finding its id in the organisation's file list. */
async function openDemoFile(name: string): Promise<Page> {
  const page = await local.browser.signedInPage(ADMIN);
  await page.goto(`${local.server.organizationUrl()}/files`);
  const files = await portalApi(page).call<PortalFile[]>('GET', '/api/portal/all-files');
  const file = files.find((entry) => entry.name === name);
  if (!file) throw new Error(`no demo file ${name}`);
  await page.goto(`${local.server.organizationUrl()}/files/file/${file.id}`);
  await page.getByRole('heading', { name }).waitFor();
  await page.getByRole('region', { name: 'Comments' }).waitFor();
  return page;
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

    // To 2.5 s on the timeline, as dragging its handle there would.
    await page.getByRole('slider', { name: 'Seek' }).fill('2500');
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
