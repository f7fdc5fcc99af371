// A client's projects in Chromium against the local server: the cards in order of activity with
// their file counts, creation reaching the admin's side rail at once, and archiving.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { expectAccessible } from '../support/accessibility';
import { usePortalUnderTest } from '../support/browser';
import { changeDatabase, portalApi } from '../support/portal-api';

const local = usePortalUnderTest();

const cards = (page: Page) => page.getByRole('main').getByTestId('project-card');
const railProjects = (page: Page) =>
  page.getByRole('navigation', { name: 'Portal' }).getByRole('region', { name: 'Projects' });

async function setLastActivity(projectId: string, at: Date) {
  await changeDatabase(
    local.server,
    `UPDATE projects SET last_activity_at = ${at.getTime()} WHERE id = '${projectId}'`,
  );
}

async function addFiles(projectId: string, count: number) {
  const rows = Array.from(
    { length: count },
    (_, index) =>
      `(lower(hex(randomblob(12))), (SELECT organization_id FROM folders WHERE project_id = '${projectId}'), ` +
      `(SELECT id FROM folders WHERE project_id = '${projectId}'), 'board-${index}.pdf', 'admin', 0, 0)`,
  );
  await changeDatabase(
    local.server,
    `INSERT INTO files (id, organization_id, folder_id, name, uploaded_by_role, created_at, updated_at) VALUES ${rows.join(', ')}`,
  );
}

describe("a client's projects", () => {
  it('shows the cards newest first with their files and last activity; creating reaches the rail at once; archiving removes the card', async () => {
    const page = await local.browser.signedInPage('admin@studio-north.test');
    await page.goto(`${local.server.organizationUrl()}/files`);
    await page.getByRole('navigation', { name: 'Portal' }).waitFor();
    const api = portalApi(page);
    const client = await api.createClient('Northwind Studio');
    const poster = await api.createProject(client.id, 'Poster series');
    const rebrand = await api.createProject(client.id, 'Rebrand');
    const website = await api.createProject(client.id, 'Website');

    const today = new Date();
    const lastYear = today.getFullYear() - 1;
    await setLastActivity(rebrand.id, new Date(today.getFullYear(), today.getMonth(), today.getDate(), 9, 5));
    await setLastActivity(website.id, new Date(today.getFullYear(), today.getMonth(), today.getDate() - 1, 14, 30));
    await setLastActivity(poster.id, new Date(lastYear, 2, 3, 8, 0));
    await addFiles(rebrand.id, 3);

    await page.goto(`${local.server.organizationUrl()}/clients/${client.id}`);
    await cards(page).first().waitFor();
    expect(await cards(page).allInnerTexts()).toEqual([
      expect.stringMatching(/^Rebrand\s+3 files · updated Today at 09:05$/),
      expect.stringMatching(/^Website\s+0 files · updated Yesterday at 14:30$/),
      expect.stringMatching(new RegExp(`^Poster series\\s+0 files · updated 3 March ${lastYear} at 08:00$`)),
    ]);
    await expectAccessible(page, "a client's projects");

    // The rail has read the active projects already; a new one shows there without a reload.
    await railProjects(page).getByRole('link', { name: 'Website' }).waitFor();
    await page.getByRole('main').getByRole('button', { name: 'New project' }).click();
    const create = page.getByRole('dialog', { name: 'New project' });
    await create.getByPlaceholder('Project name').fill('Annual report');
    await expectAccessible(page, 'the new project dialog');
    await create.getByRole('button', { name: 'Create' }).click();
    await page.getByText('Project created').waitFor();
    await railProjects(page).getByRole('link', { name: 'Annual report' }).waitFor({ timeout: 5_000 });
    expect(await railProjects(page).getByRole('link', { name: 'Annual report' }).getAttribute('title')).toBe(
      'Annual report — Northwind Studio',
    );
    expect(await cards(page).filter({ hasText: 'Annual report' }).innerText()).toMatch(
      /^Annual report\s+0 files · updated Today at \d\d:\d\d$/,
    );

    await cards(page).filter({ hasText: 'Website' }).getByRole('button', { name: 'Open actions menu' }).click();
    await page.getByRole('menuitem', { name: 'Archive' }).waitFor();
    await expectAccessible(page, "a project card's actions menu");
    await page.getByRole('menuitem', { name: 'Archive' }).click();
    await page.getByText('Project archived').waitFor();
    await cards(page).filter({ hasText: 'Website' }).waitFor({ state: 'detached' });
    expect(await cards(page).count()).toBe(3);
    const stored = (await api.listProjects(client.id)).find((project) => project.id === website.id);
    expect(stored?.archivedAt).not.toBeNull();
  });

  it('lists every active project with its client on the projects page, reached from the rail', async () => {
    const page = await local.browser.signedInPage('admin@studio-north.test');
    await page.goto(`${local.server.organizationUrl()}/files`);
    await railProjects(page).getByRole('link', { name: 'Projects', exact: true }).click();
    await page.waitForURL((url) => url.pathname === '/projects');
    // The files page's crumbs stay until the projects screen has loaded and replaced them.
    const crumbs = page.getByTestId('portal-breadcrumb').locator('ol');
    await crumbs.getByText('Projects', { exact: true }).waitFor();
    expect(await crumbs.innerText()).toBe('Projects');
    const rows = page.getByRole('main').getByTestId('project-row');
    await rows.first().waitFor();
    const texts = await rows.allInnerTexts();
    expect(texts).toContainEqual(expect.stringMatching(/^Rebrand\s+Northwind Studio$/));
    expect(texts.some((text) => text.startsWith('Website'))).toBe(false);
    await expectAccessible(page, 'the projects page');
  });
});
