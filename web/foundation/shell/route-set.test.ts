import { describe, expect, it } from 'vitest';
import { chooseRouteSet } from './route-set';

const domain = 'vellumdesk.localhost:8443';

describe('chooseRouteSet', () => {
  it.each([
    { desktop: true, boundSlug: false, hostname: 'localhost', set: 'app-host' },
    { desktop: true, boundSlug: true, hostname: 'localhost', set: 'portal' },
    { desktop: true, boundSlug: true, hostname: 'app.vellumdesk.localhost', set: 'portal' },
    { desktop: false, boundSlug: false, hostname: 'app.vellumdesk.localhost', set: 'app-host' },
    { desktop: false, boundSlug: false, hostname: 'APP.Vellumdesk.localhost', set: 'app-host' },
    { desktop: false, boundSlug: false, hostname: '', set: 'app-host' },
    { desktop: false, boundSlug: false, hostname: 'acme.vellumdesk.localhost', set: 'portal' },
    { desktop: false, boundSlug: false, hostname: 'app.other.example', set: 'portal' },
    { desktop: false, boundSlug: false, hostname: 'files.agency.example', set: 'portal' },
    { desktop: false, boundSlug: true, hostname: 'app.vellumdesk.localhost', set: 'app-host' },
  ] as const)('desktop=$desktop bound=$boundSlug host "$hostname" → $set', ({ set, ...inputs }) => {
    expect(chooseRouteSet({ ...inputs, portalDomain: domain })).toBe(set);
  });
});
