import { cleanup, screen, waitFor, within } from '@testing-library/react';
import userEventLibrary from '@testing-library/user-event';
import { Toaster } from 'sonner';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '@/api/api-client';
import type { CustomDomain } from '@/api/records/organization';
import { renderInPortal } from '@/testing/render-in-portal';
import { CustomDomainRoute, portalHostOf } from './custom-domain-route';

const userEvent = userEventLibrary.setup({ pointerEventsCheck: 0 });

const PENDING: CustomDomain = {
  hostname: 'portal.northstudio.test',
  verificationStatus: 'pending',
  recordName: 'portal',
  verificationRecordName: '_vellumdesk.portal',
  verificationToken: 'vd-verify-123',
};

/** The page with these answers; `failingFirst` answers an error to its first read. */
function showPage(domain: CustomDomain | null, failingFirst?: 'getCustomDomain' | 'getMyOrganization') {
  const reads = {
    getCustomDomain: vi.spyOn(apiClient, 'getCustomDomain').mockResolvedValue(domain),
    getMyOrganization: vi.spyOn(apiClient, 'getMyOrganization').mockResolvedValue({
      id: 'org-1',
      name: 'Studio North',
      slug: 'studio-north',
      storageUsageBytes: 0,
      storageLimitBytes: 1,
      hasPendingStorageIncreaseRequest: false,
    }),
  };
  if (failingFirst) reads[failingFirst].mockResolvedValueOnce({ error: { code: 'internal_error' } });
  return {
    reads,
    ...renderInPortal(
      <>
        <Toaster />
        <CustomDomainRoute />
      </>,
    ),
  };
}

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

it('the CNAME value is the portal host without a port', () => {
  expect(portalHostOf('studio-north', 'vellumdesk.localhost:8443')).toBe('studio-north.vellumdesk.localhost');
  expect(portalHostOf('acme', 'portal.example')).toBe('acme.portal.example');
});

describe('the three states', () => {
  it.each([
    ['no domain', null, { form: true, pill: null, records: false }],
    ['a pending domain', PENDING, { form: false, pill: 'Pending verification', records: true }],
    [
      'a verified domain',
      { ...PENDING, verificationStatus: 'verified' },
      { form: false, pill: 'Verified', records: false },
    ],
    [
      'an unknown status',
      { ...PENDING, verificationStatus: 'active' },
      { form: false, pill: 'Verified', records: false },
    ],
  ])('%s', async (_case, domain, expected) => {
    showPage(domain);
    expect(await screen.findByText(/so clients see your own brand/)).toBeTruthy();
    await waitFor(() => expect(screen.queryByText('Loading...')).toBeNull());
    expect(screen.queryByLabelText('Domain') !== null).toBe(expected.form);
    if (expected.pill) expect(screen.getByText(expected.pill)).toBeTruthy();
    expect(screen.queryByText('DNS records') !== null).toBe(expected.records);
    expect(screen.queryByRole('button', { name: 'Re-check verification' }) !== null).toBe(expected.records);
  });
});

it.each(['getCustomDomain', 'getMyOrganization'] as const)(
  'when %s fails it says so with a way to try again, not "Loading..." for good',
  async (method) => {
    const { reads } = showPage(null, method);
    const failure = await screen.findByRole('alert');
    expect(failure.textContent).toContain("We couldn't load your domain settings.");
    expect(screen.queryByText('Loading...')).toBeNull();
    await userEvent.click(within(failure).getByRole('button', { name: 'Try again' }));
    expect(await screen.findByLabelText('Domain')).toBeTruthy();
    expect(reads[method]).toHaveBeenCalledTimes(2);
  },
);

it('shows the two records, each name and value with a copy button', async () => {
  showPage(PENDING);
  const rows = (await screen.findAllByRole('row')).slice(1).map((row) => row.textContent);
  expect(rows).toEqual([
    expect.stringMatching(/^CNAMEportal.*studio-north\.vellumdesk\.localhost/),
    expect.stringMatching(/^TXT_vellumdesk\.portal.*vd-verify-123/),
  ]);
  expect(screen.getByRole('button', { name: 'Copy studio-north.vellumdesk.localhost' })).toBeTruthy();
  expect(
    screen.getByText(/Add both records with portal\.northstudio\.test's DNS provider — the company/).textContent,
  ).toContain('find the DNS settings for portal.northstudio.test (sometimes called a "zone")');
});

it.each([
  ['the clipboard takes it', () => Promise.resolve(), 'Copied'],
  ['the clipboard refuses', () => Promise.reject(new Error('denied')), "Couldn't copy"],
])('copying when %s says "%s"', async (_case, writeText, notice) => {
  const write = vi.fn(writeText);
  Object.defineProperty(navigator, 'clipboard', { value: { writeText: write }, configurable: true });
  showPage(PENDING);
  await userEvent.click(await screen.findByRole('button', { name: 'Copy vd-verify-123' }));
  expect(await screen.findByText(notice)).toBeTruthy();
  expect(write).toHaveBeenCalledWith('vd-verify-123');
});

it('adds the host name as typed and keeps it when refused', async () => {
  const add = vi.spyOn(apiClient, 'addCustomDomain').mockResolvedValue({ error: { code: 'invalid_hostname' } });
  showPage(null);
  await userEvent.type(await screen.findByLabelText('Domain'), ' Portal.Example ');
  await userEvent.click(screen.getByRole('button', { name: 'Add domain' }));
  expect(await screen.findByText('Enter a valid domain name.')).toBeTruthy();
  expect(add).toHaveBeenCalledWith(' Portal.Example ');
  expect(screen.getByLabelText('Domain')).toHaveProperty('value', ' Portal.Example ');
});

describe('unlinking', () => {
  it.each([
    [PENDING, "portal.northstudio.test is still pending verification and isn't serving traffic yet."],
    [
      { ...PENDING, verificationStatus: 'verified' },
      "Visitors at portal.northstudio.test will no longer reach this organization's portal.",
    ],
  ])('explains what unlinking a %j domain does', async (domain, text) => {
    const remove = vi.spyOn(apiClient, 'removeCustomDomain').mockResolvedValue({});
    showPage(domain);
    await userEvent.click(await screen.findByRole('button', { name: 'Unlink' }));
    const question = await screen.findByRole('dialog', { name: 'Unlink custom domain?' });
    expect(question.textContent).toContain(`${text} You can reconnect this or a different domain later.`);
    await userEvent.click(within(question).getByRole('button', { name: 'Unlink' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(remove).toHaveBeenCalledTimes(1);
  });
});
