import { describe, expect, it } from 'vitest';
import { contrastRatio, MIN_TEXT_CONTRAST, normalizeHexColor } from './brand-colors';

describe('normalizeHexColor', () => {
  it.each([
    ['3d00a6', '#3d00a6'],
    ['#3D00A6', '#3D00A6'],
    ['  3D00a6 ', '#3D00a6'],
    ['#3D00A', null],
    ['3D00A6F', null],
    ['##3D00A6', null],
    ['#GG00A6', null],
    ['', null],
    ['#', null],
  ])('"%s" → %s', (typed, normalized) => {
    expect(normalizeHexColor(typed)).toBe(normalized);
  });
});

describe('contrast against white', () => {
  it.each([
    ['#3D00A6', false],
    ['#FFFF00', true],
    ['#ffffff', true],
    ['#000000', false],
    ['#767676', false], // 4.54 : 1, just enough
    ['#777777', true], // 4.48 : 1, just short
  ])('%s is hard to read on white: %s', (color, low) => {
    expect(contrastRatio(color, '#ffffff') < MIN_TEXT_CONTRAST).toBe(low);
  });

  it('is symmetric and runs from 1 to 21', () => {
    expect(contrastRatio('#000000', '#ffffff')).toBeCloseTo(21, 5);
    expect(contrastRatio('#ffffff', '#000000')).toBeCloseTo(21, 5);
    expect(contrastRatio('#3d00a6', '#3d00a6')).toBe(1);
  });
});
