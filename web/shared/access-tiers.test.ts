import { describe, expect, it } from 'vitest';
import { ACCESS_TIERS, accessTierOf, tierPermissions } from './access-tiers';

describe('access tiers', () => {
  it.each([
    [{ comment: false, download: true, upload: false }, 'viewer'],
    [{ comment: false, download: false, upload: false }, 'viewer'],
    [{ comment: true, download: true, upload: false }, 'commenter'],
    [{ comment: true, download: false, upload: false }, 'commenter'],
    [{ comment: true, download: true, upload: true }, 'contributor'],
    // Values no tier stands for read as the tier of their highest permission.
    [{ comment: false, download: false, upload: true }, 'contributor'],
  ])('%o reads as %s', (permissions, tier) => {
    expect(accessTierOf(permissions)).toBe(tier);
  });

  it('gives each tier its own permissions, which read back as that tier', () => {
    expect(tierPermissions('viewer')).toEqual({ comment: false, download: true, upload: false });
    expect(tierPermissions('contributor')).toEqual({ comment: true, download: true, upload: true });
    for (const tier of ACCESS_TIERS) expect(accessTierOf(tierPermissions(tier))).toBe(tier);
  });
});
