// The reads a page makes as it opens, in Chromium: a reload asks for the screen's data as soon as
// the membership is known, before the screen's own module is in, and the screen then shows that
// answer without asking again; a file opened from its row reads only what the row does not hold.
import type { Page, Request } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { usePortalUnderTest } from '../support/browser';
import { portalApi } from '../support/portal-api';

const local = usePortalUnderTest();
const ADMIN = 'admin@studio-north.test';
/** How long the screen's module is held back at most while the data request is awaited. */
const HOLD_MS = 10_000;

async function projectPagePath(page: Page): Promise<string> {
  const api = portalApi(page);
  const client = (await api.listClients()).find((entry) => entry.client.name === 'Acme Co')!.client;
  const project = (await api.listProjects(client.id)).find((entry) => entry.name === 'Spring campaign')!;
  return `/clients/${client.id}/projects/${project.id}`;
}

/**
 * Reloads the page with the responses matching `held` kept back until a request for `awaited`
 * starts (or HOLD_MS has passed), and answers the order of the two: a page that sent `awaited`
 * only after a `held` response would be let through after HOLD_MS and come second.
 */
async function reloadHolding(
  page: Page,
  held: { url: string | RegExp; event: string },
  awaited: { pathname: string; event: string },
): Promise<string[]> {
  const events: string[] = [];
  let requested = () => {};
  const asked = new Promise<void>((resolve) => (requested = resolve));
  const onRequest = (request: Request) => {
    if (new URL(request.url()).pathname !== awaited.pathname) return;
    events.push(awaited.event);
    requested();
  };
  page.on('request', onRequest);
  await page.route(held.url, async (route) => {
    await Promise.race([asked, new Promise((resolve) => setTimeout(resolve, HOLD_MS))]);
    events.push(held.event);
    await route.continue();
  });
  try {
    await page.reload();
    await page.getByTestId('file-browser-row').first().waitFor();
    return events;
  } finally {
    page.off('request', onRequest);
    await page.unroute(held.url);
  }
}

describe('a reload', () => {
  it.each([
    { name: "the admin's files list", module: 'files-route', read: '/api/portal/all-files' },
    {
      name: "a client's project on the organisation's project page",
      module: 'project-detail-route',
      read: '/api/portal/folders/contents',
    },
  ])('of $name reads its data before the screen module is in, once', async ({ name, module, read }) => {
    const page = await local.browser.signedInPage(ADMIN);
    await page.goto(`${local.server.organizationUrl()}/files`);
    const path = name.startsWith('the admin') ? '/files' : await projectPagePath(page);
    await page.goto(`${local.server.organizationUrl()}${path}`);
    await page.getByTestId('file-browser-row').first().waitFor();

    const events = await reloadHolding(
      page,
      { url: new RegExp(`/assets/${module}-[\\w-]+\\.js$`), event: 'module served' },
      { pathname: read, event: 'data requested' },
    );
    expect(events).toEqual(['data requested', 'module served']);
  });
});

describe('a reload with a session', () => {
  it('asks for the membership while the session is still being read', async () => {
    const page = await local.browser.signedInPage(ADMIN);
    await page.goto(`${local.server.organizationUrl()}/files`);
    await page.getByTestId('file-browser-row').first().waitFor();

    const events = await reloadHolding(
      page,
      { url: '**/api/auth/get-session*', event: 'session answered' },
      { pathname: '/api/portal/me', event: 'membership requested' },
    );
    expect(events.slice(0, 2)).toEqual(['membership requested', 'session answered']);
  });

  it('that has ended opens the sign-in screen, and the refused reads show no notice', async () => {
    const page = await local.browser.signedInPage(ADMIN);
    await page.goto(`${local.server.organizationUrl()}/files`);
    await page.getByTestId('file-browser-row').first().waitFor();
    await page.context().clearCookies();

    // The membership read is refused, tried once more, and refused again.
    let refusals = 0;
    const refusedTwice = new Promise<void>((resolve) => {
      page.on('response', (response) => {
        if (new URL(response.url()).pathname === '/api/portal/me' && response.status() === 401 && ++refusals === 2) {
          resolve();
        }
      });
    });
    await page.reload();
    await page.waitForURL((url) => url.pathname === '/login');
    await refusedTwice;
    expect(await page.locator('[data-sonner-toast]').count()).toBe(0);
  });
});

describe('a file opened from its row', () => {
  it.each([
    { name: "the admin's files list", path: async () => '/files' },
    { name: "a project's folder", path: projectPagePath },
  ])('in $name shows the row at once and reads the file and its versions once each', async ({ path }) => {
    const page = await local.browser.signedInPage(ADMIN);
    await page.goto(`${local.server.organizationUrl()}/files`);
    await page.goto(`${local.server.organizationUrl()}${await path(page)}`);
    const link = page.getByTestId('file-browser-row').locator('a[href*="/files/file/"]').first();
    const fileName = (await link.textContent())!;

    const reads: string[] = [];
    const onRequest = (request: Request) => {
      const { pathname } = new URL(request.url());
      if (request.method() === 'GET' && pathname.startsWith('/api/portal/files/')) reads.push(pathname);
    };
    page.on('request', onRequest);
    try {
      const versionsRead = page.waitForResponse((response) => response.url().endsWith('/versions'));
      const fileRead = page.waitForResponse((response) =>
        /\/api\/portal\/files\/[^/]+$/.test(new URL(response.url()).pathname),
      );
      await link.click();
      await page.getByRole('heading', { name: fileName }).waitFor();
      await Promise.all([versionsRead, fileRead]);
      const fileId = new URL(page.url()).pathname.split('/').pop()!;
      const readsOf = (pathname: string) => reads.filter((read) => read === pathname).length;
      expect(readsOf(`/api/portal/files/${fileId}`)).toBe(1);
      expect(readsOf(`/api/portal/files/${fileId}/versions`)).toBe(1);
    } finally {
      page.off('request', onRequest);
    }
  });
});
