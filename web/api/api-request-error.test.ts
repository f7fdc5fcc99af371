import { describe, expect, it } from 'vitest';
import type { ApiError } from './api-error';
import {
  API_ERROR_CODES,
  ApiRequestError,
  apiErrorMessage,
  formatStorageSize,
  isMissingOrForbidden,
  unwrapApiResult,
  type ApiErrorCode,
} from './api-request-error';
import { NetworkError } from './network-error';

const TEN_GB = 10_737_418_240;

describe('the message table', () => {
  it('holds the 52 codes, each with an English and a Dutch text', () => {
    expect(API_ERROR_CODES).toHaveLength(52);
    for (const code of API_ERROR_CODES) {
      const error: ApiError = { code, clientName: 'Northwind', limitBytes: TEN_GB };
      const en = apiErrorMessage(error, 'en');
      const nl = apiErrorMessage(error, 'nl');
      expect(en, code).toMatch(/\S/);
      expect(nl, code).toMatch(/\S/);
      expect(en, code).not.toBe(nl);
    }
  });

  it('writes dashes as spaced em dashes and apostrophes plainly', () => {
    for (const code of API_ERROR_CODES) {
      for (const text of [apiErrorMessage({ code }, 'en'), apiErrorMessage({ code }, 'nl')]) {
        expect(text, code).not.toMatch(/[\u2013\u2018\u2019]| -- /);
        expect(text.replaceAll(' \u2014 ', ''), code).not.toContain('\u2014');
      }
    }
  });

  it.each<[string, ApiError, string, string]>([
    [
      'a client member',
      { code: 'already_member', clientName: 'Northwind' },
      'Already a member of Northwind.',
      'Al lid van Northwind.',
    ],
    [
      'an organisation member',
      { code: 'already_member' },
      'This person is already a member of the organization.',
      'Deze persoon is al lid van de organisatie.',
    ],
    [
      'an empty client name',
      { code: 'already_member', clientName: '' },
      'This person is already a member of the organization.',
      'Deze persoon is al lid van de organisatie.',
    ],
    [
      'the storage limit',
      { code: 'storage_limit_exceeded', limitBytes: TEN_GB },
      'This organization has reached its 10.0 GB storage limit.',
      'Deze organisatie heeft de opslaglimiet van 10,0 GB bereikt.',
    ],
    [
      'the preflight limit',
      { code: 'preflight_file_too_large', limitBytes: 52_428_800 },
      'That file is larger than the 50 MB Preflight limit.',
      'Dat bestand is groter dan de limiet van 50 MB voor Preflight.',
    ],
    [
      'a text with an em dash',
      { code: 'rate_limited' },
      'Too many attempts \u2014 please try again later.',
      'Te veel pogingen \u2014 probeer het later opnieuw.',
    ],
    [
      'a text with an apostrophe',
      { code: 'forbidden' },
      "You don't have permission to do that.",
      'Je hebt geen rechten om dit te doen.',
    ],
  ])('fills in %s', (_name, error, en, nl) => {
    expect(apiErrorMessage(error, 'en')).toBe(en);
    expect(apiErrorMessage(error, 'nl')).toBe(nl);
  });

  it.each([
    ['an unknown code', { code: 'teapot' }],
    ['a code of the object prototype', { code: 'toString' }],
    ['a missing code', {}],
  ])('fails for %s with "Unreachable case"', (_name, error) => {
    expect(() => apiErrorMessage(error as ApiError, 'en')).toThrow(`Unreachable case: ${JSON.stringify(error)}`);
  });
});

describe('formatStorageSize', () => {
  it.each([
    [0, '0 MB', '0 MB'],
    [-5, '0 MB', '0 MB'],
    [1_572_864, '2 MB', '2 MB'],
    [1_048_575, '1 MB', '1 MB'],
    [524_288_000, '500 MB', '500 MB'],
    [1_073_741_823, '1,024 MB', '1.024 MB'],
    [1_073_741_824, '1.0 GB', '1,0 GB'],
    [1_610_612_736, '1.5 GB', '1,5 GB'],
    [TEN_GB, '10.0 GB', '10,0 GB'],
    [1_099_511_627_776, '1,024.0 GB', '1.024,0 GB'],
  ])('writes %d bytes as %s / %s', (bytes, en, nl) => {
    expect(formatStorageSize(bytes, 'en')).toBe(en);
    expect(formatStorageSize(bytes, 'nl')).toBe(nl);
  });
});

describe('ApiRequestError', () => {
  it('keeps the text of the language it was made in', () => {
    let locale: 'en' | 'nl' = 'nl';
    const error = new ApiRequestError({ code: 'file_not_found' }, locale);
    locale = 'en';
    expect(error.message).toBe('Dat bestand bestaat niet meer.');
    expect(apiErrorMessage({ code: 'file_not_found' }, locale)).toBe('That file no longer exists.');
    expect(error).toMatchObject({ name: 'ApiRequestError', code: 'file_not_found' });
  });

  it('is raised by unwrapApiResult for an error body and results pass unchanged', () => {
    const rows = [{ id: 'c1' }];
    expect(unwrapApiResult(rows, 'en')).toBe(rows);
    expect(unwrapApiResult(null, 'en')).toBeNull();
    expect(() => unwrapApiResult({ error: { code: 'client_not_found' } }, 'en')).toThrow(
      new ApiRequestError({ code: 'client_not_found' }, 'en'),
    );
  });

  it('lets an unknown code fail in its place', () => {
    expect(() => unwrapApiResult({ error: { code: 'teapot' as ApiErrorCode } }, 'en')).toThrow(
      'Unreachable case: {"code":"teapot"}',
    );
  });
});

describe('isMissingOrForbidden', () => {
  it.each<[string, unknown, boolean]>([
    ['file_not_found', new ApiRequestError({ code: 'file_not_found' }, 'en'), true],
    ['folder_not_found', new ApiRequestError({ code: 'folder_not_found' }, 'nl'), true],
    ['forbidden', new ApiRequestError({ code: 'forbidden' }, 'en'), true],
    ['another code', new ApiRequestError({ code: 'not_found' }, 'en'), false],
    ['a network failure', new NetworkError(new TypeError('x')), false],
    ['a plain error', new Error('forbidden'), false],
    ['a bare error body', { code: 'forbidden' }, false],
  ])('%s', (_name, error, expected) => {
    expect(isMissingOrForbidden(error)).toBe(expected);
  });
});
