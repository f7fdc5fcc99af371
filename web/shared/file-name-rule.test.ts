import { describe, expect, it } from 'vitest';
import { baseNameEnd, extensionChange, isValidName } from './file-name-rule';

describe('isValidName', () => {
  const astral = '\u{1F600}';
  it.each([
    ['plain name', 'brief.pdf', true],
    ['255 units', 'a'.repeat(255), true],
    ['256 units', 'a'.repeat(256), false],
    ['an astral character counts twice (254 + 2 = 256)', 'a'.repeat(254) + astral, false],
    ['an astral character within the limit (253 + 2 = 255)', 'a'.repeat(253) + astral, true],
    ['empty', '', false],
    ['only spaces', '   ', false],
    ['a slash', 'a/b.txt', false],
    ['a NUL character', 'a\0b.txt', false],
    ['a dot with spaces', ' . ', false],
    ['two dots', '..', false],
    ['three dots', '...', true],
    ['surrounding spaces kept', '  notes.txt ', true],
    ['spaces around and inside', ' spaced name ', true],
    ['a backslash', 'a\\b.txt', true],
    ['a single dot', '.', false],
    ['two dots with spaces', ' .. ', false],
  ])('%s', (_case, name, valid) => {
    expect(isValidName(name)).toBe(valid);
  });
});

describe('extensionChange', () => {
  it.each([
    ['a.txt', 'a.md', { from: '.txt', to: '.md' }],
    ['a.txt', 'b.txt', null],
    ['a.txt', 'a.TXT', null],
    ['a.pdf', 'a.PNG', { from: '.pdf', to: '.PNG' }],
    ['a.txt', 'a', { from: '.txt', to: null }],
    ['a', 'a.pdf', { from: null, to: '.pdf' }],
    ['.env', 'x.env', { from: null, to: '.env' }],
    ['.env', '.envrc', null],
    ['archive.tar.gz', 'archive.tar.zip', { from: '.gz', to: '.zip' }],
  ])('%s → %s', (from, to, change) => {
    expect(extensionChange(from, to)).toEqual(change);
  });
});

describe('baseNameEnd', () => {
  it.each([
    ['report.final.pdf', 12],
    ['.env', 4],
    ['README', 6],
  ])('%s selects up to %i', (name, end) => {
    expect(baseNameEnd(name)).toBe(end);
  });
});
