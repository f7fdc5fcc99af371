import { describe, expect, it } from 'vitest';
import { formatMoment } from './moment-format';

describe('formatMoment', () => {
  it.each([
    [0, '0:00'],
    [999, '0:00'],
    [65_000, '1:05'],
    [65_999, '1:05'],
    [599_000, '9:59'],
    [3_599_999, '59:59'],
    [3_600_000, '1:00:00'],
    [3_725_000, '1:02:05'],
    [36_000_000 + 61_000, '10:01:01'],
    [-5_000, '0:00'],
    [Number.NaN, '0:00'],
  ])('%d ms reads %s', (milliseconds, text) => {
    expect(formatMoment(milliseconds)).toBe(text);
  });
});
