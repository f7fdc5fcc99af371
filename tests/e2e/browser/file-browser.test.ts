// The folder and file browser in Chromium against the local server and its demo data: walking a
// project's tree, sorting, filtering, selecting, renaming, archiving, withdrawing, copying links,
// downloading, and what a client sees.
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { FolderContents, PortalFile } from '../../../web/api/records/files';
import type { Project } from '../../../web/api/records/projects';
import { usePortalUnderTest } from '../support/browser';
import { portalApi } from '../support/portal-api';

const local = usePortalUnderTest();
const ADMIN = 'admin@studio-north.test';
const SAMPLES = join(import.meta.dirname, '../../../build/samples');

async function projectOf(page: Page, clientName: string, projectName: string): Promise<Project> {
  const api = portalApi(page);
  const client = (await api.listClients()).find((entry) => entry.client.name === clientName)!.client;
  return (await api.listProjects(client.id)).find((project) => project.name === projectName)!;
}

async function adminOnProject(clientName: string, projectName: string) {
  const page = await local.browser.signedInPage(ADMIN);
  await page.goto(`${local.server.organizationUrl()}/files`);
  const project = await projectOf(page, clientName, projectName);
  const projectPath = `/clients/${project.clientId}/projects/${project.id}`;
  return { page, project, projectPath, api: portalApi(page) };
}

const rows = (page: Page) => page.getByTestId('file-browser-row');
const rowNamed = (page: Page, name: string) =>
  rows(page).filter({ has: page.getByRole('link', { name, exact: true }) });
/** The name of each row: its first link (flat lists add a project link after it). */
const shownNames = (page: Page) =>
  rows(page).evaluateAll((shown) => shown.map((row) => row.querySelector('a')?.textContent ?? ''));

async function contentsOf(page: Page, folderId: string): Promise<FolderContents> {
  return portalApi(page).call<FolderContents>('GET', `/api/portal/folders/contents?parentFolderId=${folderId}`);
}

