import { formatMessage } from '@/foundation/base/format-message';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT, type Dictionary } from '@/foundation/base/use-t';
import { LanguageSelect } from '@/shared/language-select';
import { Button } from '@/ui/button';
import { Input } from '@/ui/input';
import { Label } from '@/ui/label';
import { AuthCard, FormMessage } from './auth-card';
import { useSignIn } from './use-sign-in';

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

interface SignInFormsProps {
  /** An address given in the link: its code is sent as soon as the forms show. */
  emailFromAddress: string;
  /** Called once the code is accepted; the forms stay in their verifying state meanwhile. */
  onSignedIn: () => void | Promise<void>;
  /** Called once a code is on its way, while the user reads their email. */
  onCodeSent?: () => void;
}

type SignInTexts = typeof en;
type SignIn = ReturnType<typeof useSignIn>;

/** The email and code forms, without any routing: the caller decides where a sign-in leads. */
export function SignInForms({ emailFromAddress, onSignedIn, onCodeSent }: SignInFormsProps) {
  const t = useT(en, nl);
  const { locale, setLocale } = useLocale();
  const signIn = useSignIn({ emailFromAddress, onSignedIn, onCodeSent, texts: t });
  const codeForm = signIn.state === 'otp-sent' || signIn.state === 'verifying';
  return (
    <AuthCard
      title={t.title}
      subtitle={codeForm ? formatMessage(t.otpSubtitle, { email: signIn.email.trim() }) : t.emailSubtitle}
    >
      {codeForm ? <CodeForm signIn={signIn} t={t} /> : <EmailForm signIn={signIn} t={t} />}
      <FormMessage>{signIn.message}</FormMessage>
      <LanguageSelect value={locale} onValueChange={setLocale} className="self-center" />
    </AuthCard>
  );
}

function EmailForm({ signIn, t }: { signIn: SignIn; t: SignInTexts }) {
  return (
    <form className="flex flex-col gap-4" onSubmit={signIn.onSubmitEmail}>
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
          value={signIn.email}
          onChange={(event) => signIn.setEmail(event.target.value)}
        />
      </div>
      <Button type="submit" disabled={signIn.state === 'submitting'}>
        {signIn.state === 'submitting' ? t.sending : t.continueWithEmail}
      </Button>
    </form>
  );
}

function CodeForm({ signIn, t }: { signIn: SignIn; t: SignInTexts }) {
  return (
    <form className="flex flex-col gap-4" onSubmit={signIn.onSubmitCode}>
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
          value={signIn.code}
          onChange={(event) => signIn.setCode(event.target.value)}
        />
      </div>
      <Button type="submit" disabled={signIn.state === 'verifying'}>
        {signIn.state === 'verifying' ? t.verifying : t.verify}
      </Button>
      <Button variant="ghost" onClick={signIn.backToEmail}>
        {t.useDifferentEmail}
      </Button>
    </form>
  );
}
