// Seeds what a browser test needs through the portal's own API, from a page signed in on the
// organisation's host: the request carries that page's session cookie and origin, as the UI's do.
import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';
import type { Page } from 'playwright-core';
import type { Client, ClientListEntry } from '../../../web/api/records/clients';
import type { Member } from '../../../web/api/records/membership';
import type { Project } from '../../../web/api/records/projects';
import type { LocalServer } from './local-server';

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
    listClients: () => call<ClientListEntry[]>('GET', '/api/portal/clients'),
    createClient: (name: string) => call<Client>('POST', '/api/portal/clients', { name }),
    setStarred: (clientId: string, starred: boolean) =>
      call(starred ? 'POST' : 'DELETE', `/api/portal/clients/${clientId}/star`),
    createProject: (clientId: string, name: string) =>
      call<Project>('POST', `/api/portal/clients/${clientId}/projects`, { name }),
    listProjects: (clientId: string) => call<Project[]>('GET', `/api/portal/clients/${clientId}/projects`),
    listMembers: () => call<Member[]>('GET', '/api/portal/members'),
    listClientMembers: (clientId: string) => call<Member[]>('GET', `/api/portal/clients/${clientId}/members`),
  };
}

/**
 * Changes the local server's database directly, for state that no endpoint sets (files in a
 * folder, a project's last activity in the past).
 */
export async function changeDatabase(server: LocalServer, sql: string): Promise<void> {
  await promisify(execFile)('sqlite3', [join(server.dataDir, 'vellumdesk.db'), sql]);
}

/** Reads one value (or rows, one a line) from the local server's database. */
export async function readDatabase(server: LocalServer, sql: string): Promise<string> {
  const { stdout } = await promisify(execFile)('sqlite3', [join(server.dataDir, 'vellumdesk.db'), sql]);
  return stdout.trim();
}
