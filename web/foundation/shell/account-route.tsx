import { useOutletContext } from 'react-router';
import type { AccountOperations } from '@/admin/account/account-operations';
import { AccountSettings } from '@/admin/account/account-settings';
import type { Membership } from '@/api/records/membership';
import { authClient } from './auth-client';
import { useAuthSession } from './use-auth-session';

const accountOperations: AccountOperations = {
  updateUser: (fields) => authClient.updateUser(fields),
  requestEmailChange: (newEmail) => authClient.emailOtp.requestEmailChange({ newEmail }),
  changeEmail: async (newEmail, otp) => {
    const answer = await authClient.emailOtp.changeEmail({ newEmail, otp });
    // The client does not fetch the session again after this call on its own.
    if (!answer.error) authClient.$store.notify('$sessionSignal');
    return answer;
  },
  listSessions: () => authClient.listSessions(),
  revokeSession: (token) => authClient.revokeSession({ token }),
  revokeOtherSessions: () => authClient.revokeOtherSessions(),
};

/** The account page with the signed-in session; in a portal also with the membership. */
export function AccountRoute() {
  const { session } = useAuthSession();
  const membership = useOutletContext<Membership | undefined>() ?? null;
  if (!session) return null;
  return (
    <AccountSettings
      user={session.user}
      currentToken={session.session.token}
      membership={membership}
      operations={accountOperations}
    />
  );
}
