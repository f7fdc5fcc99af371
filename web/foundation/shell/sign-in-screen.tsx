import { Navigate, useNavigate, useSearchParams } from 'react-router';
import { SignInForms } from './sign-in-forms';
import { useAuthSession } from './use-auth-session';

/** Sign-in with a one-time code sent to the user's email address, inside the application's routes. */
export function SignInScreen() {
  const { session, isPending } = useAuthSession();
  const navigate = useNavigate();
  const [searchParams] = useSearchParams();
  if (isPending) return null;
  if (session) return <Navigate to="/" replace />;
  return (
    <SignInForms emailFromAddress={searchParams.get('email')?.trim() ?? ''} onSignedIn={() => void navigate('/')} />
  );
}