describe('a project page as the admin', () => {
  it('walks into a subfolder and back by the crumbs, and sorts by "Last modified"', async () => {
    const { page, project, projectPath, api } = await adminOnProject('Acme Co', 'Spring campaign');
    await api.call('POST', '/api/portal/folders', { name: 'Round 2', parentFolderId: project.folderId });
    await page.goto(`${local.server.organizationUrl()}${projectPath}`);
    await rowNamed(page, 'hero.png').waitFor();
    // The client's own upload is left out of the folder view.
    expect(await shownNames(page)).toEqual(['Round 2', 'hero.png', 'proposal.docx', 'readme.md', 'teaser.mp4']);

    await page.getByRole('link', { name: 'Round 2', exact: true }).click();
    await page.waitForURL((url) => url.pathname.startsWith(`${projectPath}/`));
    const crumbs = page.getByTestId('portal-breadcrumb');
    await crumbs.locator('[aria-current="page"]', { hasText: 'Round 2' }).waitFor();
    await page.getByText('Empty', { exact: true }).waitFor();
    await crumbs.getByRole('link', { name: 'Spring campaign' }).click();
    await page.waitForURL((url) => url.pathname === projectPath);
    await rowNamed(page, 'hero.png').waitFor();

    const header = page.getByRole('button', { name: 'Last modified' });
    const expectSort = async (query: string) =>
      expect.poll(() => new URL(page.url()).search, { timeout: 5_000 }).toBe(query);
    await header.click();
    await expectSort('?sort=lastModifiedAt&dir=desc');
    expect((await shownNames(page)).at(-1)).toBe('Round 2');
    await header.click();
    await expectSort('?sort=lastModifiedAt&dir=asc');
    expect((await shownNames(page))[0]).toBe('Round 2');
    await header.click();
    await expectSort('');
    expect(await shownNames(page)).toEqual(['Round 2', 'hero.png', 'proposal.docx', 'readme.md', 'teaser.mp4']);
  });

  it('selects with Shift across a folder and files and collects them for a bulk share', async () => {
    const { page, projectPath } = await adminOnProject('Acme Co', 'Spring campaign');
    await page.goto(`${local.server.organizationUrl()}${projectPath}`);
    await rowNamed(page, 'proposal.docx').waitFor();
    await page.getByRole('checkbox', { name: 'Select Round 2' }).click();
    await rowNamed(page, 'proposal.docx')
      .locator('td')
      .nth(3)
      .click({ modifiers: ['Shift'] });
    const bar = page.getByTestId('selection-bar');
    await bar.getByText('3 selected').waitFor();
    await bar.getByRole('button', { name: 'Share' }).click();
    // The empty folder gives nothing; the two files give their current versions.
    const dialog = page.getByRole('dialog', { name: 'Share 2 files' });
    await dialog.waitFor();
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await bar.waitFor({ state: 'detached' });
  });

  it('copies a link and downloads the right bytes', async () => {
    const { page, projectPath } = await adminOnProject('Acme Co', 'Spring campaign');
    const origin = local.server.organizationUrl();
    await local.browser.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin });
    await page.goto(`${origin}${projectPath}`);
    const readme = rowNamed(page, 'readme.md');
    await readme.waitFor();
    const file = (await contentsOf(page, (await projectOf(page, 'Acme Co', 'Spring campaign')).folderId)).files.find(
      (entry) => entry.name === 'readme.md',
    )!;

    await readme.getByRole('button', { name: 'Open actions menu' }).click();
    await page.getByRole('menuitem', { name: 'Copy link' }).click();
    await page.getByText('Link copied').waitFor();
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(`${origin}/files/file/${file.id}`);

    await page.evaluate(() => {
      window.open = (url?: string | URL) => {
        (window as unknown as { openedUrl: string }).openedUrl = String(url);
        return null;
      };
    });
    await readme.getByRole('button', { name: 'Open actions menu' }).click();
    await page.getByRole('menuitem', { name: 'Download' }).click();
    const opened = await page.waitForFunction(() => (window as unknown as { openedUrl?: string }).openedUrl);
    const url = (await opened.jsonValue()) as string;
    const downloaded = await page.evaluate(async (address) => (await fetch(address)).text(), url);
    expect(downloaded).toBe(await readFile(join(SAMPLES, 'readme.md'), 'utf8'));
  });

  it('withdraws and archives at once, as the server then says', async () => {
    const { page, project, projectPath } = await adminOnProject('Acme Co', 'Spring campaign');
    await page.goto(`${local.server.organizationUrl()}${projectPath}`);
    const fileNamed = async (name: string): Promise<PortalFile | undefined> =>
      (await contentsOf(page, project.folderId)).files.find((entry) => entry.name === name);
    expect((await fileNamed('readme.md'))?.shareStatus).toBe('shared');

    await rowNamed(page, 'readme.md').getByRole('button', { name: 'Open actions menu' }).click();
    await page.getByRole('menuitem', { name: 'Withdraw' }).click();
    await expect.poll(async () => (await fileNamed('readme.md'))?.shareStatus).not.toBe('shared');
    // The badge follows the refreshed list.
    await rowNamed(page, 'readme.md').getByText('Shared', { exact: true }).waitFor({ state: 'detached' });

    await rowNamed(page, 'hero.png').getByRole('button', { name: 'Open actions menu' }).click();
    await page.getByRole('menuitem', { name: 'Archive' }).click();
    await rowNamed(page, 'hero.png').waitFor({ state: 'detached' });
    expect(await fileNamed('hero.png')).toBeUndefined();
  });

  it('renames a.txt to a.md after the confirmation and refuses "/" without a request', async () => {
    const { page, project, projectPath } = await adminOnProject('Bloom Bakery', 'Brand refresh');
    await page.goto(`${local.server.organizationUrl()}${projectPath}`);
    await rowNamed(page, 'meeting-notes.txt').hover();
    await page.getByRole('button', { name: 'Rename meeting-notes.txt' }).click();
    const field = page.getByRole('textbox', { name: 'New name' });
    // The part before the extension is selected: typing replaces only it.
    await page.keyboard.type('notes');
    expect(await field.inputValue()).toBe('notes.txt');
    await field.fill('notes.md');
    await field.press('Enter');
    const confirm = page.getByRole('dialog', { name: 'Change the file extension?' });
    await confirm.getByText('You changed ".txt" to ".md".', { exact: false }).waitFor();
    await confirm.getByRole('button', { name: 'Rename anyway' }).click();
    await rowNamed(page, 'notes.md').waitFor();
    const names = async () => (await contentsOf(page, project.folderId)).files.map((entry) => entry.name);
    expect(await names()).toContain('notes.md');

    const renames: string[] = [];
    page.on('request', (request) => {
      if (request.method() === 'PATCH') renames.push(request.url());
    });
    await rowNamed(page, 'notes.md').hover();
    await page.getByRole('button', { name: 'Rename notes.md' }).click();
    await field.fill('a/b.md');
    await field.press('Enter');
    await page.getByRole('alert').filter({ hasText: 'Enter a valid name.' }).waitFor();
    expect(renames).toEqual([]);
    await field.press('Escape');
    expect(await names()).toContain('notes.md');
  });
});

