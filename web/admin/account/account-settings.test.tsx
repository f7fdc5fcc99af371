import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { toast } from 'sonner';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Membership } from '@/api/records/membership';
import { LocaleProvider } from '@/foundation/base/locale-provider';
import { ThemeProvider } from '@/foundation/base/theme-provider';
import type { AccountOperations, AccountSession, AuthAnswer } from './account-operations';
import { AccountSettings } from './account-settings';

vi.mock('sonner', () => ({ toast: { error: vi.fn(), success: vi.fn(), warning: vi.fn() } }));

const USER = { name: 'Ann', email: 'ann@studio.test', viewMode: 'paginated' };
const OK: AuthAnswer = { error: null };
const SESSIONS: AccountSession[] = [
  { id: 's1', token: 'mine', userAgent: 'Firefox on Linux', updatedAt: '2026-12-14T10:00:00.000Z' },
  { id: 's2', token: 'laptop', userAgent: null, updatedAt: new Date('2026-11-02T10:00:00.000Z') },
  { id: 's3', token: 'phone', userAgent: 'Safari on iPhone', updatedAt: '2026-12-01T10:00:00.000Z' },
];

function operations(overrides: Partial<AccountOperations> = {}): AccountOperations {
  return {
    updateUser: vi.fn(async () => OK),
    requestEmailChange: vi.fn(async () => OK),
    changeEmail: vi.fn(async () => OK),
    listSessions: vi.fn(async () => ({ data: SESSIONS, error: null })),
    revokeSession: vi.fn(async () => OK),
    revokeOtherSessions: vi.fn(async () => OK),
    ...overrides,
  };
}

function renderAccount(account: AccountOperations, membership: Membership | null = null) {
  return render(
    <LocaleProvider user={{ locale: 'en' }}>
      <ThemeProvider user={null}>
        <AccountSettings user={USER} currentToken="mine" membership={membership} operations={account} />
      </ThemeProvider>
    </LocaleProvider>,
  );
}

const rows = async () => within(await screen.findByRole('list', { name: 'Active sessions' })).getAllByRole('listitem');

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

async function askForCode(account: AccountOperations) {
  renderAccount(account);
  fireEvent.change(screen.getByLabelText('Email'), { target: { value: ' new@studio.test ' } });
  fireEvent.click(screen.getAllByRole('button', { name: 'Save' })[1]!);
  await screen.findByText('Enter the code we sent to new@studio.test to confirm the change.');
  expect(account.requestEmailChange).toHaveBeenCalledWith('new@studio.test');
  expect(screen.getByLabelText('Email')).toHaveProperty('disabled', true);
  fireEvent.change(screen.getByPlaceholderText('000000'), { target: { value: '123456' } });
  fireEvent.click(screen.getByRole('button', { name: 'Confirm' }));
}

