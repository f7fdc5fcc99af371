import { QueryCache, QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createMemoryRouter, RouterProvider, useOutletContext } from 'react-router';
import { toast } from 'sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { handleQueryError } from '@/api/query-client';
import type { Membership } from '@/api/records/membership';
import { LocaleProvider } from '@/foundation/base/locale-provider';

const signOutWithNotice = vi.hoisted(() => vi.fn());
vi.mock('./session-actions', () => ({ signOutWithNotice }));
vi.mock('sonner', () => ({ toast: { error: vi.fn() } }));

const { MembershipGate } = await import('./membership-gate');

const admin: Membership = {
  role: 'admin',
  userId: 'u1',
  clientId: null,
  permissions: { comment: true, download: true, upload: true },
};

function PortalStandIn() {
  const membership = useOutletContext<Membership>();
  return <p>portal for {membership.role}</p>;
}

type Answer = { body: unknown } | { offline: true };
let membershipAnswer: Answer;
let brandingAnswer: Answer;

function respond(answer: Answer): Promise<Response> {
  if ('offline' in answer) return Promise.reject(new TypeError('Failed to fetch'));
  return Promise.resolve(
    new Response(JSON.stringify(answer.body), { headers: { 'content-type': 'application/json' } }),
  );
}

function renderGate() {
  const queryClient = new QueryClient({
    queryCache: new QueryCache({ onError: handleQueryError }),
    defaultOptions: { queries: { retry: false } },
  });
  const router = createMemoryRouter([
    { path: '/', element: <MembershipGate />, children: [{ index: true, element: <PortalStandIn /> }] },
  ]);
  render(
    <QueryClientProvider client={queryClient}>
      <LocaleProvider>
        <RouterProvider router={router} />
      </LocaleProvider>
    </QueryClientProvider>,
  );
  return queryClient;
}

beforeEach(() => {
  brandingAnswer = { body: { primaryColor: null, logoUrl: null, logoFileName: null } };
  vi.spyOn(globalThis, 'fetch').mockImplementation((input) =>
    respond(
      (input instanceof Request ? input.url : input.toString()).endsWith('/api/portal/me')
        ? membershipAnswer
        : brandingAnswer,
    ),
  );
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.clearAllMocks();
});

describe('MembershipGate', () => {
  it('hands the membership to the portal, in the organisation colours', async () => {
    membershipAnswer = { body: admin };
    brandingAnswer = { body: { primaryColor: '#3D00A6', logoUrl: null, logoFileName: null } };
    renderGate();
    const portal = await screen.findByText('portal for admin');
    await vi.waitFor(() => {
      const area = portal.closest('[data-portal-area]') as HTMLElement;
      expect(area.dataset.portalArea).toBe('branded');
      expect(area.style.getPropertyValue('--portal-accent')).toBe('#e2d9f2');
    });
  });

  it('colours the whole page, also what is drawn outside the portal, until the portal goes', async () => {
    membershipAnswer = { body: admin };
    brandingAnswer = { body: { primaryColor: '#0F766E', logoUrl: null, logoFileName: null } };
    renderGate();
    await screen.findByText('portal for admin');
    // A title bar or a menu lives beside the portal's elements, not inside them.
    const beside = document.body.appendChild(document.createElement('div'));
    await vi.waitFor(() => expect(beside.closest('[data-portal-area="branded"]')).not.toBeNull());
    expect(document.documentElement.style.getPropertyValue('--portal-primary')).toBe('#0F766E');

    cleanup();
    expect(beside.closest('[data-portal-area]')).toBeNull();
    expect(document.documentElement.style.getPropertyValue('--portal-primary')).toBe('');
    beside.remove();
  });

  it.each([
    {
      code: 'forbidden',
      text: "You don't have access to this organization's portal.",
      button: 'Sign out',
      signsOut: true,
    },
    {
      code: 'organization_not_found',
      text: "You don't have access to this organization's portal.",
      button: 'Sign out',
      signsOut: true,
    },
    { code: 'unauthorized', text: 'Something went wrong', button: 'Sign in again', signsOut: true },
    { code: 'internal_error', text: 'Something went wrong', button: 'Try again', signsOut: false },
  ])('answers $code with "$button"', async ({ code, text, button, signsOut }) => {
    membershipAnswer = { body: { error: { code } } };
    renderGate();
    await screen.findByText(text);
    await userEvent.click(screen.getByRole('button', { name: button }));
    expect(signOutWithNotice).toHaveBeenCalledTimes(signsOut ? 1 : 0);
  });

  it('shows the offline card and reads again when the window is back online', async () => {
    membershipAnswer = { offline: true };
    renderGate();
    await screen.findByText("You're offline");
    expect(screen.getByText('Check your connection and try again.')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Retry' })).toBeTruthy();

    membershipAnswer = { body: admin };
    act(() => {
      window.dispatchEvent(new Event('online'));
    });
    await screen.findByText('portal for admin');
  });

  it.each([
    {
      membership: { body: admin },
      branding: { body: { error: { code: 'forbidden' } } },
      shown: 'portal for admin',
      toasts: 0,
    },
    { membership: { body: admin }, branding: { offline: true } as const, shown: 'portal for admin', toasts: 0 },
    {
      membership: { body: { error: { code: 'forbidden' } } },
      branding: { body: { error: { code: 'forbidden' } } },
      shown: "You don't have access to this organization's portal.",
      toasts: 0,
    },
    {
      membership: { body: { error: { code: 'unauthorized' } } },
      branding: { body: { error: { code: 'unauthorized' } } },
      shown: 'Something went wrong',
      toasts: 1,
    },
  ])('counts a failed branding read as no branding: $shown with $toasts toasts', async (answers) => {
    membershipAnswer = answers.membership;
    brandingAnswer = answers.branding;
    renderGate();
    const shown = await screen.findByText(answers.shown);
    await vi.waitFor(() => expect(fetch).toHaveBeenCalledTimes(2));
    await act(() => Promise.resolve());
    expect(vi.mocked(toast.error)).toHaveBeenCalledTimes(answers.toasts);
    expect(shown.closest('[data-portal-area]')?.getAttribute('data-portal-area') ?? '').toBe('');
  });

  it.each([{ body: { error: { code: 'internal_error' } } }, { offline: true } as const])(
    'keeps the portal on the last good membership when reading it again fails (%j)',
    async (failure) => {
      membershipAnswer = { body: admin };
      const queryClient = renderGate();
      await screen.findByText('portal for admin');
      membershipAnswer = failure;
      await act(() => queryClient.refetchQueries({ queryKey: ['my-membership'] }));
      expect(vi.mocked(toast.error)).toHaveBeenCalledTimes(1);
      expect(screen.getByText('portal for admin')).toBeTruthy();
    },
  );
});
