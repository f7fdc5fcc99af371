import { describe, expect, it } from 'vitest';
import { mapAuthError } from './map-auth-error';

describe('mapAuthError', () => {
  it.each([
    ['INVALID_OTP', 'en', 'Invalid code. Please try again.'],
    ['OTP_EXPIRED', 'en', 'This code has expired. Request a new one.'],
    ['OTP_EXPIRED', 'nl', 'Deze code is verlopen. Vraag een nieuwe aan.'],
    ['TOO_MANY_ATTEMPTS', 'nl', 'Te veel pogingen. Vraag een nieuwe code aan.'],
    ['USER_IS_NOT_A_MEMBER_OF_THE_ORGANIZATION', 'en', "You're no longer a member of that organization."],
    ['INVALID_EMAIL', 'nl', 'Vul een geldig e-mailadres in.'],
    ['ORGANIZATION_NOT_FOUND', 'en', 'That organization could not be found.'],
  ] as const)('maps %s in %s', (code, locale, text) => {
    expect(mapAuthError(code, locale, 'fallback')).toBe(text);
  });

  it.each([undefined, null, '', 'UNAUTHORIZED', 'toString', '__proto__', 'invalid_otp'])(
    'gives the fallback for the code %j',
    (code) => {
      expect(mapAuthError(code, 'en', 'Something went wrong.')).toBe('Something went wrong.');
    },
  );
});
