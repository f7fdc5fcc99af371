import { describe, expect, it } from 'vitest';
import { formatRelativeDateTime, RELATIVE_DATE_TIME_TEXTS } from './format-relative-date-time';

// Local times, so the test holds in any time zone.
const now = new Date(2026, 5, 15, 14, 30);
const local = (...parts: [number, number, number, number, number]) => new Date(...parts).toISOString();

describe('formatRelativeDateTime', () => {
  it.each([
    ['earlier today', local(2026, 5, 15, 9, 5), 'Today at 09:05', 'Vandaag om 09:05'],
    ['just after midnight', local(2026, 5, 15, 0, 0), 'Today at 00:00', 'Vandaag om 00:00'],
    ['yesterday evening', local(2026, 5, 14, 23, 59), 'Yesterday at 23:59', 'Gisteren om 23:59'],
    ['earlier this year', local(2026, 2, 3, 17, 40), '3 March at 17:40', '3 March om 17:40'],
    ['last year', local(2025, 11, 31, 8, 0), '31 December 2025 at 08:00', '31 December 2025 om 08:00'],
  ])('%s', (_case, timestamp, english, dutch) => {
    expect(formatRelativeDateTime(timestamp, RELATIVE_DATE_TIME_TEXTS.en, now)).toBe(english);
    expect(formatRelativeDateTime(timestamp, RELATIVE_DATE_TIME_TEXTS.nl, now)).toBe(dutch);
  });

  it('knows yesterday across a month and a year boundary', () => {
    const newYear = new Date(2026, 0, 1, 10, 0);
    expect(formatRelativeDateTime(local(2025, 11, 31, 22, 15), RELATIVE_DATE_TIME_TEXTS.en, newYear)).toBe(
      'Yesterday at 22:15',
    );
  });

  it('writes the year of this year too when asked (the file list)', () => {
    const options = { alwaysYear: true };
    expect(formatRelativeDateTime(local(2026, 2, 3, 9, 5), RELATIVE_DATE_TIME_TEXTS.en, now, options)).toBe(
      '3 March 2026 at 09:05',
    );
    expect(formatRelativeDateTime(local(2026, 5, 15, 9, 5), RELATIVE_DATE_TIME_TEXTS.en, now, options)).toBe(
      'Today at 09:05',
    );
  });

  it('returns an unreadable timestamp unchanged', () => {
    expect(formatRelativeDateTime('not a date', RELATIVE_DATE_TIME_TEXTS.en, now)).toBe('not a date');
  });
});
