import { useEffect, useRef, useState, type FormEvent } from 'react';
import { mapAuthError } from '@/api/map-auth-error';
import { useLocale } from '@/foundation/base/locale-provider';
import { authClient } from './auth-client';

export type SignInState = 'idle' | 'submitting' | 'otp-sent' | 'verifying' | 'error';

/** The failure texts a sign-in step may show. */
interface SignInFailureTexts {
  genericError: string;
  invalidCodeError: string;
}

/**
 * The sign-in's steps: send a code to an address, then verify the code typed. An address given
 * in the link is sent at once; failures become the message under the form.
 */
export function useSignIn({
  emailFromAddress,
  onSignedIn,
  onCodeSent,
  texts,
}: {
  emailFromAddress: string;
  onSignedIn: () => void | Promise<void>;
  onCodeSent: (() => void) | undefined;
  texts: SignInFailureTexts;
}) {
  const { locale } = useLocale();
  const [state, setState] = useState<SignInState>(emailFromAddress ? 'submitting' : 'idle');
  const [email, setEmail] = useState(emailFromAddress);
  const [code, setCode] = useState('');
  const [message, setMessage] = useState('');
  const mounted = useRef(true);
  const autoSent = useRef(false);

  // Texts of the moment a request ends, so that a language switch meanwhile still applies.
  const latest = useRef({ t: texts, locale });
  useEffect(() => {
    latest.current = { t: texts, locale };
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

  return {
    state,
    email,
    setEmail,
    code,
    setCode,
    message,
    onSubmitEmail: (event: FormEvent) => {
      event.preventDefault();
      void sendCode(email.trim());
    },
    onSubmitCode: (event: FormEvent) => void verifyCode(event),
    /** Back from the code form to the email form. */
    backToEmail: () => {
      setCode('');
      setMessage('');
      setState('idle');
    },
  };
}
