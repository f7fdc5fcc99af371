import { useReducer } from 'react';
import { toast } from 'sonner';
import { formatMessage } from '@/foundation/base/format-message';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { Button } from '@/ui/button';
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '@/ui/card';
import { FieldError } from '@/ui/field-error';
import { Input } from '@/ui/input';
import { Label } from '@/ui/label';
import type { AccountOperations, AccountUser } from './account-operations';
import { AccountGroup } from './account-preferences';
import { canRequestEmailChange, emailChangeReducer, initialEmailChange, newEmailOf } from './email-change';
import { runAuthCall } from './run-auth-call';

const en = {
  email: 'Email',
  save: 'Save',
  sending: 'Sending...',
  confirmTitle: 'Confirm your new email',
  confirmText: 'Enter the code we sent to {email} to confirm the change.',
  code: 'Confirmation code',
  confirm: 'Confirm',
  confirming: 'Confirming...',
  cancel: 'Cancel change',
  signedOutElsewhere: "Email updated. You've been signed out everywhere else.",
  notSignedOutElsewhere:
    "Email updated, but we couldn't sign you out of other devices — please check your active sessions.",
  genericError: 'Something went wrong. Please try again.',
  invalidCode: 'Invalid code. Please try again.',
};
const nl: typeof en = {
  email: 'E-mailadres',
  save: 'Opslaan',
  sending: 'Versturen...',
  confirmTitle: 'Bevestig je nieuwe e-mailadres',
  confirmText: 'Vul de code in die we naar {email} hebben gestuurd om de wijziging te bevestigen.',
  code: 'Bevestigingscode',
  confirm: 'Bevestigen',
  confirming: 'Bevestigen...',
  cancel: 'Wijziging annuleren',
  signedOutElsewhere: 'E-mailadres bijgewerkt. Je bent op alle andere apparaten uitgelogd.',
  notSignedOutElsewhere:
    'E-mailadres bijgewerkt, maar het is niet gelukt om je op andere apparaten uit te loggen — controleer je actieve sessies.',
  genericError: 'Er is iets misgegaan. Probeer het opnieuw.',
  invalidCode: 'Ongeldige code. Probeer het opnieuw.',
};

interface EmailGroupProps {
  user: AccountUser;
  operations: AccountOperations;
  /** After a change: the other sessions were signed out (true) or could not be (false). */
  onChanged: (othersSignedOut: boolean) => void;
}

/** The e-mail address, changed through a code sent to the new address. */
export function EmailGroup({ user, operations, onChanged }: EmailGroupProps) {
  const t = useT(en, nl);
  const { locale } = useLocale();
  const [state, dispatch] = useReducer(emailChangeReducer, user.email, initialEmailChange);
  const confirming = state.step === 'confirm';

  const request = async () => {
    if (!canRequestEmailChange(state, user.email)) return;
    dispatch({ type: 'send' });
    const outcome = await runAuthCall(() => operations.requestEmailChange(newEmailOf(state)), locale, t.genericError);
    dispatch(outcome.ok ? { type: 'codeSent' } : { type: 'failed', message: outcome.message });
  };

  const confirm = async () => {
    if (state.sending) return;
    dispatch({ type: 'send' });
    const changed = await runAuthCall(
      () => operations.changeEmail(newEmailOf(state), state.code.trim()),
      locale,
      t.invalidCode,
    );
    if (!changed.ok) {
      dispatch({ type: 'failed', message: changed.message });
      return;
    }
    const revoked = await runAuthCall(() => operations.revokeOtherSessions(), locale, t.genericError);
    dispatch({ type: 'changed' });
    onChanged(revoked.ok);
    if (revoked.ok) toast.success(t.signedOutElsewhere);
    else toast.warning(t.notSignedOutElsewhere);
  };

  return (
    <div>
      <form
        onSubmit={(event) => {
          event.preventDefault();
          void request();
        }}
      >
        <AccountGroup id="account-email" label={t.email} error={confirming ? null : state.error}>
          <div className="flex max-w-md gap-2">
            <Input
              id="account-email"
              type="email"
              required
              autoComplete="email"
              value={state.email}
              disabled={confirming}
              aria-invalid={state.error && !confirming ? true : undefined}
              aria-describedby={state.error && !confirming ? 'account-email-error' : undefined}
              onChange={(event) => dispatch({ type: 'typeEmail', email: event.target.value })}
            />
            <Button type="submit" variant="secondary" disabled={!canRequestEmailChange(state, user.email)}>
              {state.sending && !confirming ? t.sending : t.save}
            </Button>
          </div>
        </AccountGroup>
      </form>
      {confirming && (
        <Card className="mb-6 max-w-md">
          <CardHeader>
            <CardTitle>{t.confirmTitle}</CardTitle>
            <CardDescription>{formatMessage(t.confirmText, { email: state.email })}</CardDescription>
          </CardHeader>
          <CardContent>
            <form
              className="grid gap-3"
              onSubmit={(event) => {
                event.preventDefault();
                void confirm();
              }}
            >
              <Label htmlFor="account-email-code">{t.code}</Label>
              <div className="flex gap-2">
                <Input
                  id="account-email-code"
                  // The field appears because the person asked for a code: taking focus is expected.
                  // eslint-disable-next-line jsx-a11y/no-autofocus
                  autoFocus
                  required
                  inputMode="numeric"
                  autoComplete="one-time-code"
                  minLength={6}
                  maxLength={6}
                  pattern="[0-9]{6}"
                  placeholder="000000"
                  value={state.code}
                  aria-invalid={state.error ? true : undefined}
                  aria-describedby={state.error ? 'account-email-code-error' : undefined}
                  onChange={(event) => dispatch({ type: 'typeCode', code: event.target.value })}
                  className="w-32"
                />
                <Button type="submit" disabled={state.sending}>
                  {state.sending ? t.confirming : t.confirm}
                </Button>
              </div>
              <FieldError id="account-email-code-error">{state.error}</FieldError>
              <Button
                type="button"
                variant="link"
                className="justify-self-start px-0"
                onClick={() => dispatch({ type: 'cancel', currentEmail: user.email })}
              >
                {t.cancel}
              </Button>
            </form>
          </CardContent>
        </Card>
      )}
    </div>
  );
}
