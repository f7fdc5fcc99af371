import { useEffect, useRef, useState, type FormEvent } from 'react';
import { Button } from '../../ui/button';
import { Input } from '../../ui/input';
import { Label } from '../../ui/label';
import { authClient } from './auth-client';
import { AuthCard, FormMessage } from './auth-card';
import { formatMessage } from '../base/format-message';
import { LanguageSelect } from '../../shared/language-select';
import { useLocale } from '../base/locale-provider';
import { mapAuthError } from '../../api/map-auth-error';
import { useT, type Dictionary } from '../base/use-t';

const en = {
  title: 'Sign in to Vellumdesk',
  emailSubtitle: 'Enter your email to receive a sign-in code.',
  otpSubtitle: 'Enter the code we sent to {email}.',
  continueWithEmail: 'Continue with email',
  sending: 'Sending...',
  verify: 'Verify',
  verifying: 'Verifying...',
  useDifferentEmail: 'Use a different email',
  genericError: 'Something went wrong. Please try again.',
  invalidCodeError: 'Invalid code. Please try again.',
  emailLabel: 'Email',
  codeLabel: 'Sign-in code',
};

const nl: Dictionary<typeof en> = {
  title: 'Log in bij Vellumdesk',
  emailSubtitle: 'Vul je e-mailadres in om een inlogcode te ontvangen.',
  otpSubtitle: 'Vul de code in die we naar {email} hebben gestuurd.',
  continueWithEmail: 'Doorgaan met e-mailadres',
  sending: 'Versturen...',
  verify: 'Verifiëren',
  verifying: 'Verifiëren...',
  useDifferentEmail: 'Ander e-mailadres gebruiken',
  genericError: 'Er is iets misgegaan. Probeer het opnieuw.',
  invalidCodeError: 'Ongeldige code. Probeer het opnieuw.',
  emailLabel: 'E-mailadres',
  codeLabel: 'Inlogcode',
};

export type SignInState = 'idle' | 'submitting' | 'otp-sent' | 'verifying' | 'error';

interface SignInFormsProps {
  /** An address given in the link: its code is sent as soon as the forms show. */
  emailFromAddress: string;
  /** Called once the code is accepted; the forms stay in their verifying state meanwhile. */
  onSignedIn: () => void | Promise<void>;
  /** Called once a code is on its way, while the user reads their email. */
  onCodeSent?: () => void;
}

/** The email and code forms, without any routing: the caller decides where a sign-in leads. */
export function SignInForms({ emailFromAddress, onSignedIn, onCodeSent }: SignInFormsProps) {
  const t = useT(en, nl);
  const { locale, setLocale } = useLocale();
  const [state, setState] = useState<SignInState>(emailFromAddress ? 'submitting' : 'idle');
  const [email, setEmail] = useState(emailFromAddress);
  const [code, setCode] = useState('');
  const [message, setMessage] = useState('');
  const mounted = useRef(true);
  const autoSent = useRef(false);

  // Texts of the moment a request ends, so that a language switch meanwhile still applies.
  const latest = useRef({ t, locale });
  useEffect(() => {
    latest.current = { t, locale };
  });

  async function sendCode(address: string) {
    setState('submitting');
    setMessage('');
    let failure: string | null = null;
    try {
      const { error } = await authClient.emailOtp.sendVerificationOtp({ email: address, type: 'sign-in' });
      if (error) failure = mapAuthError(error.code, latest.current.locale, latest.current.t.genericError);
    } catch {
      failure = latest.current.t.genericError;
    }
    if (!mounted.current) return;
    if (failure !== null) {
      setMessage(failure);
      setState('error');
    } else {
      setState('otp-sent');
      onCodeSent?.();
    }
  }

  useEffect(() => {
    mounted.current = true;
    if (emailFromAddress && !autoSent.current) {
      autoSent.current = true;
      void sendCode(emailFromAddress);
    }
    return () => {
      mounted.current = false;
    };
    // Runs once: the address given in the link is sent as soon as the screen shows.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  async function verifyCode(event: FormEvent) {
    event.preventDefault();
    setState('verifying');
    setMessage('');
    let failure: string | null = null;
    try {
      const { error } = await authClient.signIn.emailOtp({ email: email.trim(), otp: code.trim() });
      if (error) failure = mapAuthError(error.code, latest.current.locale, latest.current.t.invalidCodeError);
    } catch {
      failure = latest.current.t.genericError;
    }
    if (!mounted.current) return;
    if (failure !== null) {
      setMessage(failure);
      setCode('');
      setState('error');
      return;
    }
    try {
      await onSignedIn();
    } catch {
      // Signed in, but what comes next could not load: say so instead of spinning forever.
      if (!mounted.current) return;
      setMessage(latest.current.t.genericError);
      setState('error');
    }
  }

  const codeForm = state === 'otp-sent' || state === 'verifying';
  return (
    <AuthCard
      title={t.title}
      subtitle={codeForm ? formatMessage(t.otpSubtitle, { email: email.trim() }) : t.emailSubtitle}
    >
      {codeForm ? (
        <form className="flex flex-col gap-4" onSubmit={(event) => void verifyCode(event)}>
          <div className="flex flex-col gap-2">
            <Label htmlFor="sign-in-code">{t.codeLabel}</Label>
            <Input
              id="sign-in-code"
              // The code is all this form asks for, and the user arrives here to type it.
              // eslint-disable-next-line jsx-a11y/no-autofocus
              autoFocus
              required
              inputMode="numeric"
              autoComplete="one-time-code"
              maxLength={6}
              placeholder="000000"
              value={code}
              onChange={(event) => setCode(event.target.value)}
            />
          </div>
          <Button type="submit" disabled={state === 'verifying'}>
            {state === 'verifying' ? t.verifying : t.verify}
          </Button>
          <Button
            variant="ghost"
            onClick={() => {
              setCode('');
              setMessage('');
              setState('idle');
            }}
          >
            {t.useDifferentEmail}
          </Button>
        </form>
      ) : (
        <form
          className="flex flex-col gap-4"
          onSubmit={(event) => {
            event.preventDefault();
            void sendCode(email.trim());
          }}
        >
          <div className="flex flex-col gap-2">
            <Label htmlFor="sign-in-email">{t.emailLabel}</Label>
            <Input
              id="sign-in-email"
              type="email"
              // Signing in is all this screen is for; the address is the first thing to type.
              // eslint-disable-next-line jsx-a11y/no-autofocus
              autoFocus
              required
              autoComplete="email"
              placeholder="you@example.com"
              value={email}
              onChange={(event) => setEmail(event.target.value)}
            />
          </div>
          <Button type="submit" disabled={state === 'submitting'}>
            {state === 'submitting' ? t.sending : t.continueWithEmail}
          </Button>
        </form>
      )}
      <FormMessage>{message}</FormMessage>
      <LanguageSelect value={locale} onValueChange={setLocale} className="self-center" />
    </AuthCard>
  );
}
