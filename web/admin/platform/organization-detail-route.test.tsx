import { cleanup, screen, waitFor, within } from '@testing-library/react';
import userEventLibrary from '@testing-library/user-event';
import { Toaster } from 'sonner';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '@/api/api-client';
import type { AdminOrganization } from '@/api/records/platform';
import { renderInPortal } from '@/testing/render-in-portal';
import { OrganizationDetailRoute } from './organization-detail-route';

const userEvent = userEventLibrary.setup({ pointerEventsCheck: 0 });

const STUDIO: AdminOrganization = {
  id: 'o1',
  name: 'Studio North',
  slug: 'studio-north',
  ownerEmail: 'owner@studio-north.test',
  ownerInviteStatus: 'activated',
  storageUsageBytes: 0,
  storageLimitBytes: 10_737_418_240,
  storageLimitOverrideBytes: null,
};

function showPage(answer: Awaited<ReturnType<typeof apiClient.getOrganization>> = STUDIO) {
  vi.spyOn(apiClient, 'getOrganization').mockResolvedValue(answer);
  return renderInPortal(
    <>
      <Toaster />
      <OrganizationDetailRoute />
    </>,
    { path: '/organizations/o1', route: '/organizations/:organizationId' },
  );
}

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  localStorage.clear();
  delete window.__VELLUMDESK__;
});

describe('an unknown organisation', () => {
  it.each([
    ['in a browser', false],
    ['in the desktop window', true],
  ])('%s shows "Organization not found"', async (_where, desktop) => {
    if (desktop) window.__VELLUMDESK__ = { invoke: vi.fn() };
    showPage({ error: { code: 'organization_not_found' } });
    expect(await screen.findByText('Organization not found')).toBeTruthy();
    expect(screen.getByText('It may have been renamed, or the link may be out of date.')).toBeTruthy();
    expect(screen.queryByRole('link', { name: 'Back to organizations' }) !== null).toBe(!desktop);
  });
});

it('warns while the typed slug differs from the stored one, and not once it is typed back', async () => {
  showPage();
  const slug = await screen.findByLabelText('Slug');
  await userEvent.type(slug, 's');
  expect(screen.getByRole('status').textContent).toMatch(
    /^Changing the slug will break any bookmarked links to http:\/\/studio-north\.vellumdesk\.localhost(:\d+)? and previously sent invite emails\.$/,
  );
  await userEvent.type(slug, '{Backspace}');
  expect(screen.queryByText(/Changing the slug/)).toBeNull();
});

describe('deleting the organisation', () => {
  async function openQuestion() {
    await userEvent.click(await screen.findByRole('button', { name: 'Delete organization' }));
    return screen.findByRole('dialog', { name: 'Delete Studio North?' });
  }

  it.each(['Studio North ', 'studio north', ' Studio North', 'Studio Nort'])(
    'stays disabled for "%s"',
    async (typed) => {
      showPage();
      const question = await openQuestion();
      await userEvent.click(within(question).getByLabelText("Type the organization's name to confirm"));
      await userEvent.paste(typed);
      expect(within(question).getByRole<HTMLButtonElement>('button', { name: 'Delete organization' }).disabled).toBe(
        true,
      );
    },
  );

  it('deletes for the exact name and goes to the list', async () => {
    const remove = vi.spyOn(apiClient, 'deleteOrganization').mockResolvedValue({});
    const { router } = showPage();
    const question = await openQuestion();
    await userEvent.click(within(question).getByLabelText("Type the organization's name to confirm"));
    await userEvent.paste('Studio North');
    await userEvent.click(within(question).getByRole('button', { name: 'Delete organization' }));
    await waitFor(() => expect(router.state.location.pathname).toBe('/'));
    expect(remove).toHaveBeenCalledWith('o1');
  });

  it('keeps the question in English for a Dutch-speaking administrator', async () => {
    localStorage.setItem('vellumdesk:locale', 'nl');
    showPage();
    const question = await openQuestion();
    expect(within(question).getByRole('button', { name: 'Close' })).toBeTruthy();
  });
});
