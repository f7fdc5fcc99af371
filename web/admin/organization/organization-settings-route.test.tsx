import { cleanup, screen, waitFor } from '@testing-library/react';
import userEventLibrary from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '@/api/api-client';
import { NetworkError } from '@/api/network-error';
import type { Organization } from '@/api/records/organization';
import { openRenamedPortal } from '@/api/session-state';
import type * as SessionState from '@/api/session-state';
import { MEMBER, renderInPortal } from '@/testing/render-in-portal';
import { OrganizationSettingsRoute } from './organization-settings-route';

vi.mock('@/api/session-state', async (importOriginal) => ({
  ...(await importOriginal<typeof SessionState>()),
  openRenamedPortal: vi.fn(() => Promise.resolve()),
}));

const userEvent = userEventLibrary.setup({ pointerEventsCheck: 0 });
const GiB = 1_073_741_824;

const STUDIO: Organization = {
  id: 'org-1',
  name: 'Studio North',
  slug: 'studio-north',
  storageUsageBytes: 0,
  storageLimitBytes: 10 * GiB,
  hasPendingStorageIncreaseRequest: false,
};

function showPage(organization: Partial<Organization> = {}) {
  vi.spyOn(apiClient, 'getMyOrganization').mockResolvedValue({ ...STUDIO, ...organization });
  return renderInPortal(<OrganizationSettingsRoute />, {
    path: '/organization-settings',
    route: '/organization-settings',
  });
}

beforeEach(() => vi.mocked(openRenamedPortal).mockClear());
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

async function typeSlug(slug: string) {
  const field = await screen.findByLabelText('Slug');
  await userEvent.clear(field);
  await userEvent.type(field, slug);
}

describe('the organization form', () => {
  it('saves an unchanged slug at once and says so', async () => {
    const update = vi.spyOn(apiClient, 'updateMyOrganization').mockResolvedValue({});
    showPage();
    const name = await screen.findByLabelText('Name');
    await userEvent.type(name, ' Studio');
    await userEvent.click(screen.getByRole('button', { name: 'Save' }));
    await waitFor(() => expect(update).toHaveBeenCalledWith({ name: 'Studio North Studio', slug: 'studio-north' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(openRenamedPortal).not.toHaveBeenCalled();
  });

  it('asks before a slug change; Cancel sends nothing and keeps the typed slug', async () => {
    const update = vi.spyOn(apiClient, 'updateMyOrganization').mockResolvedValue({});
    showPage();
    await typeSlug('north-studio');
    await userEvent.click(screen.getByRole('button', { name: 'Save' }));
    const question = await screen.findByRole('dialog', { name: "Change the organization's slug?" });
    expect(question.textContent).toMatch(
      /Changing the slug will break any bookmarked links to http:\/\/studio-north\.vellumdesk\.localhost(:\d+)? and previously sent invite emails\./,
    );
    await userEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(update).not.toHaveBeenCalled();
    expect(screen.getByLabelText('Slug')).toHaveProperty('value', 'north-studio');
  });

  it('moves the whole window to the new address after a confirmed slug change, reading nothing more', async () => {
    vi.spyOn(apiClient, 'updateMyOrganization').mockResolvedValue({});
    const read = vi.spyOn(apiClient, 'getMyOrganization').mockResolvedValue(STUDIO);
    renderInPortal(<OrganizationSettingsRoute />, { path: '/organization-settings', route: '/organization-settings' });
    let readsWhenLeaving: number | undefined;
    vi.mocked(openRenamedPortal).mockImplementationOnce(() => {
      readsWhenLeaving = read.mock.calls.length;
      return Promise.resolve();
    });
    await typeSlug('north-studio');
    await userEvent.click(screen.getByRole('button', { name: 'Save' }));
    await userEvent.click(await screen.findByRole('button', { name: 'Change slug' }));
    await waitFor(() =>
      expect(openRenamedPortal).toHaveBeenCalledWith('north-studio', '/organization-settings', false),
    );
    // The old address no longer names the organisation: reading it again would only fail.
    expect(readsWhenLeaving).toBe(1);
    expect(read).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['a refused slug', () => Promise.resolve({ error: { code: 'slug_taken' } }), 'That slug is already in use.'],
    [
      'no answer',
      () => Promise.reject(new NetworkError(new TypeError('offline'))),
      'Something went wrong. Please try again.',
    ],
  ])('after %s it shows the message under the form and stays', async (_case, answer, message) => {
    vi.spyOn(apiClient, 'updateMyOrganization').mockImplementation(answer);
    showPage();
    await typeSlug('taken');
    await userEvent.click(screen.getByRole('button', { name: 'Save' }));
    await userEvent.click(await screen.findByRole('button', { name: 'Change slug' }));
    expect(await screen.findByRole('alert')).toHaveProperty('textContent', message);
    expect(screen.getByRole<HTMLButtonElement>('button', { name: 'Save' }).disabled).toBe(false);
    expect(screen.getByLabelText('Slug')).toHaveProperty('value', 'taken');
    expect(openRenamedPortal).not.toHaveBeenCalled();
  });
});

describe('the storage group', () => {
  it.each([
    [false, 'Request more storage', false],
    [true, 'Request sent', true],
  ])('with a pending request %s the button reads "%s" (disabled %s)', async (pending, label, disabled) => {
    showPage({ hasPendingStorageIncreaseRequest: pending });
    const button = await screen.findByRole<HTMLButtonElement>('button', { name: label });
    expect(button.disabled).toBe(disabled);
    expect(screen.getByText('0 MB / 10.0 GB')).toBeTruthy();
  });

  it('a sent request stays pending; a failed one gives the button back', async () => {
    const ask = vi
      .spyOn(apiClient, 'requestStorageIncrease')
      .mockResolvedValueOnce({ error: { code: 'forbidden' } })
      .mockResolvedValueOnce({});
    showPage();
    await userEvent.click(await screen.findByRole('button', { name: 'Request more storage' }));
    await waitFor(() =>
      expect(screen.getByRole<HTMLButtonElement>('button', { name: 'Request more storage' }).disabled).toBe(false),
    );
    await userEvent.click(screen.getByRole('button', { name: 'Request more storage' }));
    expect(await screen.findByRole<HTMLButtonElement>('button', { name: 'Request sent' })).toHaveProperty(
      'disabled',
      true,
    );
    expect(ask).toHaveBeenCalledTimes(2);
  });
});

it('sends a team member to the Team page', async () => {
  const { router } = renderInPortal(<OrganizationSettingsRoute />, {
    membership: MEMBER,
    path: '/organization-settings',
    route: '/organization-settings',
  });
  await waitFor(() => expect(router.state.location.pathname).toBe('/organization-settings/team'));
});
