import { describe, expect, it, vi } from 'vitest';
import { createApiClient } from './api-client';
import { isApiErrorBody } from './api-error';
import { NetworkError } from './network-error';

function answering(body: string, init: ResponseInit = {}) {
  const fetch = vi.fn(async (_url: string, _init: RequestInit) => new Response(body, init));
  return { fetch, client: createApiClient('', { fetch }) };
}

function sentHeaders(fetch: ReturnType<typeof answering>['fetch']) {
  return fetch.mock.calls[0]?.[1].headers as Record<string, string>;
}

describe('the request step', () => {
  it.each([
    ['an error body with status 200', { error: { code: 'forbidden' } }, 200, true],
    ['a body without error with status 500', { id: 'c1' }, 500, false],
    ['a JSON array', [{ id: 'c1' }], 200, false],
    ['JSON null', null, 200, false],
  ])('reads %s by its body alone', async (_name, body, status, failed) => {
    const { client } = answering(JSON.stringify(body), { status });
    const result = await client.getClient('c1');
    expect(result).toStrictEqual(body);
    expect(isApiErrorBody(result)).toBe(failed);
  });

  it('goes to the page origin with an empty base URL and to the base URL once set', async () => {
    const { fetch, client } = answering('{}');
    await client.listClients();
    client.setBaseUrl('https://acme.vellumdesk.localhost:8443/');
    await client.listClients();
    expect(fetch.mock.calls.map(([url]) => url)).toEqual([
      '/api/portal/clients',
      'https://acme.vellumdesk.localhost:8443/api/portal/clients',
    ]);
  });

  it.each([[''], [null], [undefined]])('sends no Authorization header after the token %j', async (token) => {
    const { fetch, client } = answering('{}');
    client.setAuthHeader('tok-1');
    client.setAuthHeader(token);
    await client.createClient({ name: 'Acme' });
    expect(sentHeaders(fetch)).toStrictEqual({ 'Content-Type': 'application/json' });
  });

  it('sends both the JSON and the Authorization header on a POST with a token', async () => {
    const { fetch, client } = answering('{}');
    client.setAuthHeader('tok-1');
    await client.createClient({ name: 'Acme' });
    expect(sentHeaders(fetch)).toStrictEqual({
      'Content-Type': 'application/json',
      Authorization: 'Bearer tok-1',
    });
  });

  it('raises NetworkError with the failure as its cause when fetch rejects', async () => {
    const failure = new TypeError('Load failed');
    const client = createApiClient('', { fetch: () => Promise.reject(failure) });
    const error = await client.listClients().catch((e: unknown) => e);
    expect(error).toBeInstanceOf(NetworkError);
    expect(error).toMatchObject({ name: 'NetworkError', message: 'Network request failed' });
    expect((error as Error).cause).toBe(failure);
  });

  it("fails with the parser's error on a body that is not JSON", async () => {
    const { client } = answering('<html>Bad gateway</html>', { status: 502 });
    const error = await client.listClients().catch((e: unknown) => e);
    expect(error).toBeInstanceOf(SyntaxError);
    expect(error).not.toBeInstanceOf(NetworkError);
  });
});

describe('impersonateOrganization', () => {
  it.each([
    ['with the header', { 'set-auth-token': 'tok-9' }, 'tok-9'],
    ['without the header', {}, null],
  ])('answers the slug and the token %s', async (_name, headers, desktopToken) => {
    const { client } = answering(JSON.stringify({ slug: 'acme' }), { headers });
    await expect(client.impersonateOrganization('o1')).resolves.toStrictEqual({
      desktopToken,
      slug: 'acme',
    });
  });

  it('hands back an error body unchanged', async () => {
    const body = { error: { code: 'no_admin' } };
    const { client } = answering(JSON.stringify(body), {
      headers: { 'set-auth-token': 'tok-9' },
    });
    await expect(client.impersonateOrganization('o1')).resolves.toStrictEqual(body);
  });
});

describe('fetchHealth', () => {
  it('answers the parsed body for a status in the 200s', async () => {
    const { client } = answering('{"ok":true}', { status: 200 });
    await expect(client.fetchHealth()).resolves.toStrictEqual({ ok: true });
  });

  it('fails with the status outside the 200s', async () => {
    const { client } = answering('{"error":{"code":"internal_error"}}', { status: 503 });
    await expect(client.fetchHealth()).rejects.toThrow('Health check failed with status 503');
  });
});