describe('the account page', () => {
  it('lists the devices: this one marked and never signed out, one without a user agent as unknown', async () => {
    renderAccount(operations());
    const [mine, laptop, phone] = await rows();
    expect(within(mine!).getByText('This device')).toBeTruthy();
    expect(within(mine!).queryByRole('button')).toBeNull();
    expect(within(mine!).getByText('Last active 14 Dec 2026')).toBeTruthy();
    expect(within(laptop!).getByText('Unknown device')).toBeTruthy();
    expect(within(phone!).getByTitle('Safari on iPhone')).toBeTruthy();
  });

  it('signs another device out, and on failure keeps its row with the error above the list', async () => {
    const revokeSession = vi
      .fn<AccountOperations['revokeSession']>()
      .mockResolvedValueOnce({ error: { code: 'SOMETHING_ELSE' } })
      .mockResolvedValueOnce(OK);
    renderAccount(operations({ revokeSession }));
    const phone = (await rows())[2]!;
    fireEvent.click(within(phone).getByRole('button', { name: /^Sign out/ }));
    await screen.findByText('Something went wrong. Please try again.');
    expect(await rows()).toHaveLength(3);
    fireEvent.click(within(phone).getByRole('button', { name: /^Sign out/ }));
    await waitFor(async () => expect(await rows()).toHaveLength(2));
    expect(revokeSession).toHaveBeenLastCalledWith('phone');
    expect(toast.success).toHaveBeenCalledWith('Signed out of that device.');
  });

  it('keeps the code card open after a wrong code', async () => {
    const account = operations({ changeEmail: vi.fn(async () => ({ error: { code: 'INVALID_OTP' } })) });
    await askForCode(account);
    await screen.findByText('Invalid code. Please try again.');
    expect(screen.getByRole('heading', { name: 'Confirm your new email' })).toBeTruthy();
    expect(account.revokeOtherSessions).not.toHaveBeenCalled();
  });

  it.each([
    {
      name: 'signed out everywhere else',
      revoked: OK,
      listed: 1,
      notice: "Email updated. You've been signed out everywhere else.",
    },
    {
      name: 'still signed in elsewhere',
      revoked: { error: { code: 'UNAUTHORIZED' } },
      listed: 3,
      notice: "Email updated, but we couldn't sign you out of other devices — please check your active sessions.",
    },
  ])('after a changed address, $name', async ({ revoked, listed, notice }) => {
    const account = operations({ revokeOtherSessions: vi.fn(async () => revoked) });
    await askForCode(account);
    await waitFor(() => expect(screen.queryByRole('heading', { name: 'Confirm your new email' })).toBeNull());
    expect(account.changeEmail).toHaveBeenCalledWith('new@studio.test', '123456');
    expect(await rows()).toHaveLength(listed);
    expect([...vi.mocked(toast.success).mock.calls, ...vi.mocked(toast.warning).mock.calls].flat()).toContain(notice);
  });

  it('puts the address back when the change is cancelled', async () => {
    const account = operations({ changeEmail: vi.fn(() => new Promise<AuthAnswer>(() => undefined)) });
    renderAccount(account);
    fireEvent.change(screen.getByLabelText('Email'), { target: { value: 'new@studio.test' } });
    fireEvent.click(screen.getAllByRole('button', { name: 'Save' })[1]!);
    fireEvent.click(await screen.findByRole('button', { name: 'Cancel change' }));
    expect(screen.getByLabelText('Email')).toHaveProperty('value', USER.email);
    expect(account.changeEmail).not.toHaveBeenCalled();
  });

  it('saves the trimmed name, and shows a failure under the field', async () => {
    const updateUser = vi
      .fn<AccountOperations['updateUser']>()
      .mockRejectedValueOnce(new TypeError('Failed to fetch'))
      .mockResolvedValueOnce(OK);
    renderAccount(operations({ updateUser }));
    fireEvent.change(screen.getByLabelText('Name'), { target: { value: '  Ann Lee ' } });
    fireEvent.click(screen.getAllByRole('button', { name: 'Save' })[0]!);
    await screen.findByText('Something went wrong. Please try again.');
    expect(screen.getByLabelText('Name').getAttribute('aria-invalid')).toBe('true');
    fireEvent.click(screen.getAllByRole('button', { name: 'Save' })[0]!);
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith('Saved.'));
    expect(updateUser).toHaveBeenLastCalledWith({ name: 'Ann Lee' });
  });

  it.each([
    {
      name: 'a client with download only',
      membership: { role: 'client', download: true, upload: false },
      shown: ['Allowed', 'Not allowed'],
    },
    { name: 'an admin', membership: { role: 'admin', download: true, upload: true }, shown: null },
    { name: 'the app host', membership: null, shown: null },
  ] as const)('permissions for $name', async ({ membership, shown }) => {
    renderAccount(
      operations(),
      membership && {
        role: membership.role,
        userId: 'u',
        clientId: membership.role === 'client' ? 'c1' : null,
        permissions: { comment: true, download: membership.download, upload: membership.upload },
      },
    );
    await rows();
    const group = screen.queryByRole('region', { name: 'Permissions' });
    if (!shown) {
      expect(group).toBeNull();
      return;
    }
    expect(within(group!).getByText('Download files').nextElementSibling?.textContent).toBe(shown[0]);
    expect(within(group!).getByText('Upload files').nextElementSibling?.textContent).toBe(shown[1]);
  });
});
