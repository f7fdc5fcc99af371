import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { cleanup, render, screen, waitFor, within } from '@testing-library/react';
import userEventLibrary from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '@/api/api-client';
import { NetworkError } from '@/api/network-error';
import type { Member } from '@/api/records/membership';
import { LocaleProvider } from '@/foundation/base/locale-provider';
import { member } from '@/testing/members';
import { renderInPortal } from '@/testing/render-in-portal';
import { ConfirmNameDialog } from './confirm-name-dialog';
import { EditPermissionsDialog } from './edit-permissions-dialog';
import { InvitationDialog } from './invitation-dialog';
import { MemberRow } from './member-row';
import { avatarLetter } from './user-avatar';

// Dialogs and menus may leave the page inert for a moment while they close.
const userEvent = userEventLibrary.setup({ pointerEventsCheck: 0 });

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  document.body.removeAttribute('style');
});

async function menuEntries(row: HTMLElement) {
  await userEvent.click(within(row).getByRole('button', { name: 'Open actions menu' }));
  return (await screen.findAllByRole('menuitem')).map((item) => item.textContent);
}

describe('typing the name to delete', () => {
  it.each([
    ['Acme Co', true],
    ['Acme Co ', false],
    ['acme co', false],
    [' Acme Co', false],
    ['Acme', false],
  ])('"%s" enables Delete: %s', async (typed, enabled) => {
    renderInPortal(
      <ConfirmNameDialog
        open
        onOpenChange={() => {}}
        name="Acme Co"
        title="Delete Acme Co?"
        textBefore="Type "
        textAfter=" to confirm."
        fieldLabel="Client name"
        cancelLabel="Cancel"
        confirmLabel="Delete"
        sending={false}
        onConfirm={() => {}}
      />,
    );
    await userEvent.type(await screen.findByLabelText('Client name'), typed);
    expect(screen.getByRole<HTMLButtonElement>('button', { name: 'Delete' }).disabled).toBe(!enabled);
  });
});

describe('member row', () => {
  it.each([
    ['pending', ['Resend invite', 'Edit permissions', 'Cancel invitation']],
    ['active', ['Edit permissions', 'Remove from team']],
  ])('a %s member offers %o', async (status, entries) => {
    renderInPortal(
      <table>
        <tbody>
          <MemberRow member={member({ status })} />
        </tbody>
      </table>,
    );
    const row = await screen.findByTestId('member-row');
    expect(within(row).getByText(status === 'pending' ? 'Invite pending' : 'Active')).toBeTruthy();
    expect(within(row).getByText('View files, Comment on files')).toBeTruthy();
    expect(await menuEntries(row)).toEqual(entries);
  });

  it('shows the email in place of a missing name, also in the removal question', async () => {
    renderInPortal(
      <table>
        <tbody>
          <MemberRow member={member({ name: null })} />
        </tbody>
      </table>,
    );
    const row = await screen.findByTestId('member-row');
    expect(within(row).getByText('pat@example.test')).toBeTruthy();
    expect(avatarLetter(null, 'pat@example.test')).toBe('P');
    await menuEntries(row);
    await userEvent.click(screen.getByRole('menuitem', { name: 'Remove from team' }));
    expect(await screen.findByText(/^pat@example\.test will lose access to this Client's files/)).toBeTruthy();
  });

  it('edits a team member by tier and saves the tier as written', async () => {
    const update = vi.spyOn(apiClient, 'updateMemberPermissions').mockResolvedValue({});
    renderInPortal(
      <table>
        <tbody>
          <MemberRow
            member={member({
              role: 'member',
              clientId: null,
              permissions: { comment: false, download: false, upload: true },
            })}
          />
        </tbody>
      </table>,
    );
    await menuEntries(await screen.findByTestId('member-row'));
    await userEvent.click(screen.getByRole('menuitem', { name: 'Edit permissions' }));
    expect(await screen.findByRole<HTMLInputElement>('radio', { name: /Contributor/ })).toHaveProperty('checked', true);
    await userEvent.click(screen.getByRole('button', { name: 'Save' }));
    await waitFor(() => expect(update).toHaveBeenCalledWith('m1', { comment: true, download: true, upload: true }));
  });
});

describe('invitation dialog', () => {
  it('never stays sending when the request fails without an answer, and keeps the input', async () => {
    vi.spyOn(apiClient, 'inviteMember').mockRejectedValue(new NetworkError(new TypeError('offline')));
    renderInPortal(<InvitationDialog target={{ role: 'member' }} />);
    await userEvent.click(await screen.findByRole('button', { name: 'Add team member' }));
    await userEvent.type(screen.getByPlaceholderText('Name'), 'Robin');
    await userEvent.type(screen.getByPlaceholderText('Email'), 'robin@example.test');
    await userEvent.click(screen.getByRole('button', { name: 'Invite' }));
    expect(await screen.findByRole('alert')).toHaveProperty('textContent', 'Something went wrong. Please try again.');
    expect(screen.getByRole<HTMLButtonElement>('button', { name: 'Invite' }).disabled).toBe(false);
    expect(screen.getByPlaceholderText('Name')).toHaveProperty('value', 'Robin');
  });

  it.each([
    ['Viewer', { comment: false, download: true, upload: false }],
    ['Contributor', { comment: true, download: true, upload: true }],
  ])('sends the %s tier as its permissions and opens empty again', async (tier, permissions) => {
    const invite = vi.spyOn(apiClient, 'inviteMember').mockResolvedValue({});
    renderInPortal(<InvitationDialog target={{ role: 'member' }} />);
    await userEvent.click(await screen.findByRole('button', { name: 'Add team member' }));
    await userEvent.type(screen.getByPlaceholderText('Name'), 'Robin');
    await userEvent.type(screen.getByPlaceholderText('Email'), 'robin@example.test');
    await userEvent.click(screen.getByRole('radio', { name: new RegExp(tier) }));
    await userEvent.click(screen.getByRole('button', { name: 'Invite' }));
    await waitFor(() =>
      expect(invite).toHaveBeenCalledWith({ role: 'member', email: 'robin@example.test', name: 'Robin', permissions }),
    );
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    await userEvent.click(screen.getByRole('button', { name: 'Add team member' }));
    expect(screen.getByPlaceholderText('Name')).toHaveProperty('value', '');
    expect(screen.getByRole('radio', { name: /Viewer/ })).toHaveProperty('checked', true);
  });
});

describe('edit permissions dialog', () => {
  it('sets its controls again when a refetch brings the row with other permissions', async () => {
    const queryClient = new QueryClient();
    const dialog = (row: Member) => (
      <QueryClientProvider client={queryClient}>
        <LocaleProvider user={null}>
          <EditPermissionsDialog member={row} open onOpenChange={() => {}} />
        </LocaleProvider>
      </QueryClientProvider>
    );
    const { rerender } = render(dialog(member({})));
    const download = () => screen.getByRole<HTMLInputElement>('checkbox', { name: /Download files/ });
    expect(download().checked).toBe(false);
    rerender(dialog(member({ permissions: { comment: true, download: true, upload: false } })));
    await waitFor(() => expect(download().checked).toBe(true));
  });
});
