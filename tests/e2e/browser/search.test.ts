// Search in Chromium against the local server: the side rail's box with its pause, keys and
// "Show all results", the results page and its address, and a client user's narrower view.
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { expectAccessible } from '../support/accessibility';
import { usePortalUnderTest } from '../support/browser';
import { portalApi } from '../support/portal-api';

const ADMIN = 'admin@studio-north.test';
const ACME_USER = 'client@acme.test';
const local = usePortalUnderTest();

async function openAs(email: string, path: string): Promise<Page> {
  const page = await local.browser.signedInPage(email);
  await page.goto(`${local.server.organizationUrl()}${path}`);
  await page.getByRole('navigation', { name: 'Portal' }).waitFor();
  return page;
}

const box = (page: Page) => page.getByRole('navigation', { name: 'Portal' }).getByRole('combobox', { name: 'Search' });
const options = (page: Page) => page.getByRole('listbox').getByRole('option');

describe('search', () => {
  let clientIds: Record<string, string> = {};

  beforeAll(async () => {
    const page = await openAs(ADMIN, '/files');
    const api = portalApi(page);
    clientIds = Object.fromEntries((await api.listClients()).map(({ client }) => [client.name, client.id]));
    for (let index = 1; index <= 7; index += 1) await api.createProject(clientIds['Acme Co']!, `Nebula ${index}`);
    await api.createProject(clientIds['Bloom Bakery']!, 'Quasar bakery secrets');
  });

  it('drops down hits after the pause; arrows and Enter open the highlighted one', async () => {
    const page = await openAs(ADMIN, '/files');
    await box(page).fill('nebu');
    await expect.poll(() => options(page).count()).toBe(6);
    await expectAccessible(page, 'the search drop-down');
    expect(await options(page).first().getAttribute('aria-selected')).toBe('true');
    expect(await options(page).first().innerText()).toContain('Acme Co');

    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    const third = options(page).nth(2);
    expect(await third.getAttribute('aria-selected')).toBe('true');
    const target = await third.getAttribute('href');
    expect(target).toMatch(new RegExp(`^/clients/${clientIds['Acme Co']}/projects/`));
    await page.keyboard.press('Enter');
    await page.waitForURL((url) => url.pathname === target);
    expect(await box(page).inputValue()).toBe('');
    await page.getByRole('listbox').waitFor({ state: 'detached' });
  });

  it('"Show all results" opens the results page, whose typing replaces q in the address', async () => {
    const page = await openAs(ADMIN, '/files');
    await box(page).fill('nebula');
    await page.getByRole('link', { name: 'Show all results' }).click();
    await page.waitForURL((url) => url.pathname === '/search' && url.searchParams.get('q') === 'nebula');
    await page.getByRole('heading', { name: 'Results for “nebula”' }).waitFor();
    await page.getByRole('heading', { name: 'Project (7)' }).waitFor();
    expect(await page.getByTestId('search-group-project').getByRole('link').count()).toBe(7);
    expect(await box(page).inputValue()).toBe('');
    await expectAccessible(page, 'the results page');

    const historyLength = await page.evaluate(() => history.length);
    const field = page.getByRole('main').getByRole('searchbox', { name: 'Search' });
    await field.fill('quasar');
    await page.waitForURL((url) => url.searchParams.get('q') === 'quasar');
    await page.getByRole('heading', { name: 'Project (1)' }).waitFor();
    await field.fill('');
    await page.waitForURL((url) => url.pathname === '/search' && !url.searchParams.has('q'));
    await page.getByRole('heading', { name: 'Search results' }).waitFor();
    expect(await page.evaluate(() => history.length)).toBe(historyLength);
  });

  it("a client user never finds another client's names", async () => {
    const page = await openAs(ACME_USER, '/files');
    expect(await portalApi(page).call('GET', '/api/portal/search?q=quasar')).toEqual([]);
    expect(await portalApi(page).call('GET', '/api/portal/search?q=bloom')).toEqual([]);

    await box(page).fill('quasar');
    await page.getByText('No results', { exact: true }).waitFor();
    await box(page).fill('nebula 3');
    await expect.poll(() => options(page).count()).toBe(1);
    // A client user's project hit leads to the client's project page.
    expect(await options(page).first().getAttribute('href')).toMatch(/^\/projects\//);
    expect(await options(page).first().innerText()).toContain('Project');
  });
});
