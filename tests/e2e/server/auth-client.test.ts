// The UI's own authentication client, better-auth, against the real local server: signing in
// by emailed code with a bearer token as the desktop host does, reading the session, updating
// the user and signing out.
import { createAuthClient } from 'better-auth/client';
import { adminClient, emailOTPClient, organizationClient } from 'better-auth/client/plugins';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { startLocalServer, type LocalServer } from '../support/local-server';

let server: LocalServer;

beforeAll(async () => {
  server = await startLocalServer();
});

afterAll(async () => {
  await server?.stop();
});

function desktopClient() {
  let token = '';
  const client = createAuthClient({
    baseURL: server.appUrl,
    plugins: [emailOTPClient(), organizationClient(), adminClient()],
    fetchOptions: {
      customFetchImpl: server.fetch,
      headers: { origin: 'vellumdesk://localhost' },
      auth: { type: 'Bearer', token: () => token },
      onSuccess: (context) => {
        const fresh = context.response.headers.get('set-auth-token');
        if (fresh) token = fresh;
      },
    },
  });
  return { client, token: () => token };
}

describe('better-auth client against the local server', () => {
  it('signs in by code, reads the session, updates the user and signs out', async () => {
    const { client, token } = desktopClient();
    const email = 'newcomer@example.test';

    const sent = await client.emailOtp.sendVerificationOtp({ email, type: 'sign-in' });
    expect(sent.error).toBeNull();
    const signedIn = await client.signIn.emailOtp({ email, otp: await server.latestCode(email) });
    expect(signedIn.error).toBeNull();
    expect(token()).not.toBe('');

    const session = await client.getSession();
    expect(session.error).toBeNull();
    expect(session.data?.user.email).toBe(email);
    expect(session.data?.user.name).toBe('');
    expect(session.data?.session.token).toBe(token());
    expect(session.data?.session.expiresAt).toBeInstanceOf(Date);

    const updated = await client.updateUser({ name: 'Nieuw', locale: 'nl' } as { name: string });
    expect(updated.error).toBeNull();
    const after = await client.getSession();
    expect(after.data?.user.name).toBe('Nieuw');
    expect((after.data?.user as { locale?: string } | undefined)?.locale).toBe('nl');

    const organizations = await client.organization.list();
    expect(organizations.data).toEqual([]);

    const signedOut = await client.signOut();
    expect(signedOut.error).toBeNull();
    const gone = await client.getSession();
    expect(gone.data).toBeNull();
  });

  it('maps a wrong code and a foreign organisation to the codes the UI knows', async () => {
    const { client } = desktopClient();
    const email = 'client@acme.test';
    await client.emailOtp.sendVerificationOtp({ email, type: 'sign-in' });
    const code = await server.latestCode(email);
    const wrong = await client.signIn.emailOtp({ email, otp: code === '000000' ? '111111' : '000000' });
    expect(wrong.error?.code).toBe('INVALID_OTP');
    expect(wrong.error?.status).toBe(400);

    expect((await client.signIn.emailOtp({ email, otp: code })).error).toBeNull();
    const [own] = (await client.organization.list()).data ?? [];
    expect(own?.slug).toBe('studio-north');
    const active = await client.organization.setActive({ organizationId: own?.id ?? '' });
    expect(active.error).toBeNull();
    const foreign = await client.organization.setActive({ organizationId: 'someone-elses' });
    expect(foreign.error?.code).toBe('USER_IS_NOT_A_MEMBER_OF_THE_ORGANIZATION');
  });

  it('serves the membership on the organisation host with CORS for the desktop origin', async () => {
    const { client, token } = desktopClient();
    const email = 'admin@studio-north.test';
    await client.emailOtp.sendVerificationOtp({ email, type: 'sign-in' });
    await client.signIn.emailOtp({ email, otp: await server.latestCode(email) });

    const response = await server.fetch(`${server.organizationUrl()}/api/portal/me`, {
      headers: { authorization: `Bearer ${token()}`, origin: 'vellumdesk://localhost' },
    });
    expect(response.headers.get('access-control-allow-origin')).toBe('vellumdesk://localhost');
    expect(await response.json()).toMatchObject({ role: 'admin', clientId: null });
  });
});
