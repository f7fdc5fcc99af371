import { describe, expect, it } from 'vitest';
import { appHostUrl, isValidSlug, organizationBaseUrl } from './base-urls';

const desktop = { protocol: 'vellumdesk:', port: '' };
const localBrowser = { protocol: 'https:', port: '8443' };
const devServer = { protocol: 'http:', port: '5173' };
const production = { protocol: 'https:', port: '' };

describe('server addresses', () => {
  it.each([
    {
      page: desktop,
      domain: 'vellumdesk.localhost:8443',
      org: 'https://acme.vellumdesk.localhost:8443',
      app: 'vellumdesk://app.vellumdesk.localhost:8443',
    },
    {
      page: desktop,
      domain: 'portal.example',
      org: 'https://acme.portal.example',
      app: 'vellumdesk://app.portal.example',
    },
    {
      page: localBrowser,
      domain: 'vellumdesk.localhost:8443',
      org: 'https://acme.vellumdesk.localhost:8443',
      app: 'https://app.vellumdesk.localhost:8443',
    },
    {
      page: devServer,
      domain: 'vellumdesk.localhost:8443',
      org: 'http://acme.vellumdesk.localhost:5173',
      app: 'http://app.vellumdesk.localhost:5173',
    },
    {
      page: production,
      domain: 'portal.example',
      org: 'https://acme.portal.example',
      app: 'https://app.portal.example',
    },
  ])('page $page.protocol port "$page.port", domain $domain', ({ page, domain, org, app }) => {
    expect(organizationBaseUrl('acme', page, domain)).toBe(org);
    expect(appHostUrl(page, domain)).toBe(app);
  });

  it('gives the app host for the slug app, with the scheme replaced in the desktop host', () => {
    expect(organizationBaseUrl('app', desktop, 'portal.example')).toBe('https://app.portal.example');
  });

  it.each(['acme', 'a', 'studio-42', 'A1'])('accepts the slug %s', (slug) => {
    expect(isValidSlug(slug)).toBe(true);
  });

  it.each(['', 'evil.com/', 'a b', 'x@evil.com', '-acme', 'acme-', 'acme.other', 'a'.repeat(64), 'é'])(
    'refuses to build an address from the slug %j',
    (slug) => {
      expect(() => organizationBaseUrl(slug, production, 'portal.example')).toThrow('Invalid organization slug');
    },
  );
});
