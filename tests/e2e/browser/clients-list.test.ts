// The client list in Chromium against the local server: creating, renaming, starring and
// deleting clients, and the side rail's choice of clients.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { usePortalUnderTest } from '../support/browser';
import { portalApi } from '../support/portal-api';

const ADMIN = 'admin@studio-north.test';
const local = usePortalUnderTest();

async function openAsAdmin(path: string): Promise<Page> {
  const page = await local.browser.signedInPage(ADMIN);
  await page.goto(`${local.server.organizationUrl()}${path}`);
  await page.getByRole('navigation', { name: 'Portal' }).waitFor();
  return page;
}

const main = (page: Page) => page.getByRole('main');
const rowOf = (page: Page, name: string) => main(page).getByTestId('client-row').filter({ hasText: name });
const sidebarClients = (page: Page) =>
  page.getByRole('navigation', { name: 'Portal' }).getByRole('region', { name: 'Clients' });

describe('the client list', () => {
  it('creates, renames and stars a client', async () => {
    const page = await openAsAdmin('/clients');
    await main(page).getByTestId('client-row').first().waitFor();
    expect(await page.getByTestId('portal-breadcrumb').locator('ol').innerText()).toBe('Clients');

    await main(page).getByRole('button', { name: 'New client' }).click();
    const create = page.getByRole('dialog', { name: 'New client' });
    await create.getByPlaceholder('Client name').fill('Orchard Films');
    await create.getByRole('button', { name: 'Create' }).click();
    await page.getByText('Client created').waitFor();
    await create.waitFor({ state: 'detached' });
    await rowOf(page, 'Orchard Films').waitFor();
    await sidebarClients(page).getByRole('link', { name: 'Orchard Films' }).waitFor();

    await rowOf(page, 'Orchard Films').getByRole('button', { name: 'Open actions menu' }).click();
    await page.getByRole('menuitem', { name: 'Rename client' }).click();
    const rename = page.getByRole('dialog', { name: 'Rename client' });
    const field = rename.getByRole('textbox');
    expect(await field.inputValue()).toBe('Orchard Films');
    await field.fill('Orchard Pictures');
    await rename.getByRole('button', { name: 'Save' }).click();
    await page.getByText('Client renamed').waitFor();
    await rowOf(page, 'Orchard Pictures').waitFor();

    await rowOf(page, 'Orchard Pictures').getByRole('button', { name: 'Star this client' }).click();
    await rowOf(page, 'Orchard Pictures').getByRole('button', { name: 'Unstar this client' }).waitFor();
    // The click on the star does not open the client.
    expect(new URL(page.url()).pathname).toBe('/clients');
    const stored = (await portalApi(page).listClients()).find(({ client }) => client.name === 'Orchard Pictures');
    expect(stored?.client.starred).toBe(true);
    // Starred clients lead the rail's list.
    await expect.poll(() => sidebarClients(page).locator('li a').first().innerText()).toBe('Orchard Pictures');

    await rowOf(page, 'Orchard Pictures').click();
    await page.waitForURL((url) => url.pathname === `/clients/${stored?.client.id}`);
    await page.getByRole('tab', { name: 'Projects', selected: true }).waitFor();
  });

  it('deletes a client only once its exact name is typed', async () => {
    const page = await openAsAdmin('/clients');
    const id = (await portalApi(page).createClient('Quill & Co')).id;
    await page.goto(`${local.server.organizationUrl()}/clients/${id}`);
    await page.getByRole('tab', { name: 'Projects' }).waitFor();
    await page.getByRole('button', { name: 'Open actions menu' }).click();
    await page.getByRole('menuitem', { name: 'Delete client…' }).click();

    const dialog = page.getByRole('dialog', { name: 'Delete Quill & Co?' });
    const field = dialog.getByLabel('Client name');
    const confirm = dialog.getByRole('button', { name: 'Delete' });
    for (const typed of ['Quill & Co ', 'quill & co', 'Quill']) {
      await field.fill(typed);
      expect(await confirm.isDisabled(), `"${typed}"`).toBe(true);
    }
    // Closing the dialog forgets what was typed.
    await field.fill('Quill & Co');
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await page.getByRole('button', { name: 'Open actions menu' }).click();
    await page.getByRole('menuitem', { name: 'Delete client…' }).click();
    expect(await field.inputValue()).toBe('');

    await field.fill('Quill & Co');
    await confirm.click();
    await page.getByText('Client deleted').waitFor();
    await page.waitForURL((url) => url.pathname === '/clients');
    await rowOf(page, 'Acme Co').waitFor();
    expect(await main(page).getByTestId('client-row').allInnerTexts()).not.toContainEqual(
      expect.stringContaining('Quill'),
    );
    const answer = await portalApi(page)
      .call<{ error?: { code: string } }>('GET', `/api/portal/clients/${id}`)
      .catch((error: Error) => error);
    expect(answer instanceof Error ? answer.message : JSON.stringify(answer)).toContain('client_not_found');
  });

  it('shows the starred clients first, fills up to 20 entries and links to all of them', async () => {
    const page = await openAsAdmin('/files');
    const api = portalApi(page);
    const existing = await api.listClients();
    for (let index = existing.length; index < 25; index += 1) {
      await api.createClient(`Studio client ${String(index).padStart(2, '0')}`);
    }
    const all = (await api.listClients()).map(({ client }) => client);
    expect(all).toHaveLength(25);
    const starred = new Set([all[24]!.id, all[3]!.id, all[10]!.id]);
    for (const client of all) await api.setStarred(client.id, starred.has(client.id));

    const byName = new Intl.Collator('en').compare;
    const names = (list: typeof all) => list.map((client) => client.name).sort(byName);
    const expected = [
      ...names(all.filter((client) => starred.has(client.id))),
      ...names(all.filter((client) => !starred.has(client.id))).slice(0, 17),
    ];

    await page.reload();
    const entries = sidebarClients(page).locator('li a');
    await expect.poll(() => entries.allInnerTexts()).toEqual(expected);
    await sidebarClients(page).getByRole('link', { name: 'All clients (25)' }).click();
    await page.waitForURL((url) => url.pathname === '/clients');
    await expect.poll(() => main(page).getByTestId('client-row').count()).toBe(25);
  });
});
