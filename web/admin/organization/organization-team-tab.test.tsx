import { cleanup, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '@/api/api-client';
import type { ApiResult } from '@/api/api-error';
import type { Member } from '@/api/records/membership';
import { member } from '@/testing/members';
import { MEMBER, renderInPortal } from '@/testing/render-in-portal';
import { OrganizationTeamTab } from './organization-team-tab';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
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
    expect(
      rows
        .filter((row) => within(row).queryByRole('button', { name: 'Open actions menu' }))
        .map((row) => within(row).getByText(/^(Ada|Milo)$/).textContent),
    ).toEqual(editable);
    expect(screen.queryByRole('button', { name: 'Add team member' }) !== null).toBe(canInvite);
  });

  const answers: [string, ApiResult<Member[]>, boolean][] = [
    ['an empty team', [], true],
    ['a failed load', { error: { code: 'internal_error' } }, false],
  ];
  it.each(answers)('after %s says "No team members yet": %s', async (_case, answer, saysEmpty) => {
    const read = vi.spyOn(apiClient, 'listMembers').mockResolvedValue(answer);
    renderInPortal(<OrganizationTeamTab />);
    await waitFor(() => expect(read).toHaveBeenCalled());
    await screen.findByRole('button', { name: 'Add team member' });
    if (saysEmpty) await screen.findByText('No team members yet');
    else await waitFor(() => expect(screen.queryByRole('table')).toBeNull());
    expect(screen.queryByText('No team members yet') !== null).toBe(saysEmpty);
  });
});
