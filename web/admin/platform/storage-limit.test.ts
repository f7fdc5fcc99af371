import { describe, expect, it } from 'vitest';
import { BYTES_PER_GB, initialStorageLimitForm, storageLimitToSend, wholeGigabytes } from './storage-limit';

const DEFAULTED = { storageLimitBytes: 10 * BYTES_PER_GB, storageLimitOverrideBytes: null };
const ODD_OVERRIDE = 5 * BYTES_PER_GB + 123;
const OVERRIDDEN = { storageLimitBytes: ODD_OVERRIDE, storageLimitOverrideBytes: ODD_OVERRIDE };

describe('the storage limit form', () => {
  it('starts from the record', () => {
    expect(initialStorageLimitForm(DEFAULTED)).toEqual({ choice: 'default', gigabytes: '10', edited: false });
    expect(initialStorageLimitForm(OVERRIDDEN)).toEqual({ choice: 'custom', gigabytes: '5', edited: false });
  });

  it.each([
    {
      name: 'default',
      organization: OVERRIDDEN,
      form: { choice: 'default', gigabytes: '7', edited: true },
      sent: { ok: true, bytes: null },
    },
    {
      name: 'untouched custom keeps the override byte for byte',
      organization: OVERRIDDEN,
      form: { choice: 'custom', gigabytes: '5', edited: false },
      sent: { ok: true, bytes: ODD_OVERRIDE },
    },
    {
      name: 'custom 25 GB',
      organization: DEFAULTED,
      form: { choice: 'custom', gigabytes: '25', edited: true },
      sent: { ok: true, bytes: 25 * BYTES_PER_GB },
    },
    {
      name: 'untouched custom without an override uses the field',
      organization: DEFAULTED,
      form: { choice: 'custom', gigabytes: '10', edited: false },
      sent: { ok: true, bytes: 10 * BYTES_PER_GB },
    },
    {
      name: 'an emptied field is refused',
      organization: DEFAULTED,
      form: { choice: 'custom', gigabytes: '', edited: true },
      sent: { ok: false },
    },
    {
      name: 'zero is refused',
      organization: OVERRIDDEN,
      form: { choice: 'custom', gigabytes: '0', edited: true },
      sent: { ok: false },
    },
  ] as const)('$name', ({ organization, form, sent }) => {
    expect(storageLimitToSend(form, organization)).toEqual(sent);
  });

  it.each([
    ['1', 1],
    [' 25 ', 25],
    ['', null],
    ['0', null],
    ['2.5', null],
    ['-3', null],
    ['1e3', null],
    ['abc', null],
    ['99999999999', null],
  ] as const)('the field %j reads as %j whole GB', (text, gigabytes) => {
    expect(wholeGigabytes(text)).toBe(gigabytes);
  });
});
