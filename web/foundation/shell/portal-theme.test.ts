import { describe, expect, it } from 'vitest';
import { accentTint, contrastRatio, portalThemeStyle, readableTextColor } from './portal-theme';

describe('portal theme from the brand colour', () => {
  it('tints and picks readable text as the branding rule says', () => {
    expect(accentTint('#3D00A6')).toBe('#e2d9f2');
    expect(readableTextColor('#3D00A6')).toBe('#ffffff');
    expect(readableTextColor(accentTint('#3D00A6'))).toBe('#000000');
    expect(readableTextColor('#FFFF00')).toBe('#000000');
  });

  it.each([
    ['#000000', '#ffffff', 21],
    ['#ffffff', '#ffffff', 1],
    ['#777777', '#ffffff', 4.48],
  ])('contrast of %s and %s is %d', (a, b, ratio) => {
    expect(contrastRatio(a, b)).toBeCloseTo(ratio, 2);
    expect(contrastRatio(b, a)).toBeCloseTo(ratio, 2);
  });

  it('declares the portal colours only for a valid brand colour', () => {
    expect(portalThemeStyle({ primaryColor: '#3D00A6' })).toMatchObject({
      '--portal-primary': '#3D00A6',
      '--portal-primary-foreground': '#ffffff',
      '--portal-accent': '#e2d9f2',
      '--portal-accent-foreground': '#000000',
      '--portal-ring': '#3D00A6',
    });
    expect(Object.keys(portalThemeStyle({ primaryColor: '#3D00A6' }) ?? {})).toHaveLength(5);
    for (const primaryColor of [null, '', 'red', '#12345', 'url(x)']) {
      expect(portalThemeStyle({ primaryColor })).toBeUndefined();
    }
    expect(portalThemeStyle(null)).toBeUndefined();
  });
});
