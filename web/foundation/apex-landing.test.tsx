import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LocaleProvider } from './locale-provider';
import { setSessionToken } from './session-state';

const auth = vi.hoisted(() => ({ useSession: vi.fn(), list: vi.fn(), setActive: vi.fn() }));
const toastError = vi.hoisted(() => vi.fn());
vi.mock('./auth-client', () => ({
  authClient: { useSession: auth.useSession, organization: { list: auth.list, setActive: auth.setActive } },
}));
vi.mock('sonner', () => ({ toast: { error: toastError } }));

const { ApexLanding } = await import('./apex-landing');

const north = { id: 'o1', name: 'Studio North', slug: 'studio-north' };
const harbour = { id: 'o2', name: 'Harbour Lights', slug: 'harbour-lights' };

function signedIn(role: string | null = null, activeOrganizationId: string | null = null) {
  auth.useSession.mockReturnValue({
    data: { user: { email: 'a@b.test', name: 'A', role }, session: { activeOrganizationId, impersonatedBy: null } },
    isPending: false,
  });
}

let invoke: ReturnType<typeof vi.fn<(command: string) => Promise<unknown>>>;

function renderLanding() {
  render(
    <LocaleProvider>
      <MemoryRouter>
        <ApexLanding />
      </MemoryRouter>
    </LocaleProvider>,
  );
}

beforeEach(() => {
  invoke = vi.fn(async (command: string) => {
    if (command === 'keychain_set') throw new Error('Platform secure storage failure: locked');
    return null;
  });
  window.__VELLUMDESK__ = Object.freeze({ invoke });
  setSessionToken('token-1');
});

afterEach(() => {
  cleanup();
  delete window.__VELLUMDESK__;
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

  it('offers to load the list again when it failed', async () => {
    signedIn();
    auth.list.mockResolvedValueOnce({ data: null, error: { status: 500 } }).mockResolvedValueOnce({ data: [], error: null });
    renderLanding();
    await screen.findByText("We couldn't load your organizations. Please try again.");
    await userEvent.click(screen.getByRole('button', { name: 'Try again' }));
    await screen.findByText('No organization access');
    expect(screen.getByRole('button', { name: 'Sign out' })).toBeTruthy();
  });

  it('never binds a platform administrator', async () => {
    signedIn('superadmin', 'o1');
    renderLanding();
    await screen.findByText('Organizations');
    expect(auth.list).not.toHaveBeenCalled();
    expect(invoke).not.toHaveBeenCalled();
  });
});
