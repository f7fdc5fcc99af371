import type { Locale } from '@/foundation/base/locale';
import type { ThemePreference } from '@/foundation/base/theme';

/** An authentication call's answer as the client hands it over: an error with a code, or none. */
export interface AuthAnswer<T = unknown> {
  data?: T | null;
  error: { code?: string | null; message?: string | null } | null;
}

export type ViewMode = 'paginated' | 'scroll';

/** A signed-in device as the session list returns it. */
export interface AccountSession {
  id: string;
  token: string;
  userAgent?: string | null;
  updatedAt: Date | string;
}

export type UserPreference =
  { name: string } | { locale: Locale } | { theme: ThemePreference } | { viewMode: ViewMode };

/** The authentication operations the account page uses; the shell backs them with its client. */
export interface AccountOperations {
  /** One field at a time. */
  updateUser: (fields: UserPreference) => Promise<AuthAnswer>;
  requestEmailChange: (newEmail: string) => Promise<AuthAnswer>;
  /** Also fetches the session again, which the client does not do on its own after this one. */
  changeEmail: (newEmail: string, otp: string) => Promise<AuthAnswer>;
  listSessions: () => Promise<AuthAnswer<AccountSession[]>>;
  revokeSession: (token: string) => Promise<AuthAnswer>;
  revokeOtherSessions: () => Promise<AuthAnswer>;
}

/** The signed-in person as the page reads them. */
export interface AccountUser {
  name: string;
  email: string;
  viewMode?: string | null;
}
