import { Navigate, Outlet } from 'react-router';
import { useAuthSession } from './use-auth-session';
import { WelcomeScreen } from './welcome-screen';

/** Lets signed-in users through to the routes below; asks for a name first when there is none. */
export function SessionGate() {
  const { session, isPending } = useAuthSession();
  if (isPending) return null;
  if (!session) return <Navigate to="/login" replace />;
  if (session.user.name.trim() === '' && !session.session.impersonatedBy) return <WelcomeScreen />;
  return <Outlet />;
}
