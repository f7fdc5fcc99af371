import { cleanup, screen, waitFor, within } from '@testing-library/react';
import userEventLibrary from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '../api/api-client';
import { NetworkError } from '../api/network-error';
import type { Member } from '../api/records/membership';
import { OrganizationTeamTab } from '../admin/organization-team-tab';
import { ClientDetailLayout } from './client-detail-layout';
import { ClientsRoute } from './clients-route';
import { ConfirmNameDialog } from './confirm-name-dialog';
import { InvitationDialog } from './invitation-dialog';
import { MemberRow } from './member-row';
import { ProjectCard } from './project-card';
import { MEMBER, renderInPortal } from './test-render';
import { avatarLetter } from './user-avatar';

// Dialogs and menus may leave the page inert for a moment while they close.
const userEvent = userEventLibrary.setup({ pointerEventsCheck: 0 });

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  document.body.removeAttribute('style');
});

const member = (fields: Partial<Member>): Member => ({
  id: 'm1',
  name: 'Pat Lee',
  email: 'pat@example.test',
  role: 'client',
  clientId: 'c1',
  status: 'active',
  permissions: { comment: true, download: false, upload: false },
  ...fields,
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
    renderInPortal(<ConfirmNameDialog open onOpenChange={() => {}} name="Acme Co" title="Delete Acme Co?" textBefore="Type " textAfter=" to confirm." fieldLabel="Client name" cancelLabel="Cancel" confirmLabel="Delete" sending={false} onConfirm={() => {}} />);
    await userEvent.type(await screen.findByLabelText('Client name'), typed);
    expect((screen.getByRole('button', { name: 'Delete' }) as HTMLButtonElement).disabled).toBe(!enabled);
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
          <MemberRow member={member({ role: 'member', clientId: null, permissions: { comment: false, download: false, upload: true } })} />
        </tbody>
      </table>,
    );
    await menuEntries(await screen.findByTestId('member-row'));
    await userEvent.click(screen.getByRole('menuitem', { name: 'Edit permissions' }));
    expect((await screen.findByRole('radio', { name: /Contributor/ })) as HTMLInputElement).toHaveProperty('checked', true);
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
    expect((screen.getByRole('button', { name: 'Invite' }) as HTMLButtonElement).disabled).toBe(false);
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
    await waitFor(() => expect(invite).toHaveBeenCalledWith({ role: 'member', email: 'robin@example.test', name: 'Robin', permissions }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    await userEvent.click(screen.getByRole('button', { name: 'Add team member' }));
    expect(screen.getByPlaceholderText('Name')).toHaveProperty('value', '');
    expect(screen.getByRole('radio', { name: /Viewer/ })).toHaveProperty('checked', true);
  });
});

describe('team tab', () => {
  const people: Member[] = [
    member({ id: 'a', name: 'Ada', role: 'admin', clientId: null }),
    member({ id: 'b', name: 'Milo', role: 'member', clientId: null }),
    member({ id: 'c', name: 'Cleo', role: 'client', clientId: 'c1' }),
  ];

  it.each([
    ['an admin', undefined, ['Ada', 'Milo'], ['Milo'], true],
    ['a team member', MEMBER, ['Ada', 'Milo'], [], false],
  ])('seen by %s', async (_who, membership, shown, editable, canInvite) => {
    vi.spyOn(apiClient, 'listMembers').mockResolvedValue(people);
    renderInPortal(<OrganizationTeamTab />, { membership });
    const rows = await screen.findAllByTestId('member-row');
    expect(rows.map((row) => within(row).getByText(/^(Ada|Milo|Cleo)$/).textContent)).toEqual(shown);
    expect(rows.filter((row) => within(row).queryByRole('button', { name: 'Open actions menu' })).map((row) => within(row).getByText(/^(Ada|Milo)$/).textContent)).toEqual(editable);
    expect(screen.queryByRole('button', { name: 'Add team member' }) !== null).toBe(canInvite);
  });
});

describe('client pages', () => {
  it.each([
    ['the client list', <ClientsRoute key="list" />, '/clients'],
    ["a client's page", <ClientDetailLayout key="page" />, '/clients/c1'],
  ])('%s sends non-admins to /files, replacing the entry', async (_page, element, path) => {
    const list = vi.spyOn(apiClient, 'listClients');
    const get = vi.spyOn(apiClient, 'getClient');
    const { router } = renderInPortal(element, { membership: MEMBER, path });
    await waitFor(() => expect(router.state.location.pathname).toBe('/files'));
    expect(router.state.historyAction).toBe('REPLACE');
    expect(list).not.toHaveBeenCalled();
    expect(get).not.toHaveBeenCalled();
  });

  it("puts the client's breadcrumb, star and actions into the top bar", async () => {
    vi.spyOn(apiClient, 'getClient').mockResolvedValue({ id: 'c1', name: 'Acme Co', starred: true, folderId: 'f1' });
    renderInPortal(<ClientDetailLayout />, { path: '/clients/c1', route: '/clients/:clientId' });
    const crumbs = await screen.findByTestId('portal-breadcrumb');
    expect(within(crumbs).getByRole('link', { name: 'Clients' }).getAttribute('href')).toBe('/clients');
    expect(crumbs.querySelector('[aria-current="page"]')?.textContent).toBe('Acme Co');
    const bar = crumbs.parentElement!;
    expect(within(bar).getByRole('button', { name: 'Unstar this client' })).toBeTruthy();
    expect(within(bar).getByRole('button', { name: 'Open actions menu' })).toBeTruthy();
  });

  it('goes back to the client list, replacing the entry, when the client is gone', async () => {
    vi.spyOn(apiClient, 'getClient').mockResolvedValue({ error: { code: 'client_not_found' } });
    const { router } = renderInPortal(<ClientDetailLayout />, { path: '/clients/gone', route: '/clients/:clientId' });
    await waitFor(() => expect(router.state.location.pathname).toBe('/clients'));
    expect(router.state.historyAction).toBe('REPLACE');
  });

  it('shows four avatars of a larger team and counts the others', async () => {
    const team = Array.from({ length: 6 }, (_, index) => ({ id: `t${index}`, name: `Person ${index}`, email: `p${index}@example.test` }));
    vi.spyOn(apiClient, 'listClients').mockResolvedValue([{ client: { id: 'c1', name: 'Acme Co', starred: false, folderId: 'f1' }, teamMembers: team }]);
    renderInPortal(<ClientsRoute />, { path: '/clients' });
    const row = await screen.findByTestId('client-row');
    expect(within(row).getAllByTitle(/^Person/)).toHaveLength(4);
    expect(within(row).getByText('+2')).toBeTruthy();
  });
});

describe('project card', () => {
  it('counts files and tells when it was last active', async () => {
    const now = new Date(2026, 5, 15, 18, 0);
    const lastActivityAt = new Date(2026, 5, 15, 9, 5).toISOString();
    renderInPortal(<ProjectCard now={now} project={{ id: 'p1', name: 'Launch', clientId: 'c1', folderId: 'f', archivedAt: null, lastActivityAt, fileCount: 3 }} />);
    expect(await screen.findByText('3 files · updated Today at 09:05')).toBeTruthy();
  });
});
