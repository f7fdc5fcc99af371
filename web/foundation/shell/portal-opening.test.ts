import { toast } from 'sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createQueryClient } from '@/api/query-client';
import type { Membership } from '@/api/records/membership';
import { startPortalOpening } from './portal-opening';
import { createRoutes } from './routes';

vi.mock('sonner', () => ({ toast: { error: vi.fn() } }));
vi.mock('@/foundation/base/error-reporting', () => ({ reportError: vi.fn() }));

/** What the stand-in server answers, by method; anything else answers an empty list. */
const answers = vi.hoisted(() => ({ current: new Map<string, unknown>() }));
const calls = vi.hoisted(() => [] as string[]);
let releaseMembership = () => {};

vi.mock('@/api/api-client', () => ({
  apiClient: new Proxy(
    {},
    {
      get: (_target, method: string) => async () => {
        calls.push(method);
        if (method === 'getMyMembership') await new Promise<void>((resolve) => (releaseMembership = resolve));
        return answers.current.has(method) ? answers.current.get(method) : [];
      },
    },
  ),
}));

const admin: Membership = {
  role: 'admin',
  userId: 'u-admin',
  clientId: null,
  permissions: { comment: true, download: true, upload: true },
};

let queryClient = createQueryClient();

beforeEach(() => {
  vi.useFakeTimers();
  vi.clearAllMocks();
  calls.length = 0;
  queryClient = createQueryClient();
});

afterEach(() => {
  queryClient.clear();
  vi.useRealTimers();
});

describe('the portal opening', () => {
  it.each([
    {
      name: 'an admin on the files list',
      address: '/files',
      membership: admin,
      reads: ['listAllActiveFiles', 'listActiveProjects', 'listClients'],
    },
    { name: 'a user without a membership', address: '/files', membership: null, reads: [] },
    {
      name: 'a session that is gone',
      address: '/files',
      membership: { error: { code: 'unauthorized' } },
      reads: [],
    },
  ])('asks for the membership and branding at once, then the screen: $name', async ({ address, membership, reads }) => {
    answers.current = new Map<string, unknown>([
      ['getMyMembership', membership],
      ['getOrganizationBranding', null],
    ]);
    startPortalOpening(queryClient, createRoutes('portal'), { pathname: address, search: '' });
    await vi.advanceTimersByTimeAsync(0);
    // Nothing waits for the session: both are under way before any answer.
    expect([...calls].sort()).toEqual(['getMyMembership', 'getOrganizationBranding']);

    calls.length = 0;
    releaseMembership();
    await vi.advanceTimersByTimeAsync(0);
    expect([...calls].sort()).toEqual([...reads].sort());
    // A refused read that no screen shows says nothing; the screen that opens reads again.
    await vi.advanceTimersByTimeAsync(5_000);
    releaseMembership();
    await vi.advanceTimersByTimeAsync(0);
    expect(toast.error).not.toHaveBeenCalled();
  });

  it.each([
    { name: 'the sign-in screen', routeSet: 'portal' as const, address: '/login' },
    { name: 'the app host', routeSet: 'app-host' as const, address: '/settings' },
  ])('starts nothing on $name', async ({ routeSet, address }) => {
    startPortalOpening(queryClient, createRoutes(routeSet), { pathname: address, search: '' });
    await vi.advanceTimersByTimeAsync(0);
    expect(calls).toEqual([]);
  });
});