describe("the admin's flat list", () => {
  it('filters by status and type through the address and the toolbar', async () => {
    const page = await local.browser.signedInPage(ADMIN);
    await page.goto(`${local.server.organizationUrl()}/files?status=draft`);
    await rows(page).first().waitFor();
    const statuses = await rows(page).locator('td:nth-child(5)').allInnerTexts();
    expect(statuses.length).toBeGreaterThan(0);
    expect(new Set(statuses)).toEqual(new Set(['Draft']));
    const filters = page.getByRole('button', { name: /^Filters/ });
    // The button counts the filters with a selection.
    expect(await filters.locator('span').innerText()).toBe('1');

    await filters.click();
    await page.getByRole('button', { name: /^Type/ }).click();
    await page.getByRole('checkbox', { name: 'Image', exact: true }).click();
    await expect.poll(() => new URL(page.url()).searchParams.getAll('type')).toEqual(['image']);
    await expect.poll(() => shownNames(page)).toEqual(['moodboard.jpg']);
    await page.keyboard.press('Escape');
    await page.getByRole('button', { name: 'Clear all' }).click();
    await expect.poll(() => new URL(page.url()).search).toBe('');
  });
});

describe('a client', () => {
  it("lands on the project page from the project's folder and sees no drafts", async () => {
    const admin = await local.browser.signedInPage(ADMIN);
    await admin.goto(`${local.server.organizationUrl()}/files`);
    const project = await projectOf(admin, 'Acme Co', 'Spring campaign');

    const page = await local.browser.signedInPage('client@acme.test');
    await page.goto(`${local.server.organizationUrl()}/files/${project.folderId}`);
    await page.waitForURL((url) => url.pathname === `/projects/${project.id}`);
    await rows(page).first().waitFor();
    const names = await shownNames(page);
    expect(names).not.toContain('proposal.docx');
    expect(names).toContain('teaser.mp4');
    const crumbs = page.getByTestId('portal-breadcrumb');
    expect(await crumbs.getByRole('link', { name: 'Projects' }).getAttribute('href')).toBe('/projects');
  });
});

describe('a long folder', () => {
  it('lets the keyboard reach every row, also those not drawn yet', async () => {
    const { page, project, projectPath, api } = await adminOnProject('Bloom Bakery', 'Brand refresh');
    const long = await api.call<{ id: string }>('POST', '/api/portal/folders', {
      name: 'Long list',
      parentFolderId: project.folderId,
    });
    const names = Array.from({ length: 200 }, (_, i) => `Item ${String(i + 1).padStart(3, '0')}`);
    for (const name of names) await api.call('POST', '/api/portal/folders', { name, parentFolderId: long.id });
    await page.goto(`${local.server.organizationUrl()}${projectPath}/${long.id}`);
    await rowNamed(page, 'Item 001').waitFor();
    const drawn = await rows(page).count();
    expect(drawn).toBeLessThan(names.length);

    const focusedName = () => page.evaluate(() => document.activeElement?.textContent ?? '');
    await page.getByRole('link', { name: 'Item 001', exact: true }).focus();
    for (let step = 0; step < drawn + 5; step += 1) await page.keyboard.press('ArrowDown');
    await expect.poll(focusedName).toBe(names[drawn + 5]);
    await page.keyboard.press('End');
    await expect.poll(focusedName).toBe('Item 200');
    await expect(page.getByRole('link', { name: 'Item 200', exact: true }).isVisible()).resolves.toBe(true);
    await page.keyboard.press('ArrowUp');
    await expect.poll(focusedName).toBe('Item 199');
    await page.keyboard.press('Home');
    await expect.poll(focusedName).toBe('Item 001');
  });
});
