// Seeds what a browser test needs through the portal's own API, from a page signed in on the
// organisation's host: the request carries that page's session cookie and origin, as the UI's do.
import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';
import type { Page } from 'playwright-core';
import type { LocalServer } from './local-server';

export interface ClientRecord {
  id: string;
  name: string;
  starred: boolean;
  folderId: string;
}

export interface ProjectRecord {
  id: string;
  name: string;
  clientId: string;
  folderId: string;
  archivedAt: string | null;
  lastActivityAt: string;
  fileCount: number;
}

export interface MemberRecord {
  id: string;
  name: string | null;
  email: string;
  role: string;
  clientId: string | null;
  status: string;
  permissions: { comment: boolean; download: boolean; upload: boolean };
}

type Method = 'GET' | 'POST' | 'PATCH' | 'DELETE';

export function portalApi(page: Page) {
  const call = async <T>(method: Method, path: string, body?: unknown): Promise<T> => {
    const answer = await page.evaluate(
      async ({ method, path, body }) => {
        const response = await fetch(path, {
          method,
          credentials: 'include',
          headers: body === undefined ? {} : { 'content-type': 'application/json' },
          body: body === undefined ? undefined : JSON.stringify(body),
        });
        return (await response.json()) as unknown;
      },
      { method, path, body },
    );
    if (answer && typeof answer === 'object' && !Array.isArray(answer) && 'error' in answer) {
      throw new Error(`${method} ${path} failed: ${JSON.stringify(answer)}`);
    }
    return answer as T;
  };
  return {
    call,
    listClients: () => call<{ client: ClientRecord; teamMembers: unknown[] }[]>('GET', '/api/portal/clients'),
    createClient: (name: string) => call<ClientRecord>('POST', '/api/portal/clients', { name }),
    setStarred: (clientId: string, starred: boolean) =>
      call(starred ? 'POST' : 'DELETE', `/api/portal/clients/${clientId}/star`),
    createProject: (clientId: string, name: string) =>
      call<ProjectRecord>('POST', `/api/portal/clients/${clientId}/projects`, { name }),
    listProjects: (clientId: string) => call<ProjectRecord[]>('GET', `/api/portal/clients/${clientId}/projects`),
    listMembers: () => call<MemberRecord[]>('GET', '/api/portal/members'),
    listClientMembers: (clientId: string) => call<MemberRecord[]>('GET', `/api/portal/clients/${clientId}/members`),
  };
}

/**
 * Changes the local server's database directly, for state that no endpoint sets (files in a
 * folder, a project's last activity in the past).
 */
export async function changeDatabase(server: LocalServer, sql: string): Promise<void> {
  await promisify(execFile)('sqlite3', [join(server.dataDir, 'vellumdesk.db'), sql]);
}
