import { useState, type FormEvent } from 'react';
import { mapAuthError } from '@/api/map-auth-error';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT, type Dictionary } from '@/foundation/base/use-t';
import { Button } from '@/ui/button';
import { Input } from '@/ui/input';
import { Label } from '@/ui/label';
import { AuthCard, FormMessage } from './auth-card';
import { authClient } from './auth-client';
import { signOutWithNotice } from './session-actions';

const en = {
  title: 'Welcome to Vellumdesk',
  subtitle: "Let's start with your name. It's how you'll show up on the files and comments you share.",
  nameLabel: 'Your name',
  submit: 'Continue',
  saving: 'Saving...',
  signOut: 'Sign out',
  genericError: 'Something went wrong. Please try again.',
};

const nl: Dictionary<typeof en> = {
  title: 'Welkom bij Vellumdesk',
  subtitle: 'Laten we beginnen met je naam. Zo verschijn je bij de bestanden en reacties die je deelt.',
  nameLabel: 'Je naam',
  submit: 'Doorgaan',
  saving: 'Opslaan...',
  signOut: 'Uitloggen',
  genericError: 'Er is iets misgegaan. Probeer het opnieuw.',
};

/** Asks a newly signed-in user for the name others will see. */
export function WelcomeScreen() {
  const t = useT(en, nl);
  const { locale } = useLocale();
  const [name, setName] = useState('');
  const [saving, setSaving] = useState(false);
  const [message, setMessage] = useState('');

  async function submit(event: FormEvent) {
    event.preventDefault();
    const trimmed = name.trim();
    if (!trimmed || saving) return;
    setSaving(true);
    try {
      const { error } = await authClient.updateUser({ name: trimmed });
      // On success the refreshed session carries the name and the gate lets the user through.
      if (error) {
        setMessage(mapAuthError(error.code, locale, t.genericError));
        setSaving(false);
      }
    } catch {
      setMessage(t.genericError);
      setSaving(false);
    }
  }

  return (
    <AuthCard title={t.title} subtitle={t.subtitle}>
      <form className="flex flex-col gap-4" onSubmit={(event) => void submit(event)}>
        <div className="flex flex-col gap-2">
          <Label htmlFor="welcome-name">{t.nameLabel}</Label>
          <Input
            id="welcome-name"
            // The name is all this screen asks for before the portal opens.
            // eslint-disable-next-line jsx-a11y/no-autofocus
            autoFocus
            autoComplete="name"
            placeholder={t.nameLabel}
            value={name}
            onChange={(event) => {
              setName(event.target.value);
              setMessage('');
            }}
          />
        </div>
        <Button type="submit" disabled={!name.trim() || saving}>
          {saving ? t.saving : t.submit}
        </Button>
      </form>
      <FormMessage>{message}</FormMessage>
      <Button variant="ghost" onClick={() => void signOutWithNotice(t.genericError)}>
        {t.signOut}
      </Button>
    </AuthCard>
  );
}
