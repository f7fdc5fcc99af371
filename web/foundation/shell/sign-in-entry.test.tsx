import { act, cleanup, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { readSessionHint, SESSION_HINT_KEY } from '@/foundation/base/session-hint';
import { authCalls as auth } from '@/testing/auth-client-stand-in';
import { sessionStandIn } from '@/testing/test-support';
import type { ApplicationModule } from './boot-sequence';

vi.mock('./auth-client', () => import('@/testing/auth-client-stand-in').then((m) => m.authClientModule));

const { mountSignIn } = await import('./sign-in-entry');

const signedIn = { data: { user: { email: 'a@b.test', name: 'A' }, session: {} }, isPending: false };
let session: ReturnType<typeof sessionStandIn>;
let root: HTMLElement;

/** An application stand-in that records the address it was mounted at. */
function applicationStandIn() {
  const mountedAt: string[] = [];
  const module: ApplicationModule = {
    mountApplication: (element) => {
      mountedAt.push(`${window.location.pathname}${window.location.search}`);
      element.textContent = 'application';
    },
  };
  return { mountedAt, load: vi.fn(async () => module) };
}

function start(path: string, application = applicationStandIn()) {
  window.history.replaceState(null, '', path);
  act(() => mountSignIn(root, application.load));
  return application;
}

beforeEach(() => {
  localStorage.clear();
  root = document.body.appendChild(document.createElement('div'));
  session = sessionStandIn({ data: null, isPending: true });
  auth.useSession.mockImplementation(() => session.useSession());
  auth.sendVerificationOtp.mockResolvedValue({ data: { success: true }, error: null });
  auth.signInEmailOtp.mockResolvedValue({ data: {}, error: null });
});

afterEach(() => {
  cleanup();
  root.remove();
  vi.clearAllMocks();
});

describe('the sign-in entry', () => {
  it.each([
    { case: 'on /login, home', path: '/login', expected: '/' },
    { case: 'elsewhere, where it was', path: '/files/f1?sort=name', expected: '/files/f1?sort=name' },
  ])('hands a session already there to the application $case', async ({ path, expected }) => {
    const application = start(path);
    expect(root.textContent).toBe('');
    act(() => session.report(signedIn));
    await waitFor(() => expect(application.mountedAt).toEqual([expected]));
    expect(root.textContent).toBe('application');
    expect(readSessionHint()).toBe(true);
  });

  it('shows the forms at /login when signed out, and loads nothing more', async () => {
    localStorage.setItem(SESSION_HINT_KEY, '1');
    const application = start('/files/f1');
    act(() => session.report({ data: null, isPending: false }));
    await screen.findByLabelText('Email');
    expect(window.location.pathname).toBe('/login');
    expect(application.load).not.toHaveBeenCalled();
    expect(readSessionHint()).toBe(false);
  });

  it('fetches the application while the code is read, and starts it at home once signed in', async () => {
    const application = start('/login?email=someone%40example.test');
    act(() => session.report({ data: null, isPending: false }));
    await screen.findByPlaceholderText('000000');
    expect(application.load).toHaveBeenCalledTimes(1);
    await userEvent.type(screen.getByPlaceholderText('000000'), '123456');
    await userEvent.click(screen.getByRole('button', { name: 'Verify' }));
    await waitFor(() => expect(application.mountedAt).toEqual(['/']));
    expect(application.load).toHaveBeenCalledTimes(1);
    expect(readSessionHint()).toBe(true);
  });

  it('says so when the application cannot load after the sign-in, instead of verifying forever', async () => {
    sessionStorage.setItem('chunk-load-reload-attempted', '1');
    const application = applicationStandIn();
    application.load.mockRejectedValue(new Error('module gone'));
    start('/login?email=someone%40example.test', application);
    act(() => session.report({ data: null, isPending: false }));
    await userEvent.type(await screen.findByPlaceholderText('000000'), '123456');
    await userEvent.click(screen.getByRole('button', { name: 'Verify' }));
    await screen.findByText('Something went wrong. Please try again.');
    expect(screen.getByRole('button', { name: 'Continue with email' })).toBeTruthy();
    sessionStorage.clear();
  });
});
