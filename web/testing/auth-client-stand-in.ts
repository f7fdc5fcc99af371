import { vi } from 'vitest';

/** The auth client's calls the sign-in screens make; each test sets their answers. */
export const authCalls = {
  useSession: vi.fn(),
  sendVerificationOtp: vi.fn(),
  signInEmailOtp: vi.fn(),
};

/**
 * What a test's `vi.mock('./auth-client', () => import('…/auth-client-stand-in').then((m) => m.authClientModule))`
 * puts in place of the shell's auth client.
 */
export const authClientModule = {
  authClient: {
    useSession: authCalls.useSession,
    emailOtp: { sendVerificationOtp: authCalls.sendVerificationOtp },
    signIn: { emailOtp: authCalls.signInEmailOtp },
  },
};
