import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '@/api/api-client';
import { setSessionToken } from '@/api/session-state';
import { LocaleProvider } from '@/foundation/base/locale-provider';
import { sessionStandIn } from '@/testing/test-support';

const auth = vi.hoisted(() => ({ useSession: vi.fn(), list: vi.fn(), setActive: vi.fn() }));
const toastError = vi.hoisted(() => vi.fn());
vi.mock('./auth-client', () => ({
  authClient: { useSession: auth.useSession, organization: { list: auth.list, setActive: auth.setActive } },
}));
vi.mock('sonner', () => ({ toast: { error: toastError } }));

const { ApexLanding } = await import('./apex-landing');

const north = { id: 'o1', name: 'Studio North', slug: 'studio-north' };
const harbour = { id: 'o2', name: 'Harbour Lights', slug: 'harbour-lights' };

let session: ReturnType<typeof sessionStandIn>;

function signedIn(role: string | null = null, activeOrganizationId: string | null = null) {
  session.report({
    data: { user: { email: 'a@b.test', name: 'A', role }, session: { activeOrganizationId, impersonatedBy: null } },
    isPending: false,
  });
}

let invoke: ReturnType<typeof vi.fn<(command: string, args?: Record<string, unknown>) => Promise<unknown>>>;
let reload: ReturnType<typeof vi.fn>;

function renderLanding() {
  const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={queryClient}>
      <LocaleProvider>
        <MemoryRouter>
          <ApexLanding />
        </MemoryRouter>
      </LocaleProvider>
    </QueryClientProvider>,
  );
}

beforeEach(() => {
  session = sessionStandIn({ data: null, isPending: true });
  auth.useSession.mockImplementation(() => session.useSession());
  invoke = vi.fn(async (command: string) => {
    if (command === 'keychain_set') throw new Error('Platform secure storage failure: locked');
    return null;
  });
  window.__VELLUMDESK__ = Object.freeze({ invoke });
  setSessionToken('token-1');
  reload = vi.fn();
  vi.spyOn(window, 'location', 'get').mockReturnValue({ ...window.location, reload } as unknown as Location);
});

afterEach(() => {
  cleanup();
  delete window.__VELLUMDESK__;
  vi.restoreAllMocks();
  vi.clearAllMocks();
});

describe('ApexLanding in the desktop host', () => {
  it('offers the single organisation again when binding it failed', async () => {
    signedIn();
    auth.list.mockResolvedValue({ data: [north], error: null });
    renderLanding();
    await screen.findByText('Something went wrong signing you in. Try again.');
    expect(toastError).toHaveBeenCalledWith('Something went wrong. Please try again.');
    expect(invoke).toHaveBeenCalledWith('keychain_set', { value: '{"slug":"studio-north","token":"token-1"}' });
    expect(screen.getAllByRole('button').map((button) => button.textContent)).toEqual(['Studio North']);
  });

  it('asks a user with two organisations and no active one to choose, and shows a refused choice', async () => {
    signedIn();
    auth.list.mockResolvedValue({ data: [north, harbour], error: null });
    auth.setActive.mockResolvedValue({ data: null, error: { code: 'USER_IS_NOT_A_MEMBER_OF_THE_ORGANIZATION' } });
    renderLanding();
    await screen.findByText('Your account belongs to more than one organization.');
    await userEvent.click(screen.getByRole('button', { name: 'Harbour Lights' }));
    expect(auth.setActive).toHaveBeenCalledWith({ organizationId: 'o2' });
    expect(toastError).toHaveBeenCalledWith("You're no longer a member of that organization.");
    expect(screen.getAllByRole('button').every((button) => !(button as HTMLButtonElement).disabled)).toBe(true);
    expect(invoke).not.toHaveBeenCalledWith('keychain_set', expect.anything());
  });

  it('binds a chosen organisation once, though choosing it also makes it the active one', async () => {
    invoke.mockResolvedValue(null);
    signedIn();
    auth.list.mockResolvedValue({ data: [north, harbour], error: null });
    auth.setActive.mockImplementation(async ({ organizationId }: { organizationId: string }) => {
      act(() => signedIn(null, organizationId));
      return { data: harbour, error: null };
    });
    renderLanding();
    await userEvent.click(await screen.findByRole('button', { name: 'Harbour Lights' }));
    await vi.waitFor(() => expect(reload).toHaveBeenCalled());
    const writes = invoke.mock.calls.filter(([command]) => command === 'keychain_set');
    expect(writes).toEqual([['keychain_set', { value: '{"slug":"harbour-lights","token":"token-1"}' }]]);
    expect(reload).toHaveBeenCalledTimes(1);
  });

  it('offers to load the list again when it failed', async () => {
    signedIn();
    auth.list
      .mockResolvedValueOnce({ data: null, error: { status: 500 } })
      .mockResolvedValueOnce({ data: [], error: null });
    renderLanding();
    await screen.findByText("We couldn't load your organizations. Please try again.");
    await userEvent.click(screen.getByRole('button', { name: 'Try again' }));
    await screen.findByText('No organization access');
    expect(screen.getByRole('button', { name: 'Sign out' })).toBeTruthy();
  });

  it('never binds a platform administrator', async () => {
    signedIn('superadmin', 'o1');
    vi.spyOn(apiClient, 'listOrganizations').mockResolvedValue([]);
    renderLanding();
    // The administration is its own module, loaded on first use.
    await screen.findByRole('heading', { name: 'Organizations' }, { timeout: 15_000 });
    expect(auth.list).not.toHaveBeenCalled();
    expect(invoke).not.toHaveBeenCalled();
  });
});
