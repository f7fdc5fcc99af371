import { describe, expect, it } from 'vitest';
import { landingTargetSlug } from './landing-target';

const north = { id: 'o1', slug: 'studio-north' };
const harbour = { id: 'o2', slug: 'harbour-lights' };

describe('landingTargetSlug', () => {
  it.each([
    { name: 'a platform administrator is never bound', role: 'superadmin', active: 'o1', list: [north], slug: null },
    { name: 'nothing while the list loads', role: 'user', active: 'o1', list: undefined, slug: null },
    { name: 'the only organisation', role: 'user', active: null, list: [north], slug: 'studio-north' },
    {
      name: 'the only one even when another was active',
      role: 'user',
      active: 'o2',
      list: [north],
      slug: 'studio-north',
    },
    { name: 'the active one of several', role: 'user', active: 'o2', list: [north, harbour], slug: 'harbour-lights' },
    {
      name: 'several and none active: the user chooses',
      role: 'user',
      active: null,
      list: [north, harbour],
      slug: null,
    },
    { name: 'several and a stale active id', role: null, active: 'gone', list: [north, harbour], slug: null },
    { name: 'no organisation', role: 'user', active: null, list: [], slug: null },
  ])('$name', ({ role, active, list, slug }) => {
    expect(landingTargetSlug({ role }, active, list)).toBe(slug);
  });
});
