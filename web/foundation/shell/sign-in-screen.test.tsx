import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { act } from 'react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LocaleProvider } from '@/foundation/base/locale-provider';
import { authCalls as auth } from '@/testing/auth-client-stand-in';
import { sessionStandIn } from '@/testing/test-support';

vi.mock('./auth-client', () => import('@/testing/auth-client-stand-in').then((m) => m.authClientModule));

const { SignInScreen } = await import('./sign-in-screen');

let session: ReturnType<typeof sessionStandIn>;

function renderAt(path: string) {
  const router = createMemoryRouter(
    [
      { path: '/login', element: <SignInScreen /> },
      { path: '/', element: <p>home</p> },
    ],
    { initialEntries: [path] },
  );
  render(
    <LocaleProvider>
      <RouterProvider router={router} />
    </LocaleProvider>,
  );
  return router;
}

beforeEach(() => {
  session = sessionStandIn({ data: null, isPending: false });
  auth.useSession.mockImplementation(() => session.useSession());
  auth.sendVerificationOtp.mockResolvedValue({ data: { success: true }, error: null });
});

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

describe('SignInScreen', () => {
  it('sends a signed-in user home, replacing the entry', async () => {
    session.report({ data: { user: { email: 'a@b.test', name: 'A' }, session: {} }, isPending: false });
    const router = renderAt('/login');
    await screen.findByText('home');
    expect(router.state.historyAction).toBe('REPLACE');
  });

  it('shows the message of a failed send and keeps the email', async () => {
    auth.sendVerificationOtp.mockResolvedValue({ data: null, error: { code: 'INVALID_EMAIL', status: 400 } });
    renderAt('/login');
    await userEvent.type(screen.getByLabelText('Email'), 'someone@example.test');
    await userEvent.click(screen.getByRole('button', { name: 'Continue with email' }));
    await screen.findByText('Enter a valid email address.');
    expect(screen.getByLabelText<HTMLInputElement>('Email').value).toBe('someone@example.test');
  });

  it('shows the generic message when the request cannot be sent', async () => {
    auth.sendVerificationOtp.mockRejectedValue(new TypeError('Failed to fetch'));
    renderAt('/login?email=someone%40example.test');
    await screen.findByText('Something went wrong. Please try again.');
    expect(screen.getByRole('button', { name: 'Continue with email' })).toBeTruthy();
  });

  it('returns from the code form to an empty email form state with "Use a different email"', async () => {
    auth.signInEmailOtp.mockResolvedValue({ data: null, error: { code: 'TOO_MANY_ATTEMPTS', status: 403 } });
    renderAt('/login?email=someone%40example.test');
    await screen.findByText('Enter the code we sent to someone@example.test.');
    expect(auth.sendVerificationOtp).toHaveBeenCalledWith({ email: 'someone@example.test', type: 'sign-in' });
    await userEvent.type(screen.getByPlaceholderText('000000'), '123456');
    await userEvent.click(screen.getByRole('button', { name: 'Verify' }));
    await screen.findByText('Too many attempts. Request a new code.');

    await userEvent.click(screen.getByRole('button', { name: 'Continue with email' }));
    await screen.findByPlaceholderText('000000');
    await userEvent.click(screen.getByRole('button', { name: 'Use a different email' }));
    expect(screen.getByText('Enter your email to receive a sign-in code.')).toBeTruthy();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('keeps the code form while the session is fetched again, without sending another code', async () => {
    renderAt('/login?email=someone%40example.test');
    await screen.findByPlaceholderText('000000');
    await userEvent.type(screen.getByPlaceholderText('000000'), '12');
    // Coming back to the window from the mail program fetches the session again.
    act(() => session.report({ data: null, isPending: true }));
    act(() => session.report({ data: null, isPending: false }));
    expect(screen.getByPlaceholderText<HTMLInputElement>('000000').value).toBe('12');
    expect(auth.sendVerificationOtp).toHaveBeenCalledTimes(1);
  });
});
