// Preflight in Chromium against the local server: a real check of the demo PDF, its findings on
// their pages, resolving one, and the questions asked before sharing an unchecked or flawed version.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { PortalFile } from '../../../web/api/records/files';
import { usePortalUnderTest } from '../support/browser';
import { portalApi } from '../support/portal-api';

const local = usePortalUnderTest();
const ADMIN = 'admin@studio-north.test';

async function openDemoFile(page: Page, name: string): Promise<void> {
  await page.goto(`${local.server.organizationUrl()}/files`);
  const files = await portalApi(page).call<PortalFile[]>('GET', '/api/portal/all-files');
  const file = files.find((entry) => entry.name === name);
  if (!file) throw new Error(`no demo file ${name}`);
  await page.goto(`${local.server.organizationUrl()}/files/file/${file.id}`);
  await page.getByRole('heading', { name }).waitFor();
}

function preflightPanel(page: Page) {
  return page.getByRole('region', { name: 'Preflight' });
}

/** The row of the finding whose quote is `quote` (text matching collapses runs of spaces). */
function findingRow(page: Page, quote: string) {
  const pattern = quote.replace(/[.*+?^${}()|[\]\\]/g, '\\$&').replace(/ +/g, '\\s+');
  return preflightPanel(page)
    .locator('li[data-finding-id]')
    .filter({ has: page.locator('span', { hasText: new RegExp(`^${pattern}$`) }) });
}

describe('preflight of the demo PDF', () => {
  it('lists the planted faults, highlights a chosen one on its page and drops the highlight once resolved', async () => {
    const page = await local.browser.signedInPage(ADMIN);
    await openDemoFile(page, 'brand-guidelines.pdf');

    await page.getByRole('tab', { name: 'Preflight' }).click();
    const panel = preflightPanel(page);
    await panel.getByText('No preflight has run yet.').waitFor();
    await panel.getByRole('button', { name: 'Run Preflight' }).click();

    // The check runs on the server; the panel polls until it has finished.
    for (const quote of ['seperate', 'recieve', 'the the', 'definately', 'accomodate', '[Client name]']) {
      await findingRow(page, quote).waitFor({ timeout: 30_000 });
    }
    await findingRow(page, 'big  words.').waitFor();
    await expect.poll(() => findingRow(page, 'the the').textContent()).toContain('Page 6');

    // Choosing the repeated word turns to page 6 and draws its box there, and nowhere else.
    await findingRow(page, 'the the').getByRole('button').first().click();
    await page.getByText('Page 6 of 12').waitFor();
    const highlight = page.locator('[data-page-number="6"] [data-testid="preflight-highlights"] [data-finding-id]');
    await highlight.first().waitFor();
    const box = await highlight.first().boundingBox();
    expect(box?.width).toBeGreaterThan(4);
    expect(await page.locator('[data-testid="preflight-highlights"]').count()).toBe(1);

    // Resolving it removes the highlight; the finding moves to the resolved list and stays there.
    await findingRow(page, 'the the').getByRole('button', { name: 'Resolve' }).click();
    await highlight.first().waitFor({ state: 'detached' });
    await panel.getByRole('combobox', { name: 'Findings to show' }).click();
    await page.getByRole('option', { name: 'Resolved findings' }).click();
    await findingRow(page, 'the the').getByRole('button', { name: 'Unresolve' }).waitFor();
    await expect.poll(() => panel.locator('li[data-finding-id]').count()).toBe(1);

    await page.reload();
    await page.getByRole('tab', { name: 'Preflight' }).click();
    await findingRow(page, 'recieve').waitFor();
    await panel.getByRole('combobox', { name: 'Findings to show' }).click();
    await page.getByRole('option', { name: 'Resolved findings' }).click();
    await findingRow(page, 'the the').getByRole('button', { name: 'Unresolve' }).waitFor();
  });

  it('asks before sharing a version with open findings, and lets the admin go back or share anyway', async () => {
    const page = await local.browser.signedInPage(ADMIN);
    await openDemoFile(page, 'brand-guidelines.pdf');
    await page.getByRole('tab', { name: 'Preflight' }).click();
    // The previous case ran the check on this version; its findings are still open but one.
    await findingRow(page, 'recieve').waitFor({ timeout: 30_000 });
    const open = await preflightPanel(page).locator('li[data-finding-id]').count();

    await page.getByRole('button', { name: 'Share', exact: true }).click();
    const gate = page.getByRole('dialog', { name: `Unresolved Findings (${open})` });
    await gate.waitFor();
    await gate.getByRole('button', { name: 'Cancel' }).click();
    await gate.waitFor({ state: 'detached' });
    expect(await page.getByRole('dialog').count()).toBe(0);

    await page.getByRole('button', { name: 'Share', exact: true }).click();
    await gate.getByRole('button', { name: 'Proceed' }).click();
    await page.getByRole('dialog').filter({ hasText: 'brand-guidelines.pdf' }).waitFor();
  });

  it('offers to run Preflight before sharing a version that was never checked', async () => {
    const page = await local.browser.signedInPage(ADMIN);
    await openDemoFile(page, 'proposal.docx');

    await page.getByRole('button', { name: 'Share', exact: true }).click();
    const gate = page.getByRole('dialog', { name: 'Run Preflight before sharing?' });
    await gate.waitFor();
    await gate.getByRole('button', { name: 'Run Preflight' }).click();
    await gate.waitFor({ state: 'detached' });

    // The gate closes without sharing; the Word document's comment and tracked change are found.
    expect(await page.getByRole('dialog').count()).toBe(0);
    await page.getByRole('tab', { name: 'Preflight' }).click();
    await expect
      .poll(() => preflightPanel(page).getByText('Leftover annotations').count(), { timeout: 30_000 })
      .toBeGreaterThan(0);
  });
});
