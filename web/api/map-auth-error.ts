import type { Locale } from '@/foundation/base/locale';

const AUTH_ERROR_MESSAGES: Record<string, Record<Locale, string>> = {
  INVALID_EMAIL: { en: 'Enter a valid email address.', nl: 'Vul een geldig e-mailadres in.' },
  INVALID_OTP: { en: 'Invalid code. Please try again.', nl: 'Ongeldige code. Probeer het opnieuw.' },
  ORGANIZATION_NOT_FOUND: {
    en: 'That organization could not be found.',
    nl: 'Die organisatie kon niet worden gevonden.',
  },
  OTP_EXPIRED: { en: 'This code has expired. Request a new one.', nl: 'Deze code is verlopen. Vraag een nieuwe aan.' },
  TOO_MANY_ATTEMPTS: {
    en: 'Too many attempts. Request a new code.',
    nl: 'Te veel pogingen. Vraag een nieuwe code aan.',
  },
  USER_IS_NOT_A_MEMBER_OF_THE_ORGANIZATION: {
    en: "You're no longer a member of that organization.",
    nl: 'Je bent geen lid meer van die organisatie.',
  },
};

/** The user-facing text of an authentication error code; any other code gives the fallback. */
export function mapAuthError(code: string | null | undefined, locale: Locale, fallback: string): string {
  if (!code || !Object.hasOwn(AUTH_ERROR_MESSAGES, code)) return fallback;
  return AUTH_ERROR_MESSAGES[code]![locale];
}
