import { describe, expect, it } from 'vitest';
import { isValidEntryName } from './entry-name-rule';

describe('the name rule', () => {
  it.each([
    ['brief.pdf', true],
    [' spaced name ', true],
    ['', false],
    ['   ', false],
    ['.', false],
    [' .. ', false],
    ['a/b', false],
    ['nul\0char', false],
    ['x'.repeat(255), true],
    ['x'.repeat(256), false],
    // A character outside the Basic Multilingual Plane counts twice.
    ['x'.repeat(253) + '😀', true],
    ['x'.repeat(254) + '😀', false],
  ])('%j is valid: %s', (name, valid) => {
    expect(isValidEntryName(name)).toBe(valid);
  });
});
